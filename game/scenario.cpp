/*
 * Turns the bytes of a map file, or of an in-memory image of one, into a BRPCScenarioData. Control
 * runs through Parse: ReadHeader fills the directory, then a reader per kind of entry copies its
 * part out, with shared helpers bounding each entry against the data. The map header has to be
 * read before the cells, whose grid takes its width and height, and the troops before the cargo
 * relink. Older versions are brought to the current layout on the way. The picture lookups at the
 * end bypass Parse and need only the header and one entry.
 */
#include "game/scenario.h"

#include <algorithm>
#include <cstring>

#include "game/datafile.h"

// Field order and widths define the stored record and must mirror Read: 18 + 6 x 1 + 2 + 4 = 30
// bytes, which is kSize.
void BRPCScenarioCountry::Write(LeWriter& w) const {
    w.Bytes(name, sizeof name);
    w.U8(think);
    w.U8(player);
    w.U8(alliance);
    w.U8(productType);
    w.U8(anthem);
    w.U8(unused23);
    w.U16(troopLimit);
    w.I32(funds);
}

void BRPCScenarioCountry::Read(LeReader& r) {
    r.Bytes(name, sizeof name);
    // The stored name may fill all 18 bytes without a terminator, so the last byte is given up to
    // end the string.
    name[sizeof name - 1] = 0;
    think = r.U8();
    player = r.U8();
    alliance = r.U8();
    productType = r.U8();
    anthem = r.U8();
    unused23 = r.U8();
    troopLimit = r.U16();
    funds = r.I32();
}

// The widths add up to kSize: 1 + 1 + 2 + 1 + 1 + 2 + 1 + 1 = 10. A change here needs the same
// change in Read.
void BRPCScenarioCell::Write(LeWriter& w) const {
    w.U8(terrain);
    w.U8(owner);
    w.U16(picture);
    w.U8(road);
    w.U8(river);
    w.U16(missileWeapon);
    w.U8(missileReload);
    w.U8(missileStock);
}

void BRPCScenarioCell::Read(LeReader& r) {
    terrain = r.U8();
    owner = r.U8();
    picture = r.U16();
    road = r.U8();
    river = r.U8();
    missileWeapon = r.U16();
    missileReload = r.U8();
    missileStock = r.U8();
}

// The prefix is 15 characters, so a one-digit version gives exactly the 16 bytes that
// GetScenarioVersion compares.
std::string GetScenarioMagic(int version) { return "HX3SCENARIO0000" + std::to_string(version); }

// The caller must supply at least 16 readable bytes; ReadHeader makes sure of 20 first.
int GetScenarioVersion(const uint8_t* magic) {
    for (int v = 1; v <= kScenarioLatestVersion; ++v)
        if (std::memcmp(magic, GetScenarioMagic(v).data(), kScenarioMagicBytes) == 0) return v;
    return -1;
}

