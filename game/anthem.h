#pragma once
// The anthem list (anthem.lst): lines of exactly two fields, a name and a wave file.

#include <cstdint>
#include <string>
#include <vector>

struct BRPCAnthemList {
    std::vector<std::string> names;
    std::vector<std::string> waves;  // relative to the program folder, e.g. "wave\anthem01.wav"
};

BRPCAnthemList ParseAnthemList(const std::vector<uint8_t>& bytes);
