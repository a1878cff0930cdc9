#pragma once
// The user's display and sound settings, kept in the INI section "Environment".

#include <cstdint>

struct BRPCEnvironment {
    bool showFight = true;
    bool fightOnReal = true;
    bool fightOfAll = true;
    bool mapOnTroopNum = true;
    bool mapOnBombAnim = true;
    bool mapOnLabel = true;
    bool mapOnLabelSize = false;
    bool playBgm = true;
    bool playSe = true;
    bool playChime = true;
    bool showIncome = true;
    bool showTurnEnd = true;
    bool troopCommandFix = false;
    bool mapOnWinLabel = true;
    bool mapOnWinLabelSize = false;
    int troopMoveAnim = 0;
    int waveVolume = 0;
    int seVolume = 0;
    bool autoSave = true;
    bool mailVsHistory = true;
};

// One setting: its key, whether it is a yes/no key, and where it lives in the record.
struct BRPCEnvironmentKey {
    const char* key;
    bool* flag;  // yes/no keys
    int* value;  // integer keys
    bool defaultFlag;
    int defaultValue;
};

constexpr int kEnvironmentKeyCount = 20;
// The quietest volume setting, in hundredths of a decibel (0 is the loudest).
constexpr int kSilentVolume = -10000;
constexpr const char* kEnvironmentSection = "Environment";

// The twenty keys of a settings record, in the order they are read and written.
void GetEnvironmentKeys(BRPCEnvironment& env, BRPCEnvironmentKey (&keys)[kEnvironmentKeyCount]);
