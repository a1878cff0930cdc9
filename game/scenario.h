#pragma once
// Map files (.hxm, format versions 1-6): the header and directory, the records only map files
// hold, and the reader. A file is parsed into a BRPCScenarioData and checked completely before
// any caller takes anything from it, so a bad file never leaves a half-filled destination.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/lebytes.h"
#include "game/producttype.h"
#include "game/records.h"
#include "game/rules.h"
#include "game/trooplists.h"

constexpr int kScenarioMagicBytes = 16;
constexpr int kScenarioHeaderMax = 356;  // magic, size word and at most 28 entries
constexpr int kScenarioEntryBytes = 12;
constexpr int kScenarioEntrySlots = 28;
constexpr int kScenarioBriefingBytes = 8129;
constexpr int kScenarioOldBriefingBytes = 7904;  // versions 1-2
constexpr int kScenarioMapHeaderBytes = 610;
constexpr int kScenarioRulesBytes = 36;
constexpr int kScenarioMaxHexes = 16384;
constexpr int kScenarioProductTypes = 8;
constexpr int kScenarioLatestVersion = 6;

// Directory entries.
enum BRPCScenarioEntryIndex : int {
    kEntryBriefing = 0,
    kEntryMapHeader = 1,
    kEntryCountries = 2,
    kEntryRules = 3,
    kEntryCells = 4,
    kEntryPlaces = 5,
    kEntryTroops = 6,  // 6-13 countries 0-7, 14 civilians
    kEntryCivilianTroops = 14,
    kEntryProductTypes = 15,
    kEntryCivilians = 16,
    kEntryScenarioPicture = 17,
    kEntryEndingPicture = 18,
    kScenarioUsedEntries = 19,
};

// Briefing block offsets (current layout) and the map header fields the readers use.
enum : int {
    kBriefTitle = 0,
    kBriefParticipants = 5214,
    kBriefEndingTitle = 5664,
    kBriefEndingText = 5726,
    kBriefHasEnding = 8128,
    kHeaderOldMapName = 530,
    kHeaderWidth = 562,
    kHeaderHeight = 563,
    kHeaderDifficulty = 564,
    kHeaderTurnLimit = 566,
    kHeaderMapName = 568,
};

// Directory entry, 12 bytes: offset, record size (picture: byte length), record count.
struct BRPCScenarioEntry {
    static constexpr size_t kSize = 12;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t count = 0;
};

// Country as a map file stores it, 30 bytes:
//  0 name[18]  18 think entry  19 player kind (0 none, 1 human, 2 computer)  20 alliance mask
//  21 production type  22 anthem  23 unused  24 unit limit u16  26 funds i32
struct BRPCScenarioCountry {
    static constexpr size_t kSize = 30;
    char name[18] = {};
    uint8_t think = 0;
    uint8_t player = 0;
    uint8_t alliance = 0;
    uint8_t productType = 0;
    uint8_t anthem = 0;
    uint8_t unused23 = 0;
    uint16_t troopLimit = 0;
    int32_t funds = 0;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Map cell as a map file stores it, 10 bytes:
//  0 terrain  1 building owner + 1 (0 none)  2 terrain picture u16  4 road picture  5 river picture
//  6 missile weapon + 1 u16  8 reload interval  9 missile stock
struct BRPCScenarioCell {
    static constexpr size_t kSize = 10;
    uint8_t terrain = 0;
    uint8_t owner = 0;
    uint16_t picture = 0;
    uint8_t road = 0;
    uint8_t river = 0;
    uint16_t missileWeapon = 0;
    uint8_t missileReload = 0;
    uint8_t missileStock = 0;

    void Write(LeWriter& w) const;
    void Read(LeReader& r);
};

// Everything a map file holds, after the format upgrades of older versions.
struct BRPCScenarioData {
    int version = 0;
    std::array<uint8_t, kScenarioBriefingBytes> briefing{};
    std::array<uint8_t, kScenarioMapHeaderBytes> mapHeader{};
    std::array<BRPCScenarioCountry, kCountryCount> countries{};
    BRPCRules rules{};
    std::vector<BRPCScenarioCell> cells;  // width x height, column + row x width
    std::vector<BRPCPlace> places;        // at most 500
    BRPCTroopLists troops;                // lists 0-8 as stored, counts = stored record counts
    std::array<BRPCProductType, kScenarioProductTypes> productTypes{};
    BRPCCivilianSettings civilians{};
    std::vector<uint8_t> scenarioPicture;  // whole BMP file images, empty when absent
    std::vector<uint8_t> endingPicture;

    int Width() const { return mapHeader[kHeaderWidth]; }
    int Height() const { return mapHeader[kHeaderHeight]; }
};

// 1-6 for the six map-file magics, -1 for anything else (all 16 bytes compared).
int GetScenarioVersion(const uint8_t* magic);
// The magic of a format version 1-6.
std::string GetScenarioMagic(int version);

// Reads map files and scenario images (a byte copy of a whole map file, as a campaign holds its
// stages). Every size, count and offset is checked against its destination and the data's end;
// false when anything is wrong, and out is then unspecified (callers discard it).
class BRPCScenarioReader {
public:
    static bool ReadFile(const std::string& path, BRPCScenarioData& out);
    // The bytes of a map file, read as ReadFile reads them (old versions relaid out).
    static bool ReadFileBytes(const uint8_t* data, size_t size, BRPCScenarioData& out);
    // An image's briefing is taken as stored: the version 1-2 relayout applies to files only.
    static bool ReadImage(const uint8_t* image, size_t size, BRPCScenarioData& out);

    // The civilian carriers' cargo slots re-pointed at the loaded civilians on their hexes.
    static void RelinkCivilianCargo(BRPCTroopLists& troops, int count);
    static bool IsCarriedAtSamePlace(const BRPCTroop& carrier, const BRPCTroop& cargo);

private:
    static bool Parse(const uint8_t* data, size_t size, bool isFile, BRPCScenarioData& out);
};

// Entry 17 or 18 (a picture) of a map file or image; empty when the version is below 2, the
// magic is unknown, the entry is empty or lies outside the data.
std::vector<uint8_t> ReadScenarioBlob(const std::string& path, int entry);
std::vector<uint8_t> ReadScenarioBlobFromImage(const uint8_t* image, size_t size, int entry);
inline std::vector<uint8_t> ReadScenarioPicture(const std::string& path) {
    return ReadScenarioBlob(path, kEntryScenarioPicture);
}
inline std::vector<uint8_t> ReadEndingPicture(const std::string& path) {
    return ReadScenarioBlob(path, kEntryEndingPicture);
}
inline std::vector<uint8_t> ReadScenarioPictureFromImage(const uint8_t* image, size_t size) {
    return ReadScenarioBlobFromImage(image, size, kEntryScenarioPicture);
}
inline std::vector<uint8_t> ReadEndingPictureFromImage(const uint8_t* image, size_t size) {
    return ReadScenarioBlobFromImage(image, size, kEntryEndingPicture);
}
