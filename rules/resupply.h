#pragma once
// The troop side of resupply: fuel and ammunition from a building, the carrier a troop rides on
// or a supply troop next to it. Each works on troop (list, index) of the game; the game-object
// side (ServiceAtBuilding, PaidRefuel, SupplyFromUnit...) is in BRPCGame.

class BRPCGame;
struct BRPCTroop;

// Fills what the troop lacks from the best source it has.
void ResupplyTroop(BRPCGame& g, int list, int index);
// The supply command with a chosen hex: the first troop of the same country there that can
// supply this one does so. Always 0.
int ResupplyTroopFromHex(BRPCGame& g, int list, int index, int col, int row);
// The index of a troop of the list next to this one (or, with stacking, at (col, row)) that can
// supply it, -1 none.
int FindSupplier(const BRPCGame& g, int list, int index, int col, int row);
// Whether supplier can supply troop (list, index); col -1 skips the landing test at (col, row).
bool CanSupply(const BRPCGame& g, const BRPCTroop& supplier, int list, int index, int col, int row);
// Whether the carrier of a troop aboard can refill it.
bool CanCarrierSupply(const BRPCGame& g, const BRPCTroop& cargo);
// The first supply slot (arm kind 5) that holds ammunition, -1 none: one charge is one unit.
int FindSupplyCharge(const BRPCGame& g, const BRPCTroop& t);
