#pragma once
// Rule classes: named presets of the 35 rule options, one text file each (class%d.rul).

#include <string>
#include <vector>

#include "game/rules.h"

constexpr int kRuleClassCount = 24;
constexpr int kRuleClassKeyCount = 38;

// One option of the rule table: its key in class files and its settings-screen texts.
struct BRPCRuleOption {
    const char* key;
    const char* label;
    const char* off;
    const char* on;
};
extern const BRPCRuleOption kRuleOptions[kRuleCount];
// "Name", "Date", "Time", then the 35 option keys in index order.
const char* GetRuleClassKey(int k);

struct BRPCRuleClass {
    std::string Name;
    std::string Date;
    std::string Time;
    BRPCRules rules;  // byte 0 the class number, which names the file

    bool operator==(const BRPCRuleClass&) const = default;
};

// The file name of class number n: "class" n ".rul".
std::string RuleClassFileName(int n);
// A class file's text: each line is taken by the first key followed by "=".
BRPCRuleClass ParseRuleClass(const std::vector<uint8_t>& bytes, int classNumber);
// The text of a class file: 38 lines ending CR LF.
std::vector<uint8_t> WriteRuleClass(const BRPCRuleClass& c);
