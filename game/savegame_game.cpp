// The game object's saved-game entry points: the version-8 writer, the commit of a checked
// staging copy with the version upgrades, and the file-level save, load and preview.
#include <cstring>
#include <memory>

#include "framework/file.h"
#include "game/game.h"
#include "w32/ui/msgbox.h"

namespace {

// Deletes a caught error after showing it over the main window.
void ShowAndDispose(kwCError* e) {
    // Errors are thrown as pointers, so whoever catches one owns it; the unique_ptr frees it even
    // if Show throws.
    std::unique_ptr<kwCError> owned(e);
    owned->Show(nullptr, nullptr);
}

// Reads a whole file; false when it cannot be read (its error shown when showError) or is too
// large to be a save.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, bool showError) {
    try {
        kwCFile file(path.c_str(), 0);
        const w32::DWORD size = file.GetSize();
        // Checked before the buffer is sized. This refusal shows no message, even with showError
        // set.
        if (size > kMaxSaveFileBytes) return false;
        out.resize(size);
        // An empty file counts as read; the parsers then refuse it for lack of a magic. A short
        // read is a failure.
        if (size != 0 && file.Read(out.data(), size) != size) return false;
        return true;
    } catch (kwCError* e) {
        // Both branches free the error, so a quiet failure does not leak it.
        if (showError)
            ShowAndDispose(e);
        else
            delete e;
        return false;
    }
}

}  // namespace

// ---- Writer -------------------------------------------------------------------------------

void BRPCGame::WriteSaveFog(LeWriter& w) const {
    const int width = MapWidth(), height = MapHeight();
    const size_t stride = FogStride(width);
    const std::vector<int> layers = FogLayers(rules_.options[4] == 1);
    // One buffer serves all the bitmaps, which is why it is cleared before each.
    std::vector<uint8_t> bitmap(stride * height);
    for (int c = 0; c < kCountryCount; ++c) {
        if (countries_[c].player == 0) continue;
        for (int layer : layers) {
            std::fill(bitmap.begin(), bitmap.end(), 0);
            // Column 10 of row 2 with a stride of 13 sets bit 2 of byte 27. If the visibility grid
            // does not match the map width, the bits stay 0 but the bitmap is still written,
            // because the reader works out the fog size from the header, countries and rules.
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < width; ++col)
                    if (visibility_.Width() == width && visibility_.TestBit(c, col, row, layer))
                        bitmap[row * stride + col / 8] |= static_cast<uint8_t>(1u << (col % 8));
            w.Bytes(bitmap.data(), bitmap.size());
        }
    }
}

// The order here must be the order in which ParseSavedGame reads. Any change of layout has to be
// made on both sides, and in ParseSavePreview if it falls before the end of the buildings.
void BRPCGame::WriteSave(std::vector<uint8_t>& out) {
    out.clear();
    LeWriter w(out);
    // The last digit has to agree with kSaveVersion, the highest version the reader accepts.
    w.Bytes("HXKVQ57GME000008", kSaveMagicBytes);
    w.U32(kBriefingBytes);
    w.Bytes(briefing_.data(), kBriefingBytes);
    w.U32(kMapHeaderBytes);
    w.Bytes(mapHeader_.data(), kMapHeaderBytes);
    w.U32(BRPCTurnState::kSize);
    turn_.Write(w);
    w.U32(BRPCCountry::kSize);
    for (const BRPCCountry& c : countries_) c.Write(w);
    w.U32(BRPCCivilianSettings::kSize);
    civilians_.Write(w);
    w.U32(BRPCRules::kSize);
    WriteRules(w, rules_);
    w.U32(BRPCTerrainCell::kSize);
    // No count is stored; the reader gets it from the map header written above.
    for (int i = 0; i < MapWidth() * MapHeight(); ++i) map_.terrain[i].Write(w);
    random_.Save(w);
    // Writes the form ReadList expects: record size, count, records.
    auto list = [&w](uint32_t size, auto& records) {
        w.U32(size);
        w.U32(static_cast<uint32_t>(records.size()));
        for (const auto& r : records) r.Write(w);
    };
    list(BRPCBuilding::kSize, buildings_);
    // Only the first CountPlaces() entries are stored, not the whole slot array.
    const std::vector<BRPCPlace> places(places_.begin(), places_.begin() + CountPlaces());
    list(BRPCPlace::kSize, places);
    list(BRPCPillbox::kSize, pillboxes_);
    list(BRPCHistory::kSize, history_);
    for (int base : {0, kMissileListBase}) {
        w.U32(BRPCTroop::kSize);
        for (int l = 0; l < (base == 0 ? kSideLists : kCountryCount); ++l) {
            const BRPCTroopList& tl = troops_.List(base + l);
            w.U32(static_cast<uint32_t>(tl.count));
            // Unused slots below count are written as well, so that a unit keeps its slot number;
            // buildings' stow entries refer to units by list and slot.
            for (int k = 0; k < tl.count; ++k) tl.slots[k].Write(w);
        }
    }
    // The reader decides by the same test on the stored rules whether fog is present.
    if (rules_.options[3] != 0) WriteSaveFog(w);
    int col = 0, row = 0;
    // Without a view source the position is saved as 0, 0. Saving also updates the game's own
    // remembered view.
    if (viewSource_) viewSource_(col, row);
    savedViewCol = col;
    savedViewRow = row;
    w.U32(4);
    w.I16(static_cast<int16_t>(savedViewCol));
    w.I16(static_cast<int16_t>(savedViewRow));
    w.U32(BRPCProductType::kSize);
    for (int c = 0; c < kCountryCount; ++c) {
        uint8_t bytes[BRPCProductType::kSize];
        GetCountryProductType(c).ToBytes(bytes);
        w.Bytes(bytes, sizeof bytes);
    }
    // Title, player and first limit come from the kept state; the live campaign values are laid
    // over a copy of it.
    BRPCCampaignState state = campaignState_;
    state.flag = static_cast<uint8_t>(campaign_);
    state.stage = static_cast<uint8_t>(campaignStage_);
    state.scenarios = static_cast<uint8_t>(campaignScenarios_);
    // The image is announced and written only for flag 1, the one value for which ReadCampaign
    // looks for it.
    state.imageSize = campaign_ == 1 ? static_cast<uint32_t>(campaignFile_.size()) : 0;
    w.U32(BRPCCampaignState::kSize);
    state.Write(w);
    if (campaign_ == 1) w.Bytes(campaignFile_.data(), campaignFile_.size());
}

