#pragma once
// What a battle shows and asks of the windows, and the battle record the animated scene reads.
// The rules talk to the windows only through BRPCBattleServices; the window side decides
// whether to call directly (window thread) or post and wait (game-flow thread), and a wait that
// ends while the game is being stopped throws BRPCThinkProcActionExp{3}.

#include <cstdint>
#include <string>
#include <vector>

#include "game/thinkexception.h"

class BRPCGame;
struct BRPCArm;
struct BRPCWeapon;
struct BRPCWeaponType;

// One side of the battle record (side 0 the attacker, side 1 the defender).
struct BRCVFightEntry {
    int32_t country = 0;  // 9 when the side's hex is hidden from the viewer
    int32_t weaponType = 0;
    int32_t weapon = 0;
    const BRPCWeapon* weaponRecord = nullptr;
    const char* name = nullptr;  // the troop's name (Shift-JIS)
    const BRPCWeaponType* typeRecord = nullptr;
    int32_t arm = -1;
    const BRPCArm* armRecord = nullptr;  // null without an arm
    int32_t terrain = 0;                 // the terrain number (land.dat column 1) of the side's hex
    int32_t machinesBefore = 0;
    int32_t machinesAfter = 0;
    uint8_t critical = 0;
    uint8_t zero45 = 0;
    int32_t hits = 0;            // the attacker's include the area-effect hits
    uint8_t counterAtRange = 0;  // the defender fired back at a distance above 1 (both entries)
    uint8_t zero51 = 0;
};

struct BRCVFightRecord {
    BRCVFightEntry side[2];
};

// Event notice code of a misfire.
constexpr int kNoticeMisfire = 5;

// The windows' side of a battle, and the operations of the command rules a battle ends with.
class BRPCBattleServices {
public:
    virtual ~BRPCBattleServices() = default;
    // The main window is visible and not minimised.
    virtual bool IsMainWindowShown() = 0;
    // Map animations; hidden hexes come as (255, 255).
    virtual void AnimateDuelEffect(int col1, int row1, int col2, int row2) = 0;
    virtual void AnimateAreaBlast(int col, int row) = 0;
    virtual void RepaintHex(int col, int row) = 0;
    virtual void AnimateHexEffect(int col, int row, int list, int index) = 0;
    virtual void AnimateExplosion(int col, int row) = 0;
    // Modal windows owned by the main window; each returns when it has closed.
    virtual void ShowEventNotice(int code, int list, int index) = 0;
    virtual void RunFightDisplay(const BRCVFightRecord& record, bool playSe) = 0;
    virtual void RunFightEasyWindow() = 0;
    virtual void ActivateMainWindow() = 0;
    // Step 14: the stop and close requests made during the battle.
    virtual void PostCloseThinkWindow() = 0;
    virtual void ShowThinkButtonHeld() = 0;
    virtual void PostCloseRequest() = 0;
    // Operations of the command rules.
    virtual void DestroyTroop(int list, int index) = 0;
    virtual void BreakAlliances(int country) = 0;
    virtual void BreakCivilianAlliance(int country) = 0;
};

// Stand-in for the windows: records every call as one line of text, shows nothing (a notice
// closes at once), and destroys a troop by taking it out of play. Optionally throws
// BRPCThinkProcActionExp{3} at the n-th display call, as a stopped game does.
class BRPCRecordingBattleServices : public BRPCBattleServices {
public:
    explicit BRPCRecordingBattleServices(BRPCGame& game) : game_(game) {}
    bool IsMainWindowShown() override;
    void AnimateDuelEffect(int col1, int row1, int col2, int row2) override;
    void AnimateAreaBlast(int col, int row) override;
    void RepaintHex(int col, int row) override;
    void AnimateHexEffect(int col, int row, int list, int index) override;
    void AnimateExplosion(int col, int row) override;
    void ShowEventNotice(int code, int list, int index) override;
    void RunFightDisplay(const BRCVFightRecord& record, bool playSe) override;
    void RunFightEasyWindow() override;
    void ActivateMainWindow() override;
    void PostCloseThinkWindow() override;
    void ShowThinkButtonHeld() override;
    void PostCloseRequest() override;
    void DestroyTroop(int list, int index) override;
    void BreakAlliances(int country) override;
    void BreakCivilianAlliance(int country) override;

    bool mainWindowShown = true;
    int throwAtDisplayCall = 0;  // 1-based; 0 never
    std::vector<std::string> log;
    std::vector<int> repaintStrengths;  // strength of the troop at each repainted hex, -1 none
    BRCVFightRecord lastRecord{};

private:
    void Display(const std::string& line);
    BRPCGame& game_;
    int displayCalls_ = 0;
};

// The results of a battle that the display reads and may finish applying.
struct BRPCAreaHit {
    int list;
    int index;
    int strength;  // the troop's new strength
};

struct BRPCBattleOutcome {
    int distance = 0;
    bool misfired = false;
    int aimedCountry = -1;  // the country of the troop a misfired shot was aimed at
    bool hidden = false;    // a misfire the viewer saw neither side of
    bool counterAtRange = false;
    bool areaEffect = false;
    int hits[2] = {0, 0};
    int damage[2] = {0, 0};
    std::vector<BRPCAreaHit> areaHits;
    std::vector<BRPCAreaHit> destroyed;
};

// Whether the battle is shown, and showing it (step 10 of a battle).
bool IsBattleWatched(BRPCGame& g, const BRPCBattleOutcome& o);
void ShowBattle(BRPCGame& g, BRPCBattleOutcome& o);
// Fills both entries of the record from the game's current engagement.
void FillFightRecord(const BRPCGame& g, const BRPCBattleOutcome& o, const bool (&shown)[2],
                     BRCVFightRecord& r);