namespace {

// The header of a map file: version and the directory (entries past the stored ones are empty).
struct Header {
    int version = -1;
    std::array<BRPCScenarioEntry, kScenarioEntrySlots> entries{};
};

bool ReadHeader(const uint8_t* data, size_t size, Header& h) {
    // 16 magic bytes plus the 4-byte header size are the least that can be read before any
    // directory entry.
    if (size < 20) return false;
    h.version = GetScenarioVersion(data);
    if (h.version < 1) return false;
    LeReader r(data + 16, 4);
    const uint32_t headerSize = r.U32();
    // The upper limit also protects the entries array: (356 - 20) / 12 = 28, exactly its slot
    // count. The lower limit keeps headerSize - 20 from wrapping around.
    if (headerSize < 20 || headerSize > kScenarioHeaderMax || headerSize > size) return false;
    LeReader d(data + 20, headerSize - 20);
    // Shorter directories are valid: a header of 248 bytes gives 228 / 12 = 19 entries. A
    // remainder too short for a whole entry is ignored.
    const size_t n = (headerSize - 20) / kScenarioEntryBytes;
    for (size_t i = 0; i < n; ++i) {
        h.entries[i].offset = d.U32();
        h.entries[i].size = d.U32();
        h.entries[i].count = d.U32();
    }
    return true;
}

// The bytes of an entry of size x count (or size alone when count is not part of its length),
// or false when they do not lie inside the data.
bool EntryBytes(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, uint64_t length,
                LeReader& out) {
    // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with a length of 0x20 would
    // wrap to 0x10 and pass.
    if (static_cast<uint64_t>(e.offset) + length > size) return false;
    out = LeReader(data + e.offset, static_cast<size_t>(length));
    return true;
}

// Reads count records of a stored size (at most slot bytes each) into zeroed slot-sized buffers
// and hands each to fill. False when the stored size or count is out of range or the data ends.
template <typename Fill>
bool ReadRecords(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, size_t slot, size_t capacity,
                 Fill fill) {
    // Checked before any record is handed out, so fill can use its index on an array of capacity
    // elements without a check of its own.
    if (e.count > capacity || e.size > slot) return false;
    LeReader r(nullptr, 0);
    if (!EntryBytes(data, size, e, static_cast<uint64_t>(e.size) * e.count, r)) return false;
    std::vector<uint8_t> record(slot);
    for (uint32_t i = 0; i < e.count; ++i) {
        // A stored record shorter than the slot leaves its tail untouched, so without the clearing
        // it would show the previous record's bytes there.
        std::fill(record.begin(), record.end(), 0);
        r.Bytes(record.data(), e.size);
        LeReader one(record);
        fill(i, one);
    }
    return r.Ok();
}

// The leading part (at most slot bytes) of a stored record, zero-padded to slot bytes.
bool ReadLeading(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, size_t slot,
                 std::vector<uint8_t>& out) {
    // An absent entry has offset 0 and size 0, passes the bounds check and so yields a block of
    // zeros, not a failure.
    out.assign(slot, 0);
    LeReader r(nullptr, 0);
    // The whole stored record must lie inside the data, even the part that is not kept.
    if (!EntryBytes(data, size, e, e.size, r)) return false;
    const uint32_t n = std::min<uint32_t>(e.size, static_cast<uint32_t>(slot));
    r.Bytes(out.data(), n);
    return r.Ok();
}

// Versions 1-2 store a shorter participants text; the ending title and text follow it.
void ConvertOldBriefing(const std::vector<uint8_t>& old, uint8_t* brief) {
    std::memcpy(brief, old.data(), kBriefParticipants);
    // The old participants text takes 226 bytes, up to 5214 + 226 = 5440, while the current field
    // runs to 5664. The bytes between are not written here and keep what the destination held,
    // zeros in a fresh BRPCScenarioData.
    std::memcpy(brief + kBriefParticipants, old.data() + kBriefParticipants, 226);
    // In the old layout the title lies at 5440 and the text at 5440 + 62 = 5502; the text ends at
    // 5502 + 2402 = 7904, the whole old block.
    std::memcpy(brief + kBriefEndingTitle, old.data() + 5440, 62);
    std::memcpy(brief + kBriefEndingText, old.data() + 5502, 2402);
}

bool ReadBriefing(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, int version, bool isFile,
                  BRPCScenarioData& out) {
    // The limit follows the layout: 7904 bytes for an old file, 8129 otherwise. An image of
    // version 1 or 2 goes the second way and is copied without moving any field.
    const bool old = isFile && version <= 2;
    const size_t limit = old ? kScenarioOldBriefingBytes : kScenarioBriefingBytes;
    if (e.size > limit) return false;
    std::vector<uint8_t> block;
    if (!ReadLeading(data, size, e, limit, block)) return false;
    if (old)
        ConvertOldBriefing(block, out.briefing.data());
    else
        std::memcpy(out.briefing.data(), block.data(), limit);
    // For files below version 5 the ending flag is derived, not taken from the data: it is 1 when
    // the ending title's first byte is not zero. This must follow the conversion, which puts the
    // title in its current place.
    if (isFile && version < 5) out.briefing[kBriefHasEnding] = out.briefing[kBriefEndingTitle] != 0 ? 1 : 0;
    return true;
}

bool ReadMapHeader(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, int version,
                   BRPCScenarioData& out) {
    if (e.size > kScenarioMapHeaderBytes) return false;
    std::vector<uint8_t> block;
    if (!ReadLeading(data, size, e, kScenarioMapHeaderBytes, block)) return false;
    std::memcpy(out.mapHeader.data(), block.data(), kScenarioMapHeaderBytes);
    if (version < 4) {
        // The old name field is 32 bytes: copy at most 31 and terminate.
        uint8_t* h = out.mapHeader.data();
        // With n at most 31 the terminator lands no later than 568 + 31 = 599, inside the 610-byte
        // header.
        const size_t n = strnlen(reinterpret_cast<const char*>(h + kHeaderOldMapName), 31);
        std::memcpy(h + kHeaderMapName, h + kHeaderOldMapName, n);
        h[kHeaderMapName + n] = 0;
    }
    // Width and height are single bytes, so the product can reach 255 x 255 = 65025. 128 x 128 =
    // 16384 is still accepted. A zero side passes here too, and gives an empty grid.
    const int hexes = out.Width() * out.Height();
    return hexes <= kScenarioMaxHexes;
}

bool ReadCountries(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    // One piece of size x count bytes: only whole records of the stored layout fit.
    if (e.count > 0 && e.size != BRPCScenarioCountry::kSize) return false;
    // Fewer records than kCountryCount are accepted; the remaining countries keep the values they
    // had.
    return ReadRecords(data, size, e, BRPCScenarioCountry::kSize, kCountryCount,
                       [&](uint32_t i, LeReader& r) { out.countries[i].Read(r); });
}

bool ReadPlaces(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    if (e.count > 0 && e.size != BRPCPlace::kSize) return false;
    // The count is not yet checked here, so it is capped to keep a huge value from driving the
    // allocation. ReadRecords then refuses a count above kPlaceSlots.
    out.places.assign(std::min<uint32_t>(e.count, kPlaceSlots), BRPCPlace{});
    return ReadRecords(data, size, e, BRPCPlace::kSize, kPlaceSlots, [&](uint32_t i, LeReader& r) {
        out.places[i].Read(r);
        out.places[i].name[sizeof out.places[i].name - 1] = 0;
    });
}

bool ReadTroops(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, int list,
                BRPCScenarioData& out) {
    BRPCTroopList& l = out.troops.List(list);
    // Capped for the same reason as the places: the list never claims more slots than it has, even
    // when ReadRecords refuses the entry.
    l.count = static_cast<int>(std::min<uint32_t>(e.count, kTroopSlotsPerList));
    // Unlike countries and places, troop records may be stored shorter than kSize; the missing
    // tail reads as zeros.
    return ReadRecords(data, size, e, BRPCTroop::kSize, kTroopSlotsPerList, [&](uint32_t i, LeReader& r) {
        l.slots[i].Read(r);
        l.slots[i].name[sizeof l.slots[i].name - 1] = 0;
    });
}

bool ReadRuleBlock(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    std::vector<uint8_t> block;
    // A short or absent entry is padded to 36 bytes, so ReadRules gets a full block; bytes beyond
    // 36 are dropped.
    if (!ReadLeading(data, size, e, kScenarioRulesBytes, block)) return false;
    LeReader r(block);
    ReadRules(r, out.rules);
    return true;
}

bool ReadProductTypes(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    // A stored record size must lie inside the file, even with no records, so no file makes
    // the reader allocate more than it holds.
    if (e.count > kScenarioProductTypes || e.size > size) return false;
    // With no records the offset is not looked at, and the product types keep their defaults.
    if (e.count == 0) return true;
    LeReader r(nullptr, 0);
    if (!EntryBytes(data, size, e, static_cast<uint64_t>(e.size) * e.count, r)) return false;
    std::vector<uint8_t> record(e.size);
    for (uint32_t i = 0; i < e.count; ++i) {
        r.Bytes(record.data(), record.size());
        // The reader steps by the stored size while only the leading kSize bytes are used, so
        // longer records stay aligned with the next one.
        out.productTypes[i].FromBytes(record.data(), std::min<size_t>(record.size(), BRPCProductType::kSize));
    }
    return r.Ok();
}

bool ReadCivilians(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    if (e.count > 1) return false;
    if (e.count == 0) return true;
    std::vector<uint8_t> block;
    if (!ReadLeading(data, size, e, BRPCCivilianSettings::kSize, block)) return false;
    LeReader r(block);
    out.civilians.Read(r);
    return true;
}

bool ReadCells(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, BRPCScenarioData& out) {
    // Relies on ReadMapHeader having run: it supplies the dimensions and has already limited the
    // product to kScenarioMaxHexes.
    out.cells.assign(static_cast<size_t>(out.Width()) * out.Height(), BRPCScenarioCell{});
    if (e.count > kScenarioMaxHexes) return false;
    return ReadRecords(data, size, e, BRPCScenarioCell::kSize, kScenarioMaxHexes,
                       [&](uint32_t i, LeReader& r) {
                           // The record count need not match the grid. Surplus records are read
                           // but dropped, and cells without a record stay at their defaults.
                           if (i < out.cells.size()) out.cells[i].Read(r);
                       });
}

// A picture entry: the whole BMP image, bounded by the data's end.
bool ReadPicture(const uint8_t* data, size_t size, const BRPCScenarioEntry& e, std::vector<uint8_t>& out) {
    out.clear();
    // An entry of size 0 means no picture and counts as success, whatever its offset says. The
    // count field is not consulted.
    if (e.size < 1) return true;
    LeReader r(nullptr, 0);
    if (!EntryBytes(data, size, e, e.size, r)) return false;
    out.resize(e.size);
    r.Bytes(out.data(), out.size());
    return r.Ok();
}

}  // namespace

