#pragma once
// The map settings dialog's pure parts: the alliance boxes as eight row masks kept as groups,
// the civilians' boxes, and the checks of OK in their order.

#include <array>
#include <cstdint>
#include <string>

constexpr int kSettingCountries = 8;

// Row r, bit j: box (r, j) checked (allied with country j); a country's own bit is always set.
struct BRPCAllianceModel {
    std::array<uint8_t, kSettingCountries> rows{};
    uint8_t civilians = 0;  // civilians box j checked
    int openCount = 0;      // countries taking part when the dialog opened

    bool Box(int r, int j) const { return (rows[r] >> j) & 1; }
    // Box (r, k) clicked; checked is its state after the click.
    void Click(int r, int k, bool checked);
    // A country left (taking: who takes part now): when one group would hold all of them, the
    // first of them is detached.
    void SplitOnLeave(uint8_t taking);
    // The civilians' boxes mirror the row of the group they are in.
    void SyncCivilians(uint8_t taking);
    // Civilians box of country c clicked; checked is its state after the click.
    void CivilianClick(int c, bool checked, uint8_t taking);
};

// What OK reads from the controls for country c.
struct BRPCMapSettingRow {
    int recordKind = 0;  // the record's player kind (0 not taking part)
    int listData = 0;    // the participation list's item data (0 "不参戦", 1 USER, 2 COMP)
    uint8_t row = 0;     // checked alliance boxes, own bit included
    long unitLimit = 0;  // the unit-limit edit
    int troopCount = 0;  // initial units and reinforcements
};

struct BRPCMapSettingCheck {
    int failed = 0;  // 0 passed, else the order of the first failing check (1-5)
    std::string message;
    int highestLimit = 0;
};
BRPCMapSettingCheck CheckMapSettings(const std::array<BRPCMapSettingRow, kSettingCountries>& rows,
                                     long turnLimit);

extern const char* const kMapNoEnemy;
extern const char* const kMapAlliedWithAbsent;
extern const char* const kMapTurnLimitRange;
extern const char* const kMapUnitLimitRange;
extern const char* const kMapAllyCannotLeave;
