// The parts of the master data that decide the layout of data-driven sheets: terrain picture
// numbers, mini-map colours, weapon types and the unit pictures weapons use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct LandInfo {
    std::string name;  // UTF-8
    int kind = 0;      // terrain kind 0-26
    int miniMapColour = 0;
    int picture = 0;
};

struct WeaponInfo {
    std::string name;
    int layer = 2;
    int weaponType = 0;
    int icon = 0;     // 32-pixel map picture: < 100 unit sheet, >= 100 civilian sheet
    int icon16 = 0;   // 16-pixel map picture
    int picture = 0;  // sheet picture "%03d.bmp" of the unit folder
};

struct MasterData {
    std::vector<LandInfo> lands;
    std::vector<std::string> weaponTypes;  // names, index = weapon type
    std::vector<WeaponInfo> weapons;
    bool landsFromFile = false;
    bool weaponsFromFile = false;

    // Number of columns of the terrain and building sheets (highest picture + 1, bridge + 2).
    int PictureCount() const;
    // Picture number of the bridge land (the first of its three axis pictures), -1 when none.
    int BridgePicture() const;
    // Width in cells of the mini-map strips: wide enough for colours and picture numbers.
    int MiniMapColumns() const;
    // Number of civilian-sheet pictures (highest weapon picture of 100 and above, - 99), at least 8.
    int CivilianPictureCount() const;
};

inline constexpr int kTerrainKinds = 27;
inline constexpr int kWeaponTypes = 57;
inline constexpr int kIconCount = 66;  // weapon types plus the special icons 57-65
inline constexpr int kRoadPieces = 64;

// The terrain kind names, in kind order (UTF-8).
const std::vector<std::string>& TerrainKindNames();

// Reads land.dat, wtype.dat and weapon.dat from dir (UTF-8 or Shift-JIS text); a file that is
// missing or unreadable leaves the built-in list of that part in place.
MasterData LoadMasterData(const std::filesystem::path& dir);
MasterData DefaultMasterData();

// Splits one comma-separated line (no quoting), dropping a trailing CR.
std::vector<std::string> SplitCsv(const std::string& line);
// Text of a data file as UTF-8: valid UTF-8 is kept, anything else is taken as Shift-JIS.
std::string ToUtf8(const std::string& bytes);

}  // namespace assetgen
