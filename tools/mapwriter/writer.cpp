// Map and campaign file bytes, and damaged variants of them.
#include <algorithm>
#include <cstring>

#include "tools/mapwriter/mapwriter.h"

namespace mapwriter {

// Builds map and campaign files in memory and makes damaged copies of them. The Map setters fill
// header, briefing and record storage; WriteScenario and WriteCampaign turn each part into a
// Block, and Assemble lays the blocks out behind a directory of 12-byte rows: offset, size, count.
// GetEntry reads a row back, TruncateAtEntry uses it to choose a cut, and the Patch functions
// overwrite one number in a copy. An entry's number is just its place in the order the blocks were
// pushed. In the table below each text starts where the one before ends, as in 24 + 42 = 66.
const BriefingField kBriefingFields[9] = {
    {"title", 0, 24},        {"subtitle", 24, 42},   {"news", 66, 2402},          {"mission-title", 2468, 62},
    {"mission", 2530, 2402}, {"victory", 4932, 282}, {"participants", 5214, 450}, {"ending-title", 5664, 62},
    {"ending", 5726, 2402},
};

// The header has one byte per dimension, so 0 to 255 fit. Call this before editing cells, because
// assign replaces them all with blank ones.
void Map::SetSize(int width, int height) {
    mapHeader[kHeaderWidth] = static_cast<uint8_t>(width);
    mapHeader[kHeaderHeight] = static_cast<uint8_t>(height);
    cells.assign(static_cast<size_t>(width) * height, BRPCScenarioCell{});
}

namespace {
void PutText(uint8_t* field, int width, const std::string& s) {
    std::memset(field, 0, width);
    // Copies at most width - 1 bytes, so the cleared field keeps a terminating zero even when the
    // text is cut.
    std::memcpy(field, s.data(), std::min<size_t>(s.size(), width - 1));
}
}  // namespace

void Map::SetMapName(const std::string& sjis) { PutText(mapHeader.data() + kHeaderMapName, 42, sjis); }

void Map::SetTurnLimit(int turns) {
    // Stored low byte first: 300 (0x12C) becomes 0x2C, 0x01.
    mapHeader[kHeaderTurnLimit] = static_cast<uint8_t>(turns);
    mapHeader[kHeaderTurnLimit + 1] = static_cast<uint8_t>(turns >> 8);
}

void Map::SetBriefingText(int offset, int width, const std::string& sjis) {
    PutText(briefing.data() + offset, width, sjis);
}

BRPCTroop& Map::AddTroop(int list, int weapon, int col, int row, const std::string& sjisName, int presence) {
    BRPCTroop t;
    // Clearing comes before SetPresence and the other fields, since it would wipe them; it also
    // gives the name its terminator.
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.SetPresence(presence);
    t.weapon = static_cast<uint16_t>(weapon);
    t.col = static_cast<uint8_t>(col);
    t.row = static_cast<uint8_t>(row);
    std::memcpy(t.name, sjisName.data(), std::min<size_t>(sjisName.size(), sizeof t.name - 1));
    troops[list].push_back(t);
    // The reference points into a vector, so the next AddTroop on the same list may invalidate it.
    return troops[list].back();
}

namespace {

// Records of one entry: their bytes at the stored record size.
struct Block {
    std::vector<uint8_t> bytes;
    uint32_t size = 0;
    uint32_t count = 0;
};

template <typename T>
Block Records(const std::vector<T>& items, size_t stored) {
    Block b;
    b.size = static_cast<uint32_t>(stored);
    b.count = static_cast<uint32_t>(items.size());
    for (const T& item : items) {
        std::vector<uint8_t> one;
        LeWriter w(one);
        item.Write(w);
        // Brings the record to the stored size: a shorter one is padded with zeros, a longer one
        // loses its tail. Each record therefore starts at a multiple of size.
        one.resize(stored, 0);
        b.bytes.insert(b.bytes.end(), one.begin(), one.end());
    }
    return b;
}

Block Raw(const uint8_t* p, size_t n, uint32_t count = 1) {
    Block b;
    b.bytes.assign(p, p + n);
    // The size covers all n bytes whatever count says, unlike Records, where it is the size of one
    // record.
    b.size = static_cast<uint32_t>(n);
    b.count = count;
    return b;
}

// Versions 1-2 keep a 226-byte participants text and no has-ending flag.
Block Briefing(const Map& m) {
    if (m.version >= 3) return Raw(m.briefing.data(), m.briefing.size());
    std::vector<uint8_t> old(kScenarioOldBriefingBytes, 0);
    const uint8_t* b = m.briefing.data();
    std::memcpy(old.data(), b, kBriefParticipants);
    // Copies 225 of the 226 bytes so the last stays zero and ends a text that had to be cut.
    std::memcpy(old.data() + kBriefParticipants, b + kBriefParticipants, 225);
    // The shorter participants field moves the ending up: 5214 + 226 = 5440 for its title, and
    // 5440 + 62 = 5502 for its text.
    std::memcpy(old.data() + 5440, b + kBriefEndingTitle, 62);
    std::memcpy(old.data() + 5502, b + kBriefEndingText, 2402);
    return Raw(old.data(), old.size());
}

// Versions 1-3 keep the map name in the old 32-byte field.
Block MapHeader(const Map& m) {
    std::array<uint8_t, kScenarioMapHeaderBytes> h = m.mapHeader;
    if (m.version < 4) {
        // The length is taken first and the long field cleared last, because the copy between them
        // still reads from it. The limit of 31 leaves a zero at the end of the 32-byte field. All
        // of this happens on a copy, so the Map keeps its name.
        const size_t n = strnlen(reinterpret_cast<const char*>(h.data() + kHeaderMapName), 31);
        std::memset(h.data() + kHeaderOldMapName, 0, 32);
        std::memcpy(h.data() + kHeaderOldMapName, h.data() + kHeaderMapName, n);
        std::memset(h.data() + kHeaderMapName, 0, 42);
    }
    return Raw(h.data(), h.size());
}

Block Rules(const Map& m) {
    std::vector<uint8_t> r;
    LeWriter w(r);
    WriteRules(w, m.rules);
    r.resize(m.rulesRecordSize, 0);
    return Raw(r.data(), r.size());
}

Block ProductTypes(const Map& m) {
    Block b;
    b.size = BRPCProductType::kSize;
    b.count = kScenarioProductTypes;
    for (const BRPCProductType& t : m.productTypes) {
        uint8_t one[BRPCProductType::kSize];
        t.ToBytes(one);
        b.bytes.insert(b.bytes.end(), one, one + sizeof one);
    }
    return b;
}

void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const std::vector<uint8_t>& f, size_t at) {
    uint32_t v = 0;
    // The cast comes before the shift so that a top byte of 0x80 or more is not shifted into the
    // sign bit of an int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(f[at + i]) << (8 * i);
    return v;
}

// Magic, header size, directory, then the entries' data in entry order.
std::vector<uint8_t> Assemble(const std::string& magic, const std::vector<Block>& blocks) {
    const uint32_t header = static_cast<uint32_t>(20 + 12 * blocks.size());
    std::vector<uint8_t> f(header, 0);
    // Reads 16 bytes unconditionally, so magic must be at least that long.
    std::memcpy(f.data(), magic.data(), 16);
    PutU32(f, 16, header);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t at = 20 + 12 * i;
        // The current file length is this block's offset, so it must be stored before the bytes
        // are appended. With three blocks the header is 20 + 36 = 56 bytes: the first block starts
        // at 56, and if it holds 37 bytes the second starts at 93.
        PutU32(f, at, static_cast<uint32_t>(f.size()));
        PutU32(f, at + 4, blocks[i].size);
        PutU32(f, at + 8, blocks[i].count);
        f.insert(f.end(), blocks[i].bytes.begin(), blocks[i].bytes.end());
    }
    return f;
}

}  // namespace

