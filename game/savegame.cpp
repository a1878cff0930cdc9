/*
 * Decodes saved-game bytes front to back, either into a staging BRPCSavedGame or into the load
 * dialog's buffers. A section's position is known only after the sections before it have been
 * read, so the order of the readers is the file format. Record sections carry a stored size, and a
 * shorter record is padded with zeros, which lets old files use the current record layouts. The
 * map size, countries and rules come early because they decide how much terrain and fog follows.
 * ParseSavePreview walks the same front sections with its own code and has to be kept in step with
 * ParseSavedGame.
 */
#include "game/savegame.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/file.h"
#include "game/randompool.h"
#include "game/textreader.h"

namespace {

constexpr char kMagicStem[] = "HXKVQ57GME00000";  // + one digit 0-8
// The size of ReadRecord's stack buffer. It must be at least the kSize of any record type read
// through there, because ReadRecord itself does not compare its sizes with it.
constexpr size_t kMaxRecordBytes = 512;
constexpr uint32_t kMaxBuildings = kMaxMapHexes;
constexpr uint32_t kMaxPillboxes = kMaxMapHexes;
constexpr uint32_t kMaxHistory = 65536;  // one a turn; the turn number is 16 bits

// The stored size of a record: 1 .. the record's size.
bool ReadRecordSize(LeReader& r, size_t limit, size_t& size) {
    // The upper limit keeps the later copy inside the record buffer. It also means that a record
    // stored larger than the current layout is refused, not cut short.
    const uint32_t s = r.U32();
    size = s;
    return r.Ok() && s >= 1 && s <= limit;
}

// size stored bytes into a zeroed record buffer, handed to fill (which reads the record).
template <class Fill>
bool ReadRecord(LeReader& r, size_t size, size_t recordSize, Fill fill) {
    // Fields past the stored size read as 0. A campaign record stored with 44 of its 48 bytes, for
    // example, yields imageSize 0.
    uint8_t buf[kMaxRecordBytes] = {};
    r.Bytes(buf, size);
    if (!r.Ok()) return false;
    // fill may read the whole current layout from this buffer, while r itself has advanced only by
    // the stored size.
    LeReader rec(buf, recordSize);
    fill(rec);
    return true;
}

// A record of type R (which has Read and kSize), stored with size bytes.
template <class R>
bool ReadSized(LeReader& r, size_t size, R& out) {
    return ReadRecord(r, size, R::kSize, [&](LeReader& rec) { out.Read(rec); });
}

// u32 size then one record.
template <class R>
bool ReadBlock(LeReader& r, R& out) {
    size_t size = 0;
    return ReadRecordSize(r, R::kSize, size) && ReadSized(r, size, out);
}

// u32 size, u32 n, then n records; at most cap.
template <class R>
bool ReadList(LeReader& r, uint32_t cap, std::vector<R>& out) {
    size_t size = 0;
    if (!ReadRecordSize(r, R::kSize, size)) return false;
    const uint32_t n = r.U32();
    // The count is tested against the bytes left before any allocation: 1000 records of 20 bytes
    // need 20000 bytes remaining. The product is taken in 64 bits so that it cannot wrap.
    if (!r.Ok() || n > cap || static_cast<uint64_t>(n) * size > r.Remaining()) return false;
    out.assign(n, R{});
    for (R& rec : out) {
        // Clears default member values and padding too, so a field that Read leaves alone is 0. R
        // must therefore be plain data, with no members that own memory.
        std::memset(static_cast<void*>(&rec), 0, sizeof rec);
        if (!ReadSized(r, size, rec)) return false;
    }
    return true;
}

bool OnMap(const BRPCSavedGame& s, int col, int row) {
    return col >= 0 && row >= 0 && col < s.Width() && row < s.Height();
}

bool ReadHeaders(LeReader& r, BRPCSavedGame& s) {
    // Versions 0 and 1 have no briefing and no size word here: the 568-byte map header follows the
    // magic directly. The last 42 bytes of mapHeader then keep the zeros set by ParseSavedGame.
    size_t size = kOldMapHeaderBytes;
    if (s.version >= 2) {
        if (!ReadRecordSize(r, s.briefing.size(), size)) return false;
        r.Bytes(s.briefing.data(), size);
        if (!ReadRecordSize(r, s.mapHeader.size(), size)) return false;
    }
    r.Bytes(s.mapHeader.data(), size);
    const int w = s.Width(), h = s.Height();
    // Width and height are bytes 562 and 563, which even the old header includes. A newer header
    // stored too short to reach them leaves a 0 and is refused here. Later code can count on 1 to
    // kMaxMapHexes hexes.
    return r.Ok() && w >= 1 && h >= 1 && w * h <= kMaxMapHexes;
}

bool ReadCountriesAndRules(LeReader& r, BRPCSavedGame& s) {
    size_t size = 0;
    // One size word serves the whole country array, so it is read once before the loop. The
    // civilian block exists from version 1 on; a version 0 file leaves it zero.
    if (!ReadBlock(r, s.turn) || !ReadRecordSize(r, BRPCCountry::kSize, size)) return false;
    for (BRPCCountry& c : s.countries)
        if (!ReadSized(r, size, c)) return false;
    if (s.version >= 1 && !ReadBlock(r, s.civilians)) return false;
    if (!ReadRecordSize(r, BRPCRules::kSize, size)) return false;
    return ReadRecord(r, size, BRPCRules::kSize, [&](LeReader& rec) { ReadRules(rec, s.rules); });
}

bool ReadTerrain(LeReader& r, const BRPCSaveLimits& limits, BRPCSavedGame& s) {
    size_t size = 0;
    if (!ReadRecordSize(r, BRPCTerrainCell::kSize, size)) return false;
    // The file gives no cell count; it follows from the header, whose limits ReadHeaders has
    // already checked.
    s.terrain.assign(static_cast<size_t>(s.Width()) * s.Height(), BRPCTerrainCell{});
    for (BRPCTerrainCell& c : s.terrain)
        if (!ReadSized(r, size, c) || c.terrain >= limits.lands) return false;
    return true;
}

bool ReadRandomPool(LeReader& r, const uint8_t* base, BRPCSavedGame& s) {
    // Position() counts from the reader's start, so base must be the pointer the reader was built
    // on, just after the magic. The raw block is kept because CommitSave loads it again into the
    // game's own pool.
    const size_t start = r.Position();
    auto pool = std::make_unique<BRPCRandomPool>();  // checks the counters without touching the game's
    if (!pool->Load(r)) return false;
    s.randomBlock.assign(base + start, base + r.Position());
    return true;
}

bool ValidBuilding(const BRPCSavedGame& s, const BRPCSaveLimits& limits, const BRPCBuilding& b) {
    // missileWeapon may equal limits.weapons, whereas a troop's weapon must be below it.
    if (!OnMap(s, b.col, b.row) || b.terrain >= limits.lands || b.missileWeapon > limits.weapons)
        return false;
    if (b.owner > kSideCount || b.initialOwner > kSideCount) return false;
    // The slot number is checked only when the list number is not 0.
    for (const BRPCStowSlot& st : b.stow)
        if (st.list > kSideLists || (st.list != 0 && st.slot >= kTroopSlotsPerList)) return false;
    return true;
}

bool ReadBuildingsAndPlaces(LeReader& r, const BRPCSaveLimits& limits, BRPCSavedGame& s) {
    if (!ReadList(r, kMaxBuildings, s.buildings)) return false;
    for (const BRPCBuilding& b : s.buildings)
        if (!ValidBuilding(s, limits, b)) return false;
    if (!ReadList(r, kPlaceSlots, s.places)) return false;
    // An unused place may hold coordinates off the map, so only used ones are tested.
    for (const BRPCPlace& p : s.places)
        if (p.IsUsed() && !OnMap(s, p.col, p.row)) return false;
    if (!ReadList(r, kMaxPillboxes, s.pillboxes)) return false;
    for (const BRPCPillbox& p : s.pillboxes)
        if (!OnMap(s, p.col, p.row)) return false;
    return ReadList(r, kMaxHistory, s.history);
}

// One troop list: u32 n, then n records of size bytes into slots 0 .. n-1.
bool ReadTroopList(LeReader& r, size_t size, const BRPCSaveLimits& limits, const BRPCSavedGame& s,
                   BRPCTroopList& list) {
    const uint32_t n = r.U32();
    if (!r.Ok() || n > static_cast<uint32_t>(kTroopSlotsPerList)) return false;
    list.Clear();
    list.count = static_cast<int>(n);
    for (uint32_t k = 0; k < n; ++k) {
        BRPCTroop& t = list.slots[k];
        if (!ReadSized(r, size, t)) return false;
        // A record that is not in use still takes its slot and is accepted with whatever values it
        // holds; n counts stored slots, not units.
        if (t.InUse() && (t.weapon >= limits.weapons || !OnMap(s, t.col, t.row))) return false;
    }
    return true;
}

bool ReadTroops(LeReader& r, const BRPCSaveLimits& limits, BRPCSavedGame& s) {
    // The side lists and the missile lists form two groups, each with its own size word.
    for (int base : {0, kMissileListBase}) {
        size_t size = 0;
        if (!ReadRecordSize(r, BRPCTroop::kSize, size)) return false;
        const int lists = base == 0 ? kSideLists : kCountryCount;
        for (int l = 0; l < lists; ++l)
            if (!ReadTroopList(r, size, limits, s, s.troops.List(base + l))) return false;
    }
    // Links are checked once, after both groups are filled, since a link may name a slot in a list
    // that is read later.
    return s.troops.ValidateLinks();
}

// Must count exactly the bitmaps that WriteSaveFog writes and CommitSaveFog walks. For a 100 x 80
// map, two countries with players and no layering: 2 x 3 bitmaps of 13 bytes x 80 rows, 6240
// bytes.
size_t FogBytes(const BRPCSavedGame& s) {
    size_t maps = 0;
    const size_t perCountry = FogLayers(s.rules.options[4] == 1).size();
    for (const BRPCCountry& c : s.countries)
        if (c.player != 0) maps += perCountry;
    return maps * FogStride(s.Width()) * s.Height();
}

bool ReadFogAndTail(LeReader& r, BRPCSavedGame& s) {
    s.hasFog = s.rules.options[3] != 0;
    if (s.hasFog) {
        // No size word precedes the fog, so a wrong count here would shift the sections after it.
        s.fog.resize(FogBytes(s));
        r.Bytes(s.fog.data(), s.fog.size());
    }
    size_t size = 0;
    if (!ReadRecordSize(r, 4, size)) return false;
    if (!ReadRecord(r, size, 4, [&](LeReader& rec) {
            s.viewCol = rec.I16();
            s.viewRow = rec.I16();
        }))
        return false;
    if (!ReadRecordSize(r, BRPCProductType::kSize, size)) return false;
    for (BRPCProductType& p : s.productTypes) {
        // FromBytes takes a plain buffer, not a reader, so ReadSized does not fit. The reads are
        // not tested one by one; the final Ok() answers for them.
        uint8_t buf[BRPCProductType::kSize] = {};
        r.Bytes(buf, size);
        p.FromBytes(buf, size);
    }
    return r.Ok();
}

bool ReadCampaign(LeReader& r, BRPCSavedGame& s) {
    // A file before version 3 succeeds with this zeroed state, which means flag 0 and no image.
    std::memset(&s.campaign, 0, sizeof s.campaign);
    s.campaignImage.clear();
    if (s.version < 3) return true;
    if (!ReadBlock(r, s.campaign)) return false;
    if (s.campaign.flag != 1) return true;
    // Tested before the resize, so a false size cannot cause a huge allocation.
    if (s.campaign.imageSize > r.Remaining()) return false;
    s.campaignImage.resize(s.campaign.imageSize);
    r.Bytes(s.campaignImage.data(), s.campaignImage.size());
    return r.Ok();
}

// Whether the flow can resume the phase with that current side: a country runs every phase; the
// civilians (8) only their action and end phases; no country (9) only the start that picks one.
bool ValidPhaseSide(int phase, int current) {
    constexpr int kStart = 0, kAction = 5, kEnd = 7;
    // Side 8 is accepted in phase 5 but refused in phase 3; side 9 is accepted in phase 0 alone.
    if (current < kCountryCount) return true;
    if (current == kCountryCount) return phase == kStart || phase == kAction || phase == kEnd;
    return phase == kStart;
}

// The turn-state words that index tables or choose the flow's handler (9: no country).
bool ValidTurnState(const BRPCTurnState& t) {
    return t.phase <= 7 && t.current <= kSideCount && t.defeatCountry <= kSideCount &&
           t.viewer <= kCountryCount && t.leadCountry <= kSideCount && ValidPhaseSide(t.phase, t.current);
}

}  // namespace