bool BRPCScenarioReader::Parse(const uint8_t* data, size_t size, bool isFile, BRPCScenarioData& out) {
    Header h;
    if (!data || !ReadHeader(data, size, h)) return false;
    out.version = h.version;
    const auto& e = h.entries;
    if (!ReadBriefing(data, size, e[kEntryBriefing], h.version, isFile, out)) return false;
    if (!ReadMapHeader(data, size, e[kEntryMapHeader], h.version, out)) return false;
    if (!ReadCountries(data, size, e[kEntryCountries], out)) return false;
    if (!ReadRuleBlock(data, size, e[kEntryRules], out)) return false;
    if (!ReadCells(data, size, e[kEntryCells], out)) return false;
    if (!ReadPlaces(data, size, e[kEntryPlaces], out)) return false;
    for (int list = 0; list < kSideLists; ++list)
        if (!ReadTroops(data, size, e[kEntryTroops + list], list, out)) return false;
    if (!ReadProductTypes(data, size, e[kEntryProductTypes], out)) return false;
    if (!ReadCivilians(data, size, e[kEntryCivilians], out)) return false;
    // In version 1 the two picture entries are ignored, so anything stored there neither fails the
    // load nor is taken as an image.
    if (h.version >= 2) {
        if (!ReadPicture(data, size, e[kEntryScenarioPicture], out.scenarioPicture)) return false;
        if (!ReadPicture(data, size, e[kEntryEndingPicture], out.endingPicture)) return false;
    }
    // Below version 6 a refuge counts as enabled when either coordinate is not zero, for example
    // column 0, row 5. At 0,0 the stored flag is left alone.
    if (h.version < 6) {
        BRPCCivilianSettings& c = out.civilians;
        for (int j = 0; j < 2; ++j)
            if (c.refugeCol[j] != 0 || c.refugeRow[j] != 0) c.refugeEnabled[j] = 1;
    }
    // Needs the civilian list and its count, so it runs only after the troop lists are in place.
    RelinkCivilianCargo(out.troops, out.troops.List(kCivilianList).count);
    return true;
}