bool BRPCGame::SaveToFile(const std::string& path, int remember) {
    std::vector<uint8_t> bytes;
    // The bytes are complete before the file is touched, and savePath_ changes only after the
    // write succeeds, so a failed save keeps the earlier path.
    WriteSave(bytes);
    try {
        WriteFileReplacing(path, bytes);
    } catch (kwCError* e) {
        ShowAndDispose(e);
        return false;
    }
    // The saved flag is the caller's: the player's save commands set it, while an autosave of
    // the game flow must leave the game unsaved so that leaving it still asks.
    if (remember == 1) savePath_ = path;
    return true;
}

// ---- Reader -------------------------------------------------------------------------------

void BRPCGame::CommitSaveFog(const BRPCSavedGame& s) {
    // Sizes, countries and rules are taken from the game, so CommitSave must have copied them from
    // s before calling this.
    const int width = MapWidth(), height = MapHeight();
    const size_t stride = FogStride(width);
    const std::vector<int> layers = FogLayers(rules_.options[4] == 1);
    size_t at = 0;
    for (int c = 0; c < kCountryCount; ++c) {
        if (countries_[c].player == 0) continue;
        for (int layer : layers) {
            // The inverse of WriteSaveFog's packing. Only 1 bits have an effect; a 0 bit leaves
            // visibility_ as it is.
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < width; ++col)
                    if ((s.fog[at + row * stride + col / 8] >> (col % 8)) & 1)
                        visibility_.SetSeen(c, col, row, layer);
            // Moves to the next bitmap. The skipped countries have none in the file, so at does
            // not move for them.
            at += stride * height;
        }
    }
}

