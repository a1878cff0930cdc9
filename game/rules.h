#pragma once
// The rule block in force in a game and stored in rule classes, saves and scenarios.

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int kRuleCount = 35;

// 36 bytes in files: byte 0 the rule-class number, bytes 1-35 the options 0-34.
struct BRPCRules {
    static constexpr size_t kSize = 36;
    uint8_t classNumber = 0;
    uint8_t options[kRuleCount] = {};

    // Option i (0-34); 0 for an index outside the table.
    uint8_t GetRule(int i) const { return i >= 0 && i < kRuleCount ? options[i] : 0; }
    void SetRule(int i, uint8_t v) {
        if (i >= 0 && i < kRuleCount) options[i] = v;
    }
    // The 36 file bytes, and back (a shorter source leaves the rest zero).
    void ToBytes(uint8_t out[kSize]) const {
        out[0] = classNumber;
        std::memcpy(out + 1, options, kRuleCount);
    }
    void FromBytes(const uint8_t* in, size_t n) {
        uint8_t b[kSize] = {};
        std::memcpy(b, in, n < kSize ? n : kSize);
        classNumber = b[0];
        std::memcpy(options, b + 1, kRuleCount);
    }
    bool operator==(const BRPCRules&) const = default;
};
