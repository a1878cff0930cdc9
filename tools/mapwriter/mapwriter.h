#pragma once
// Writes map files (.hxm, format versions 1-6) and campaigns (.hxc) for our sample maps and
// the tests, from a map held in memory or from a UTF-8 text description, and makes damaged
// variants of a written file (cut short, a patched size, count or offset) for reader tests.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/masterdata.h"
#include "game/scenario.h"

namespace mapwriter {

// A map as it is written. Texts are Shift-JIS bytes.
struct Map {
    int version = kScenarioLatestVersion;
    std::array<uint8_t, kScenarioBriefingBytes> briefing{};
    std::array<uint8_t, kScenarioMapHeaderBytes> mapHeader{};
    std::array<BRPCScenarioCountry, kCountryCount> countries{};
    BRPCRules rules{};
    std::vector<BRPCScenarioCell> cells;
    std::vector<BRPCPlace> places;
    std::array<std::vector<BRPCTroop>, kSideLists> troops;
    std::array<BRPCProductType, kScenarioProductTypes> productTypes{};
    BRPCCivilianSettings civilians{};
    std::vector<uint8_t> scenarioPicture;
    std::vector<uint8_t> endingPicture;
    // Stored record sizes (a different size writes records cut or zero-padded to it).
    uint32_t cellRecordSize = BRPCScenarioCell::kSize;
    uint32_t troopRecordSize = BRPCTroop::kSize;
    uint32_t rulesRecordSize = kScenarioRulesBytes;

    int Width() const { return mapHeader[kHeaderWidth]; }
    int Height() const { return mapHeader[kHeaderHeight]; }
    // Sets the size and makes width x height empty cells.
    void SetSize(int width, int height);
    BRPCScenarioCell& Cell(int col, int row) { return cells[static_cast<size_t>(col + row * Width())]; }
    void SetMapName(const std::string& sjis);
    void SetTurnLimit(int turns);
    // A briefing text field by its offset in the current layout (kBriefTitle...), cut to width.
    void SetBriefingText(int offset, int width, const std::string& sjis);
    // A unit standing on the map (state 1) or arriving on a turn (presence = turn).
    BRPCTroop& AddTroop(int list, int weapon, int col, int row, const std::string& sjisName,
                        int presence = 1);
};

// Briefing text fields: offset and width.
struct BriefingField {
    const char* key;
    int offset;
    int width;
};
extern const BriefingField kBriefingFields[9];

// The file bytes of a map in its version's layout.
std::vector<uint8_t> WriteScenario(const Map& map);

// A campaign: a 37-byte header (title, stage count, two display bytes), then the stages.
std::vector<uint8_t> WriteCampaign(const std::string& sjisTitle,
                                   const std::vector<std::vector<uint8_t>>& stages, uint8_t style = 0,
                                   uint8_t colour = 0);

// Damaged variants of a written map file.
enum class EntryField { kOffset = 0, kSize = 1, kCount = 2 };
// The file cut in the middle of an entry's data (or at its start when it is empty).
std::vector<uint8_t> TruncateAtEntry(const std::vector<uint8_t>& file, int entry);
std::vector<uint8_t> PatchEntry(const std::vector<uint8_t>& file, int entry, EntryField field,
                                uint32_t value);
std::vector<uint8_t> PatchHeaderSize(const std::vector<uint8_t>& file, uint32_t value);
// One directory entry of a file as stored (zeros past the header).
BRPCScenarioEntry GetEntry(const std::vector<uint8_t>& file, int entry);

// Master records the text description names: terrains and weapons (from a program folder's
// land.dat, wtype.dat and weapon.dat).
bool LoadMaster(const std::string& folder, BRPCMasterData& master, std::string& error);

// Builds a map from a UTF-8 text description (see tools/mapwriter/README.md). False with a
// message naming the line when the text is wrong.
bool ParseDescription(const std::string& utf8, const BRPCMasterData& master, Map& out, std::string& error);

}  // namespace mapwriter
