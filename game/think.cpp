#include "game/think.h"

#include "game/textreader.h"

namespace {

// The line's fields after the first, in groups of four: code and three argument bytes. An
// incomplete last group is ignored and so is a group whose code, as a byte, is 0.
void AppendCommands(const std::vector<char*>& fields, BRPCThinkEntry& entry) {
    const size_t groups = (fields.size() - 1) / 4;
    for (size_t g = 0; g < groups; ++g) {
        const size_t at = 1 + 4 * g;
        BRPCThinkCommand c;
        c.code = static_cast<uint8_t>(ParseNumber(fields[at]));
        if (c.code == 0) continue;
        for (int i = 0; i < 3; ++i) c.args[i] = static_cast<uint8_t>(ParseNumber(fields[at + 1 + i]));
        entry.commands.push_back(c);
    }
}

}  // namespace

std::vector<BRPCThinkEntry> ParseThinkEntries(const std::vector<uint8_t>& bytes) {
    std::vector<BRPCThinkEntry> out;
    BRPCTextReader reader;
    reader.Assign(bytes);
    char line[kLineCapacity];
    std::vector<char*> fields;
    bool building = false;
    BRPCThinkEntry current;
    std::string trimmed;
    while (!reader.AtEnd()) {
        reader.ReadLine(line, sizeof line);
        fields.clear();
        if (SplitCsvLine(line, fields) == 0) continue;
        TrimTrailingSpaces(trimmed, fields[0]);
        if (!trimmed.empty()) {
            if (building) out.push_back(std::move(current));
            current = BRPCThinkEntry();
            current.name = fields[0];
            building = true;
        }
        if (building) AppendCommands(fields, current);
    }
    if (building) out.push_back(std::move(current));
    return out;
}