std::vector<uint8_t> WriteScenario(const Map& m) {
    std::vector<Block> blocks;
    blocks.push_back(Briefing(m));
    blocks.push_back(MapHeader(m));
    blocks.push_back(Records(std::vector<BRPCScenarioCountry>(m.countries.begin(), m.countries.end()),
                             BRPCScenarioCountry::kSize));
    blocks.push_back(Rules(m));
    blocks.push_back(Records(m.cells, m.cellRecordSize));
    blocks.push_back(Records(m.places, BRPCPlace::kSize));
    for (int list = 0; list < kSideLists; ++list)
        blocks.push_back(Records(m.troops[list], m.troopRecordSize));
    blocks.push_back(ProductTypes(m));
    blocks.push_back(Records(std::vector<BRPCCivilianSettings>{m.civilians}, BRPCCivilianSettings::kSize));
    // The pictures go last, so leaving them out for version 1 does not renumber the other entries.
    if (m.version >= 2) {
        blocks.push_back(Raw(m.scenarioPicture.data(), m.scenarioPicture.size()));
        blocks.push_back(Raw(m.endingPicture.data(), m.endingPicture.size()));
    }
    return Assemble(GetScenarioMagic(m.version), blocks);
}

std::vector<uint8_t> WriteCampaign(const std::string& sjisTitle,
                                   const std::vector<std::vector<uint8_t>>& stages, uint8_t style,
                                   uint8_t colour) {
    std::vector<Block> blocks;
    std::vector<uint8_t> head(37, 0);
    // At most 33 title bytes are copied, so byte 33 stays zero ahead of the stage count in byte
    // 34, which holds up to 255.
    std::memcpy(head.data(), sjisTitle.data(), std::min<size_t>(sjisTitle.size(), 33));
    head[34] = static_cast<uint8_t>(stages.size());
    head[35] = style;
    head[36] = colour;
    blocks.push_back(Raw(head.data(), head.size()));
    // Each stage is embedded unchanged as one entry; the head is entry 0, so stage i is entry i +
    // 1.
    for (const auto& s : stages) blocks.push_back(Raw(s.data(), s.size()));
    return Assemble("HX3CAMPAIGN00001", blocks);
}

