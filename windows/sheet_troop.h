#pragma once
// The troop's own figures on the troop sheet (name, experience, machines, fatigue, jamming,
// hex and layer) and the troops it carries.

class BRPCGame;
class BRPCSheetCanvas;
struct BRPCTroop;

// shownWeapon: the weapon the sheet shows (the troop's, or its transform weapon).
void DrawTroopFigures(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index, int shownWeapon);
void DrawTroopCargo(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index);
// The troop of a slot below its side's slot count, or null; slot numbers from a file are checked
// here before they index a list.
const BRPCTroop* SheetTroop(const BRPCGame& g, int side, int index);
// A troop on the map: in range, in play and not still to arrive.
bool IsTroopOnMap(const BRPCGame& g, int side, int index);