int GetSaveVersionOfMagic(const uint8_t* magic, size_t size) {
    // The size test comes first so that memcmp and the digit below stay inside the buffer. A final
    // '8' gives 8 and '9' gives -1.
    if (size < kSaveMagicBytes || std::memcmp(magic, kMagicStem, kSaveMagicBytes - 1) != 0) return -1;
    const uint8_t d = magic[kSaveMagicBytes - 1];
    return d >= '0' && d <= '0' + kSaveVersion ? d - '0' : -1;
}

// Read must take the fields in this same order; with the address word they add up to kSize, 1 + 34
// + 3 + 2 + 4 + 4 = 48.
void BRPCCampaignState::Write(LeWriter& w) const {
    w.U8(flag);
    w.Bytes(title, sizeof title);
    w.U8(player);
    w.U8(stage);
    w.U8(scenarios);
    w.U16(firstLimit);
    w.U32(0);  // the image's address in memory never enters a file
    w.U32(imageSize);
}

void BRPCCampaignState::Read(LeReader& r) {
    flag = r.U8();
    r.Bytes(title, sizeof title);
    player = r.U8();
    stage = r.U8();
    scenarios = r.U8();
    firstLimit = r.U16();
    // Steps over the address word so that imageSize comes from offset 44.
    r.Skip(4);
    imageSize = r.U32();
}

