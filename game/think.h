#pragma once
// Computer-player think routines (think.dat): named lists of 4-byte commands.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kThinkCodeCount = 41;  // codes 0-40; 0 is never stored

// One command: a code (never 0) and three argument bytes.
struct BRPCThinkCommand {
    uint8_t code = 0;
    uint8_t args[3] = {};
    bool operator==(const BRPCThinkCommand&) const = default;
};

struct BRPCThinkEntry {
    std::string name;  // as written in the file, spaces kept
    std::vector<BRPCThinkCommand> commands;
};

// The routines of a think.dat text, in file order.
std::vector<BRPCThinkEntry> ParseThinkEntries(const std::vector<uint8_t>& bytes);