bool BRPCScenarioReader::ReadFile(const std::string& path, BRPCScenarioData& out) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) return false;
    return ReadFileBytes(bytes.data(), bytes.size(), out);
}

bool BRPCScenarioReader::ReadFileBytes(const uint8_t* data, size_t size, BRPCScenarioData& out) {
    return Parse(data, size, true, out);
}

bool BRPCScenarioReader::ReadImage(const uint8_t* image, size_t size, BRPCScenarioData& out) {
    return Parse(image, size, false, out);
}

// Both branches come to the same demand: the cargo is flagged aboard, has the carrier's state and
// pending values, and stands on its hex.
bool BRPCScenarioReader::IsCarriedAtSamePlace(const BRPCTroop& carrier, const BRPCTroop& cargo) {
    if (!(cargo.flags & kTroopAboard)) return false;
    if (carrier.state == 1 && carrier.pending == 0) {
        if (cargo.state != 1 || cargo.pending != 0) return false;
    } else if (carrier.state != cargo.state || carrier.pending != cargo.pending) {
        return false;
    }
    return carrier.col == cargo.col && carrier.row == cargo.row;
}

// Repairs cargo slots that do not lead to a troop aboard at the carrier's place. A slot holds a
// 1-based index in its low 15 bits, 0 meaning empty. Slots that already fit are kept; the others
// get the first civilian that matches, and stay as they are if none does.
void BRPCScenarioReader::RelinkCivilianCargo(BRPCTroopLists& troops, int count) {
    BRPCTroop* civ = troops.List(kCivilianList).slots.get();
    const int n = std::clamp(count, 0, kTroopSlotsPerList);
    for (int i = 0; i < n; ++i) {
        BRPCTroop& carrier = civ[i];
        if (!carrier.InUse() || !(carrier.flags & kTroopCarrying)) continue;
        for (uint16_t& slot : carrier.cargo) {
            const int index1 = slot & 0x7FFF;
            if (index1 == 0) continue;
            // The range test must come first, as the stored index may point past the loaded
            // civilians.
            if (index1 <= n && IsCarriedAtSamePlace(carrier, civ[index1 - 1])) continue;
            for (int k = 0; k < n; ++k) {
                if (!civ[k].InUse() || !IsCarriedAtSamePlace(carrier, civ[k])) continue;
                // Both directions are set together, each 1-based: carrier 4 taking civilian 7 gets
                // 8 with kCargoCivilian in its slot, and civilian 7 gets carrier 5.
                slot = static_cast<uint16_t>((k + 1) | kCargoCivilian);
                civ[k].carrier = static_cast<uint16_t>(i + 1);
                break;
            }
        }
    }
}

std::vector<uint8_t> ReadScenarioBlobFromImage(const uint8_t* image, size_t size, int entry) {
    Header h;
    std::vector<uint8_t> out;
    // The order matters: the entry number is checked before it indexes the directory, and
    // ReadHeader sets the version before it is tested. The other entries are not examined, so a
    // picture can be read from data that Parse would refuse.
    if (!image || entry < 0 || entry >= kScenarioEntrySlots || !ReadHeader(image, size, h) || h.version < 2)
        return out;
    if (!ReadPicture(image, size, h.entries[entry], out)) out.clear();
    return out;
}

std::vector<uint8_t> ReadScenarioBlob(const std::string& path, int entry) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) return {};
    return ReadScenarioBlobFromImage(bytes.data(), bytes.size(), entry);
}