// The order of the numbers is the order of the bitmaps in the file, shared by the writer, the size
// count and the commit. Callers pass options[4] == 1, so another non-zero value still gives three
// layers.
std::vector<int> FogLayers(bool layered) {
    if (layered) return {0, 1, 2, 3, 4, 5, 6};
    return {0, 5, 6};
}

bool ParseSavedGame(const uint8_t* data, size_t size, const BRPCSaveLimits& limits, BRPCSavedGame& s) {
    s.version = GetSaveVersionOfMagic(data, size);
    // A valid version implies at least 16 bytes, which keeps the subtraction below from wrapping.
    if (s.version < 0 || size > kMaxSaveFileBytes) return false;
    LeReader r(data + kSaveMagicBytes, size - kSaveMagicBytes);
    // The caller may pass a used object, and some sections fill only part of their field or are
    // absent in old versions, so these parts start from zero.
    s.briefing.fill(0);
    s.mapHeader.fill(0);
    std::memset(&s.turn, 0, sizeof s.turn);
    std::memset(static_cast<void*>(s.countries.data()), 0, sizeof s.countries);
    std::memset(&s.civilians, 0, sizeof s.civilians);
    s.rules = BRPCRules{};
    if (!ReadHeaders(r, s) || !ReadCountriesAndRules(r, s) || !ValidTurnState(s.turn)) return false;
    if (!ReadTerrain(r, limits, s)) return false;
    if (!ReadRandomPool(r, data + kSaveMagicBytes, s)) return false;
    if (!ReadBuildingsAndPlaces(r, limits, s) || !ReadTroops(r, limits, s)) return false;
    return ReadFogAndTail(r, s) && ReadCampaign(r, s);
}

