/*
 * Adds one troop's own figures and its cargo to a weapon sheet, drawing through the same canvas.
 * Both painters fetch the troop through SheetTroop and draw nothing when it returns null, so a
 * side or index that is no longer valid is harmless. DrawTroopFigures covers the troop itself;
 * DrawTroopCargo lists what it carries, or hides it from a viewer who may not see it.
 */
#include "windows/sheet_troop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/game.h"
#include "windows/sheet_draw.h"

using namespace w32;
using namespace sheetcolour;

namespace {
constexpr int kCategoryPicture = 2;
constexpr int kPanelPicture = 10;

// A format with one placeholder may leave b out; printf ignores surplus arguments.
std::string Format(const char* format, int a, int b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
}  // namespace

const BRPCTroop* SheetTroop(const BRPCGame& g, int side, int index) {
    if (side < 0 || side >= kSideCount || index < 0) return nullptr;
    // The index must lie below both the list's count and its slot capacity.
    if (index >= std::min(g.Troops().List(side).count, kTroopSlotsPerList)) return nullptr;
    return g.GetTroop(side, index);
}

bool IsTroopOnMap(const BRPCGame& g, int side, int index) {
    const BRPCTroop* t = SheetTroop(g, side, index);
    return t && t->state == 1 && t->pending == 0;
}

void DrawTroopFigures(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index, int shownWeapon) {
    const BRPCTroop* t = SheetTroop(g, side, index);
    if (!t || shownWeapon < 0 || shownWeapon >= g.GetWeaponCount() || t->weapon >= g.GetWeaponCount()) return;
    const kwCBitmap* panel = g.GetSharedBitmap(kPanelPicture);
    const BRPCWeapon& shown = g.GetWeapon(shownWeapon);
    c.Text(RECT{504, 46, 696, 58}, t->name, kWhite, false);
    const int rank = GetExperienceRank(*t);
    // The rank cells run from right to left: rank 0 is cut at x = 544, rank 1 at 528.
    c.Cell(panel, (34 - rank) * 16, 16, 16, 16, 504, 64, false);
    int done = 0, size = 0;
    GetExperienceProgressPoints(*t, done, size);
    // Without rule 12 only the points become dashes; the bar below is still drawn.
    c.Text(RECT{580, 68, 622, 80}, g.GetRule(12) ? Format("%3d/%3d", done, size) : std::string("---/---"),
           kWhite, true);
    // Scales a percentage to an 80-pixel bar: 45 gives 36 filled pixels, then 44 empty ones from x
    // = 660. The clamp keeps both widths from going negative.
    int w = GetExperienceProgress(*t) * 80 / 100;
    w = w < 0 ? 0 : w > 80 ? 80 : w;
    if (w > 0) c.Cell(panel, 452, 40, w, 8, 624, 70, false);
    if (w < 80) c.Cell(panel, 352, 48, 80 - w, 8, 624 + w, 70, false);
    const int machines = t->GetMachineCount(g.TroopWeapon(*t));
    c.Text(RECT{484, 90, 496, 102}, Format("%2d", machines), LowValueColour(machines, shown.machines, kWhite),
           true);
    c.Text(RECT{496, 90, 514, 102}, Format("/%2d", shown.machines), kWhite, true);
    c.Text(RECT{568, 90, 580, 102}, Format("%2d", t->fatigue), kWhite, true);
    c.Cell(panel, t->jammedBy ? 56 : 0, 264, 56, 16, 632, 86, false);
    c.Text(RECT{508, 112, 586, 124}, Format("X:%03d,Y:%03d", t->col, t->row), kWhite, false);
    // The layer cells follow the two jamming cells in the same row, so layer 2 is cut at x = 224.
    c.Cell(panel, 112 + 56 * shown.GetLayer(), 264, 56, 16, 632, 108, false);
}

void DrawTroopCargo(BRPCSheetCanvas& c, const BRPCGame& g, int side, int index) {
    const BRPCTroop* t = SheetTroop(g, side, index);
    if (!t || t->weapon >= g.GetWeaponCount()) return;
    const BRPCWeapon& w = g.TroopWeapon(*t);
    bool bays = false;
    for (uint8_t m : w.cargoBay) bays = bays || m != 0;
    if (!bays) return;
    const int viewer = g.TurnState().viewer;
    // Viewer 8 sees all cargo; other viewers see only that of their own side and its allies.
    const bool concealed = viewer != 8 && viewer != side && !g.IsAllied(side, viewer);
    int top = 160;
    for (int i = 0; i < kCargoSlots; ++i) {
        // Handled before the slot is read, so every slot gets a row and the list does not reveal
        // how many are filled.
        if (concealed) {
            c.Text(RECT{476, top, 668, top + 12}, "？？？？？？？？？？？？？？？？", kWhite, false);
            top += 20;
            continue;
        }
        int list = side;
        // Zero means an empty slot; otherwise the value is the troop index plus one, so 5 refers
        // to troop 4. Skipped slots do not advance top, which keeps the rows together.
        const int slot = t->GetCargo(i, list);
        if (slot == 0) continue;
        const BRPCTroop* carried = SheetTroop(g, list, slot - 1);
        if (!carried || carried->weapon >= g.GetWeaponCount()) continue;
        const BRPCWeapon& cw = g.TroopWeapon(*carried);
        const int row = list == kCivilianList ? 0 : list + 1;
        c.Cell(g.GetSharedBitmap(kCategoryPicture), 16 * cw.GetIconIndex(g.GetTransformWeapon(cw)), 16 * row,
               16, 16, 456, top - 4, false);
        c.Text(RECT{476, top, 668, top + 12}, carried->name, kWhite, false);
        const int machines = carried->GetMachineCount(cw);
        c.Text(RECT{674, top, 686, top + 12}, Format("%2d", machines),
               LowValueColour(machines, cw.machines, kWhite), true);
        c.Text(RECT{686, top, 704, top + 12}, Format("/%2d", cw.machines), kWhite, true);
        top += 20;
    }
}