BRPCScenarioEntry GetEntry(const std::vector<uint8_t>& file, int entry) {
    BRPCScenarioEntry e;
    const size_t at = 20 + 12 * static_cast<size_t>(entry);
    // The whole row must lie inside both the declared header and the real file, otherwise a
    // default entry is returned. With a 56-byte header, entry 2 ends at 44 + 12 = 56 and passes,
    // while entry 3 does not.
    if (file.size() < 20 || at + 12 > std::min<size_t>(GetU32(file, 16), file.size())) return e;
    e.offset = GetU32(file, at);
    e.size = GetU32(file, at + 4);
    e.count = GetU32(file, at + 8);
    return e;
}

std::vector<uint8_t> TruncateAtEntry(const std::vector<uint8_t>& file, int entry) {
    const BRPCScenarioEntry e = GetEntry(file, entry);
    // For picture entries size alone is taken as the length. The product is made in 64 bits so
    // large counts cannot wrap.
    const uint64_t length = entry >= kEntryScenarioPicture ? e.size : static_cast<uint64_t>(e.size) * e.count;
    // Cuts halfway through the entry's data: offset 56 and length 37 keep 56 + 18 = 74 bytes.
    const size_t cut = std::min<size_t>(file.size(), e.offset + length / 2);
    return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(cut));
}

std::vector<uint8_t> PatchEntry(const std::vector<uint8_t>& file, int entry, EntryField field,
                                uint32_t value) {
    std::vector<uint8_t> f = file;
    // The field's numeric value selects the number within the row, so it must follow the order
    // offset, size, count.
    const size_t at = 20 + 12 * static_cast<size_t>(entry) + 4 * static_cast<size_t>(field);
    if (at + 4 <= f.size()) PutU32(f, at, value);
    return f;
}

std::vector<uint8_t> PatchHeaderSize(const std::vector<uint8_t>& file, uint32_t value) {
    std::vector<uint8_t> f = file;
    // No data moves, but GetEntry takes its limit from this number: a value of 44 leaves only
    // entries 0 and 1 readable.
    if (f.size() >= 20) PutU32(f, 16, value);
    return f;
}

}  // namespace mapwriter
