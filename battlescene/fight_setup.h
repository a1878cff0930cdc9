#pragma once
// A battle record turned into what the battle scene draws: one side state per side with ten
// machine slots, the shot of every machine booked onto a target so that exactly the reported
// losses are shown, the phase plan, the length in frames and the choice of a wide window.

#include <cstdint>
#include <random>
#include <vector>

#include "battlescene/cv_data.h"
#include "rules/battle_display.h"

constexpr int kCvMachines = 10;
constexpr int kCvPhases = 5;
constexpr int kCvHiddenOwner = 9;
constexpr int kCvSoundSlots = 5;

struct BRCVSideState {
    int32_t owner = 0;
    int32_t background = 0;
    int32_t unitRecord = 0;
    int32_t weaponType = 0;
    int32_t category = 0;
    char weaponName[33] = {};
    int32_t animation = 0;
    int32_t muzzleX = 0, muzzleY = 0;
    char armName[17] = {};
    char unitName[33] = {};
    char typeName[17] = {};
    int32_t target[kCvMachines] = {};
    int32_t present[kCvMachines] = {};
    uint8_t landed[kCvMachines] = {};
    int32_t hitFrame[kCvMachines] = {};
    int32_t delay[kCvMachines] = {}, wobble[kCvMachines] = {}, lean[kCvMachines] = {};
    int32_t hitPoints[kCvMachines] = {};
    int32_t shot[kCvMachines] = {};
    int32_t criticalBlink = -1;
    int32_t unitPicture = -1, weaponPicture = -1;
    int32_t explosionA = -1, explosionB = -1;
    int32_t effects[4] = {-1, -1, -1, -1};
    int32_t backgroundSlot = -1;
    int32_t extraBackgrounds[2] = {-1, -1};
    int32_t sounds[kCvSoundSlots] = {-1, -1, -1, -1, -1};
    uint8_t machineFlags[kCvMachines] = {};
    // Machines before and after, limited to 1-10 and 0-before, kept for the timeline.
    int32_t machinesBefore = 1;
    int32_t machinesAfter = 0;
};

// The empty state of Reset: every picture, background and sound field -1, everything else 0.
BRCVSideState EmptySideState();

struct BRCVBattlePlan {
    int32_t duration = 150;
    int32_t plan[2][kCvPhases] = {};
    bool wide[2] = {false, false};

    // Phase values past the fifth are 0 (nothing happens).
    int PlanValue(int side, int phase) const {
        return phase >= 0 && phase < kCvPhases ? plan[side][phase] : 0;
    }
};

bool IsCountedCategory(int category);
bool IsGroundCategory(int category);

// Which side is wide: -1 none, 0 the attacker, 1 the defender.
int ChooseWideSide(int attackerCategory, int defenderCategory, int attackerOwner, int defenderOwner);

// Background numbers of the scene: 49-53 the sea, 54 under water, 56 the sky; a unit that is
// not a ship standing in shallow water (浅瀬, land.dat number 10) is drawn with its feet in it.
constexpr int kCvSkyBackground = 56, kCvUnderwaterBackground = 54, kCvShallowsBackground = 10;
// The background of a side from its unit record's layer and the terrain number of its hex
// (land.dat column 1, which numbers the terrains from 0): the ground background has the
// terrain's number, a ship takes the sea picture of the water it sails on.
int SideBackground(int layer, int terrainNumber);

// Fills both side states and the plan from the record; random numbers come from rng in the
// order delay, wobble, lean per machine, then the target shuffle. The unit table must not be
// empty.
void SetupBattle(const BRCVFightRecord& record, const std::vector<BRCVUnitRecord>& units, std::mt19937& rng,
                 BRCVSideState (&sides)[2], BRCVBattlePlan& plan);
