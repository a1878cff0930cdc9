#pragma once
// The troop's own figures on the troop sheet (name, experience, machines, fatigue, jamming,
// hex and layer) and the troops it carries.

class BRPCGame;
class BRPCSheetCanvas;

// shownWeapon: the weapon the sheet shows (the troop's, or its transform weapon).
void DrawTroopFigures(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index, int shownWeapon);
void DrawTroopCargo(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index);
// A troop on the map: in range, in play and not still to arrive.
bool IsTroopOnMap(const BRPCGame& g, int side, int index);