void BRPCGame::CommitSave(BRPCSavedGame& s) {
    // The reset comes first, as it would otherwise undo what is copied in below. The header,
    // countries and rules follow at once because later steps depend on them.
    ResetScenario();
    briefing_ = s.briefing;
    mapHeader_ = s.mapHeader;
    turn_ = s.turn;
    countries_ = s.countries;
    civilians_ = s.civilians;
    rules_ = s.rules;
    std::copy(s.terrain.begin(), s.terrain.end(), map_.terrain.begin());
    // Runs after the terrain copy, whose cells it works from.
    MarkCoastHexes();
    LeReader pool(s.randomBlock);
    random_.Load(pool);  // checked while parsing
    buildings_ = s.buildings;
    // A cell holds the building's index plus one, so the first building is stored as 1.
    for (size_t i = 0; i < buildings_.size(); ++i)
        CellAt(buildings_[i].col, buildings_[i].row).building = static_cast<uint16_t>(i + 1);
    ClearPlaces();
    for (const BRPCPlace& p : s.places) AddPlace(p);
    IndexPlaces();
    pillboxes_ = s.pillboxes;
    history_ = s.history;
    troops_ = std::move(s.troops);
    // Gives the staging copy fresh lists in place of moved-from ones. Its troops are gone by then,
    // so a staging copy can be committed only once.
    s.troops = BRPCTroopLists();
    RebuildHexIndex(1);
    CreateSpatialGrids();
    // Stored fog is restored as it was; without it, visibility is worked out from the loaded
    // state.
    if (s.hasFog)
        CommitSaveFog(s);
    else
        RecomputeVisibility();
    RecomputeZocAndJamming();
    CreateDirtyHexGrid();
    savedViewCol = s.viewCol;
    savedViewRow = s.viewRow;
    for (int c = 0; c < kCountryCount; ++c) SetCountryProductType(c, s.productTypes[c]);
    campaignState_ = s.campaign;
    campaign_ = s.campaign.flag;
    campaignStage_ = s.campaign.stage;
    campaignScenarios_ = s.campaign.scenarios;
    campaignFile_ = std::move(s.campaignImage);
}

// Fields that older versions did not store reliably, rebuilt in version order.
void BRPCGame::UpgradeSave(int version) {
    // Works on the live game, so it must follow CommitSave. The tests add up: a version 5 file
    // keeps its think state but gets both start counts and a cleared mask, while a version 6 file
    // keeps importantAtStart.
    if (version < 4) ComputeCapitalAndHqMasks();
    if (version < 5)
        for (int c = 0; c < kCountryCount; ++c)
            if (countries_[c].player == 1) ResetCountryThinkState(c);
    for (int side = 0; side < kSideCount; ++side) {
        int important = 0, machines = 0;
        // The counting runs whatever the version; the tests below decide what is stored. The
        // counts reflect the position in the save, not that of the first turn.
        CountSideObjectives(side, important, machines);  // as a new game counts them
        if (version < 6) turn_.importantAtStart[side] = static_cast<int16_t>(important);
        if (version < 7) {
            turn_.transportAtStart[side] = static_cast<int16_t>(machines);
            turn_.transportDelivered[side] = 0;
            turn_.transportLost[side] = 0;
        }
    }
    if (version < 8) turn_.noUnitsMask = 0;
}

bool BRPCGame::ReadSave(const uint8_t* data, size_t size) {
    // The staging copy lives on the heap because it contains the full troop lists.
    auto staging = std::make_unique<BRPCSavedGame>();
    const BRPCSaveLimits limits{GetLandCount(), GetWeaponCount()};
    // Up to this point the running game is untouched, so a refused file leaves it as it was.
    if (!ParseSavedGame(data, size, limits, *staging)) return false;
    CommitSave(*staging);
    UpgradeSave(staging->version);
    ClampTroopsToWeapons();
    return true;
}

void BRPCGame::ShowLoadFailure(const std::string& path) {
    // A missing file gets its own warning; any other failure, whether in reading or parsing, gets
    // the general read error.
    if (!FileExists(path.c_str())) {
        const std::string text =
            path + "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
        ShowMessage(text.c_str(), "警告", w32::MB_OK | w32::MB_ICONWARNING);
        return;
    }
    ShowMessage(kwCFileError::TextOf(kwCFileError::kRead), path.c_str(), w32::MB_OK);
}

bool BRPCGame::ReadSaveFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Only a check: the staging copy is thrown away and the game does not change. The caller
    // receives the raw bytes, which may be filled even when the result is false.
    auto staging = std::make_unique<BRPCSavedGame>();
    const BRPCSaveLimits limits{GetLandCount(), GetWeaponCount()};
    if (FileExists(path.c_str()) && ReadWholeFile(path, bytes, false) &&
        ParseSavedGame(bytes.data(), bytes.size(), limits, *staging))
        return true;
    ShowLoadFailure(path);
    return false;
}

bool BRPCGame::LoadFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Errors are kept quiet while reading because ShowLoadFailure reports them; otherwise the
    // player would see two boxes.
    if (FileExists(path.c_str()) && ReadWholeFile(path, bytes, false) && ReadSave(bytes.data(), bytes.size()))
        return true;
    ShowLoadFailure(path);
    return false;
}

bool BRPCGame::ReadSavePreview(const std::string& path, const BRPCSavePreviewBuffers& buffers) const {
    // A missing file or one that does not parse fails without a message; only an error while
    // reading is shown.
    if (!FileExists(path.c_str())) return false;
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes, true) && ParseSavePreview(bytes.data(), bytes.size(), buffers);
}
