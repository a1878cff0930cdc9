#pragma once
// Small helpers shared by production, reinforcements and resupply.

#include "game/records.h"
#include "game/troop.h"

class BRPCGame;

constexpr int kHeadquartersWeaponType = 39;

// Puts {list + 1, index} into the first empty stow slot of all six; false when none is empty.
bool PutIntoFirstStowSlot(BRPCBuilding& b, int list, int index);

// A troop in play (presence 1): on the map, aboard or stowed.
inline bool IsTroopInPlay(const BRPCTroop& t) { return t.Presence() == 1; }

// Marks every hex for repainting and asks the map window to redraw.
void RedrawWholeMap(BRPCGame& g);
