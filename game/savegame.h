#pragma once
// The saved-game file (.hxd): the version-8 writer's pieces, the reader of versions 0-8 into a
// staging copy that is checked whole before anything in the game changes, the load dialog's
// preview, and the autosave file names.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/datafile.h"  // WriteFileReplacing
#include "game/history.h"
#include "game/lebytes.h"
#include "game/mapcells.h"
#include "game/producttype.h"
#include "game/records.h"
#include "game/rules.h"
#include "game/trooplists.h"

constexpr int kSaveVersion = 8;
constexpr size_t kSaveMagicBytes = 16;
constexpr size_t kOldMapHeaderBytes = 568;
constexpr size_t kPreviewCellBytes = 10;
// Far above any real game, and room for the largest campaign image a save carries (64 MiB) with
// its game; refuses absurd files.
constexpr size_t kMaxSaveFileBytes = 80u << 20;

// The file's version from its first 16 bytes: 0-8, or -1 for anything else.
int GetSaveVersionOfMagic(const uint8_t* magic, size_t size);

// Campaign state, 48 bytes: 0 campaign flag  1 title[34]  35 player country  36 stage
// 37 scenario count  38 first-stage unit limit u16  40 image address (always 0 in a file)
// 44 image size u32.
struct BRPCCampaignState {
    static constexpr size_t kSize = 48;

    uint8_t flag;
    uint8_t title[34];
    uint8_t player;
    uint8_t stage;
    uint8_t scenarios;
    uint16_t firstLimit;
    uint32_t imageSize;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// What the reader checks indexes against.
struct BRPCSaveLimits {
    int lands = 0;
    int weapons = 0;
};

// Everything a saved game holds, parsed and checked, not yet in the game.
struct BRPCSavedGame {
    int version = -1;
    std::array<uint8_t, 8129> briefing{};
    std::array<uint8_t, 610> mapHeader{};
    BRPCTurnState turn{};
    std::array<BRPCCountry, kCountryCount> countries{};
    BRPCCivilianSettings civilians{};
    BRPCRules rules{};
    std::vector<BRPCTerrainCell> terrain;  // width x height
    std::vector<uint8_t> randomBlock;      // the stored pool block as it stands in the file
    std::vector<BRPCBuilding> buildings;
    std::vector<BRPCPlace> places;
    std::vector<BRPCPillbox> pillboxes;
    std::vector<BRPCHistory> history;
    BRPCTroopLists troops;
    bool hasFog = false;
    std::vector<uint8_t> fog;  // the stored bitmaps, in file order
    int16_t viewCol = 0;
    int16_t viewRow = 0;
    std::array<BRPCProductType, kCountryCount> productTypes{};
    BRPCCampaignState campaign{};
    std::vector<uint8_t> campaignImage;

    int Width() const { return mapHeader[562]; }
    int Height() const { return mapHeader[563]; }
};

// Parses a whole saved-game file into out; false for a file that is not a complete, consistent
// saved game of versions 0-8 (out is then unspecified). Pure: no file access, no game.
bool ParseSavedGame(const uint8_t* data, size_t size, const BRPCSaveLimits& limits, BRPCSavedGame& out);

// Fog-of-war bitmaps: one per (country with a player, layer) in the order the file stores them.
// Stride of a bitmap row, and the layers stored for each such country.
inline size_t FogStride(int width) { return static_cast<size_t>(width + 7) / 8; }
std::vector<int> FogLayers(bool layered);

// The load dialog's buffers: map header (610 bytes), turn state (108 bytes) and preview cells
// (room for 16384 cells of 10 bytes, the largest map).
struct BRPCSavePreviewBuffers {
    uint8_t* mapHeader = nullptr;
    uint8_t* turnState = nullptr;
    uint8_t* cells = nullptr;
};
constexpr size_t kPreviewCellBufferBytes = kMaxMapHexes * kPreviewCellBytes;

// Fills the buffers from the front of a saved-game file (nothing after the buildings is read);
// false for a file that is not a saved game or ends early (the buffers may be partly filled).
bool ParseSavePreview(const uint8_t* data, size_t size, const BRPCSavePreviewBuffers& buffers);

// The autosave files below a program folder.
std::string GetTurnAutosavePath(const std::string& programFolder, int turn);
std::string GetUserEndAutosavePath(const std::string& programFolder);
std::string GetGameEndAutosavePath(const std::string& programFolder);