// Needs no BRPCSaveLimits: terrain numbers are handed on as stored.
bool ParseSavePreview(const uint8_t* data, size_t size, const BRPCSavePreviewBuffers& out) {
    const int version = GetSaveVersionOfMagic(data, size);
    if (version < 0 || !out.mapHeader || !out.turnState || !out.cells) return false;
    LeReader r(data + kSaveMagicBytes, size - kSaveMagicBytes);
    size_t headerSize = kOldMapHeaderBytes, s = 0;
    if (version >= 2) {
        // 8129 and 610 are the sizes of the briefing and mapHeader arrays in BRPCSavedGame, and
        // must change with them.
        if (!ReadRecordSize(r, 8129, s)) return false;
        r.Skip(s);
        if (!ReadRecordSize(r, 610, headerSize)) return false;
    }
    std::memset(out.mapHeader, 0, 610);
    r.Bytes(out.mapHeader, headerSize);
    const int w = out.mapHeader[562], h = out.mapHeader[563];
    if (!r.Ok() || w < 1 || h < 1 || w * h > kMaxMapHexes) return false;
    if (!ReadRecordSize(r, BRPCTurnState::kSize, s)) return false;
    std::memset(out.turnState, 0, BRPCTurnState::kSize);
    r.Bytes(out.turnState, s);
    if (!ReadRecordSize(r, BRPCCountry::kSize, s)) return false;
    r.Skip(8 * s);
    if (version >= 1) {
        if (!ReadRecordSize(r, BRPCCivilianSettings::kSize, s)) return false;
        r.Skip(s);
    }
    if (!ReadRecordSize(r, BRPCRules::kSize, s)) return false;
    r.Skip(s);
    if (!ReadRecordSize(r, BRPCTerrainCell::kSize, s)) return false;
    // Only the w x h cells in use are cleared. Of each 10 bytes, byte 0 is terrain, 1 the building
    // owner, 2-3 the picture with its low byte first, 4 road and 5 river; bytes 6-9 stay 0.
    std::memset(out.cells, 0, static_cast<size_t>(w) * h * kPreviewCellBytes);
    for (int i = 0; i < w * h; ++i) {
        BRPCTerrainCell c{};
        if (!ReadSized(r, s, c)) return false;
        uint8_t* p = out.cells + static_cast<size_t>(i) * kPreviewCellBytes;
        p[0] = c.terrain;
        p[2] = static_cast<uint8_t>(c.picture);
        p[3] = static_cast<uint8_t>(c.picture >> 8);
        p[4] = c.road;
        p[5] = static_cast<uint8_t>(c.river);
    }
    // The pool is only stepped over, to reach the buildings that supply the owner bytes.
    BRPCRandomPool pool;
    if (!pool.Skip(r)) return false;
    std::vector<BRPCBuilding> buildings;
    if (!ReadList(r, kMaxBuildings, buildings)) return false;
    // A building at column 3, row 2 of a 50-wide map belongs to cell 103, so its owner goes to
    // byte 1031. With two on one hex the later one shows.
    for (const BRPCBuilding& b : buildings)  // a building off the map marks nothing
        if (b.col >= 0 && b.row >= 0 && b.col < w && b.row < h)
            out.cells[static_cast<size_t>(b.col + b.row * w) * kPreviewCellBytes + 1] = b.owner;
    return true;
}

std::string GetTurnAutosavePath(const std::string& programFolder, int turn) {
    char name[64];
    // Three digits are a minimum: turn 7 gives start007turn.hxd and turn 1000 gives
    // start1000turn.hxd, so each turn has its own file.
    std::snprintf(name, sizeof name, "save\\autosave\\turn\\start%03dturn.hxd", turn);
    std::string path;
    MakeDataPath(path, programFolder, name, 0);
    return path;
}

std::string GetUserEndAutosavePath(const std::string& programFolder) {
    // The name holds no turn number, so the path is the same throughout a game; the game-end path
    // works likewise.
    std::string path;
    MakeDataPath(path, programFolder, "save\\autosave\\userend.hxd", 0);
    return path;
}

std::string GetGameEndAutosavePath(const std::string& programFolder) {
    std::string path;
    MakeDataPath(path, programFolder, "save\\autosave\\gameend.hxd", 0);
    return path;
}
