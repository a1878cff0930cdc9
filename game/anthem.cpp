/*
 * Turns the bytes of the anthem list into two parallel vectors, line by line, skipping each line
 * that does not split into exactly two fields.
 */
#include "game/anthem.h"

#include "game/textreader.h"

BRPCAnthemList ParseAnthemList(const std::vector<uint8_t>& bytes) {
    BRPCAnthemList out;
    BRPCTextReader reader;
    reader.Assign(bytes);
    char line[kLineCapacity];
    std::vector<char*> fields;
    while (!reader.AtEnd()) {
        reader.ReadLine(line, sizeof line);
        fields.clear();
        if (SplitCsvLine(line, fields) != 2) continue;
        out.names.emplace_back(fields[0]);
        out.waves.emplace_back(fields[1]);
    }
    return out;
}
