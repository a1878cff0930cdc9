/*
 * Paints a weapon's data at fixed pixel positions over a sheet background that is already in
 * place. The painters look the weapon up by index, draw nothing when it is out of range, and send
 * texts and picture cells to a BRPCSheetCanvas without changing the game. DrawWeaponSheet also
 * draws the weapon's picture, while the armament figures and the attack table are separate calls
 * for one arm set. BRPCSheetDCCanvas turns the canvas calls into GDI drawing.
 */
#include "windows/sheet_draw.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"

using namespace w32;
using namespace sheetcolour;

namespace {

constexpr int kCategoryPicture = 2;  // shared pictures of the game object
constexpr int kPanelPicture = 10;

std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void Put(BRPCSheetCanvas& c, int l, int t, int r, int b, const std::string& s, COLORREF colour = kWhite,
         bool centred = false) {
    c.Text(RECT{l, t, r, b}, s, colour, centred);
}

// An arm slot with this name is empty. The comparison is bounded by the field size, so a name that
// fills the field is not read past its end.
bool IsNoArm(const BRPCArm& a) { return std::strncmp(a.name, "なし", sizeof a.name) == 0; }

const BRPCWeapon* WeaponOf(const BRPCGame& g, int weapon) {
    if (weapon < 0 || weapon >= g.GetWeaponCount()) return nullptr;
    return &g.GetWeapon(weapon);
}

// The carried-class mark of a class mask: the first set bit counted from bit 7; -1 none.
int ClassMarkIndex(uint8_t mask) {
    // Mask 0x24 has bits 5 and 2 set; bit 5 is met first, at i = 2, so the result is 2.
    for (int i = 0; i < 8; ++i)
        if (mask & (0x80 >> i)) return i;
    return -1;
}

// The marks lie side by side, 48 pixels apart, so index 2 is cut at x = 348. An empty mask draws
// nothing.
void ClassMark(BRPCSheetCanvas& c, const kwCBitmap* panel, uint8_t mask, int x, int y) {
    const int i = ClassMarkIndex(mask);
    if (i >= 0) c.Cell(panel, 252 + 48 * i, 244, 48, 18, x, y, true);
}

const char* ClassWord(int targetClass) {
    switch (targetClass) {
        case 0:
            return "航空機";
        case 1:
            return "ヘリ";
        case 2:
            return "装甲硬";
        case 3:
            return "艦船";
        case 4:
            return "潜水艦";
        default:
            return "装甲軟";
    }
}

// A zone radius alone is not enough: some usable arm set must also be able to attack in that
// layer. The layer number k is passed to CanAttackClass as the class.
bool HasZocMark(const BRPCGame& g, const BRPCWeapon& w) {
    const BRPCWeaponType& type = g.GetWeaponType(w.weaponType);
    for (int k = 0; k < kLayerCount; ++k) {
        if (type.zocRadius[k] == 0) continue;
        for (int s = 0; s < kArmSetCount; ++s)
            if (w.IsArmSetUsable(s) && w.CanAttackClass(s, k)) return true;
    }
    return false;
}

}  // namespace

// The quarter is tested first because such values also pass the half test. Integer division rounds
// the limits down: with full 10, values up to 2 are red, 3 to 5 orange, and 6 or more normal.
COLORREF LowValueColour(int value, int full, COLORREF normal) {
    if (full <= 0) return normal;
    if (value <= full / 4) return kRed;
    if (value <= full / 2) return kOrange;
    return normal;
}

// Types 8 to 15 share one formula, so type 9 is cut at (328, 194). Type 11 is the exception: its
// cell lies elsewhere, and its place in that row, x = 440, holds type 17. On false, x and y are
// left unchanged.
bool MoveTypeMarkCell(int t, int& x, int& y) {
    if (t >= 0 && t <= 7) {
        x = 272 + 56 * t, y = 176;
    } else if ((t >= 8 && t <= 10) || (t >= 12 && t <= 15)) {
        x = 56 * t - 176, y = 194;
    } else if (t == 11) {
        x = 664, y = 230;
    } else if (t == 16) {
        x = 664, y = 212;
    } else if (t == 17) {
        x = 440, y = 194;
    } else {
        return false;
    }
    return true;
}

void DrawWeaponSheet(BRPCSheetCanvas& c, const BRPCGame& g, int weapon, int side) {
    const BRPCWeapon* wp = WeaponOf(g, weapon);
    if (!wp) return;
    const BRPCWeapon& w = *wp;
    const kwCBitmap* category = g.GetSharedBitmap(kCategoryPicture);
    const kwCBitmap* panel = g.GetSharedBitmap(kPanelPicture);

    // Row 0 is the neutral one and country n uses row n + 1, so country 3 is cut at y = 64.
    const int row = (side < 0 || side >= 8) ? 0 : side + 1;
    c.Cell(category, 16 * w.GetIconIndex(g.GetTransformWeapon(w)), 16 * row, 16, 16, 76, 14, false);
    // The marks of the panel-button picture are drawn on black, which stays transparent.
    Put(c, 96, 18, 288, 30, w.name);
    Put(c, 76, 38, 172, 50, g.GetWeaponType(w.weaponType).name);
    Put(c, 332, 18, 428, 30, ClassWord(w.GetTargetClass()));
    // The sheet shows ten times the stored price: 250 appears as 2500.
    Put(c, 392, 38, 428, 50, Format("%6d", w.price * 10));
    DrawWeaponPicture(c, g, weapon);
    Put(c, 80, 212, 92, 224, Format("%2d", w.machines));
    ClassMark(c, panel, w.carriedClass, 208, 206);
    int mx = 0, my = 0;
    if (MoveTypeMarkCell(w.moveType, mx, my)) c.Cell(panel, mx, my, 56, 18, 368, 206, true);

    // Gathered while the bay marks are drawn, because the ability marks below need to know whether
    // the weapon has a bay.
    bool anyBay = false;
    for (int k = 0; k < kCargoBayCount; ++k) {
        ClassMark(c, panel, w.cargoBay[k], 96 + 56 * k, 228);
        anyBay = anyBay || w.cargoBay[k] != 0;
    }
    const BRPCWeaponType& type = g.GetWeaponType(w.weaponType);
    for (int k = 0; k < kLayerCount; ++k) {
        Put(c, 112 + 64 * k, 256, 124 + 64 * k, 268, Format("%2d", w.searchRadius[k]));
        Put(c, 112 + 64 * k, 278, 124 + 64 * k, 290, Format("%2d", w.defence[k]));
        Put(c, 112 + 64 * k, 300, 124 + 64 * k, 312, Format("%2d", type.zocRadius[k]));
    }

    // Ability marks: 42 x 20 cells in two lines.
    const uint16_t f = w.flags;
    const bool mayDestroy = (f & (kWeaponWorksOnBridges | kWeaponWorksOnBuildings)) != 0;  // columns 14, 15
    const int wt = w.weaponType;
    struct Mark {
        bool on;
        int sx, sy, dx, dy;
    };
    // Each entry pairs a condition with a source cell and a fixed destination, ten to a line, so a
    // mark that is off leaves a gap and the others keep their places. The layer 2 entry has one
    // destination but two source cells, chosen by kWeaponHard.
    const Mark marks[] = {
        {(f & kWeaponDetectLayer6) != 0, 0, 224, 14, 336},
        {w.HasStrikeArm() || mayDestroy, 42, 224, 56, 336},
        {w.IsJammingType(), 84, 224, 98, 336},
        {w.HasEcmArm(), 126, 224, 140, 336},
        {HasZocMark(g, w), 168, 224, 182, 336},
        {anyBay, 210, 224, 224, 336},
        {(w.carriedClass & 0x80) != 0, 252, 224, 266, 336},
        {wt == 4, 294, 224, 308, 336},
        {w.layer == 2, (f & kWeaponHard) ? 336 : 378, 224, 350, 336},
        {(f & kWeaponMayOccupy) != 0, 420, 224, 392, 336},
        {mayDestroy, 462, 224, 14, 356},
        {w.missileWeapon != 0 && w.HasBallisticArm(), 504, 224, 56, 356},
        {w.transformTo != 0, 546, 224, 98, 356},
        {wt == 11 || wt == 36 || wt == 53 || w.HasSupplyArm(), 588, 224, 140, 356},
        {(f & kWeaponParatroops) != 0, 0, 244, 182, 356},
        {(f & kWeaponWorksOnBuildings) != 0, 42, 244, 224, 356},
        {(f & kWeaponWorksOnBuildings) != 0, 84, 244, 266, 356},
        {(f & kWeaponMayHide) != 0, 126, 244, 308, 356},
        {wt == 51, 168, 244, 350, 356},
        {w.moveType == 15 || w.moveType == 16, 210, 244, 392, 356},
    };
    for (const Mark& m : marks)
        if (m.on) c.Cell(panel, m.sx, m.sy, 42, 20, m.dx, m.dy, true);

    // Terrain movement costs in ascending terrain number; of equal numbers the last one wins.
    std::vector<std::pair<int, int>> order;  // (number, terrain)
    // Starts at 1, so land entry 0 gets no column.
    for (int i = 1; i < g.GetLandCount(); ++i) order.emplace_back(g.GetLand(i).number, i);
    // Each pass swaps the chosen entry into place, which also fixes the order of equal numbers.
    // Terrains 1, 2, 3 with numbers 3, 1, 1 come out as 3, 2, 1; a stable sort would give 2, 3, 1
    // and move costs to other columns.
    for (size_t i = 0; i < order.size(); ++i) {
        size_t pick = i;
        for (size_t j = i + 1; j < order.size(); ++j)
            if (order[j].first <= order[pick].first) pick = j;
        std::swap(order[i], order[pick]);
    }
    for (size_t v = 0; v < order.size(); ++v) {
        // A movement type outside the cost table counts as cost 0, which is shown as a dash.
        const int cost = w.moveType < kMoveTypeCount ? g.GetLand(order[v].second).moveCost[w.moveType] : 0;
        // 25 costs fit on a line: v = 27 is the third on the second line, at (48, 456).
        const int x = 14 + 17 * static_cast<int>(v % 25), y = 420 + 36 * static_cast<int>(v / 25);
        Put(c, x, y, x + 12, y + 12, cost == 0 ? std::string(" -") : Format("%2d", cost));
    }
}

// With a troop, ammunition, strength and fuel are drawn as two texts, the current value coloured
// by how low it is and then the full one. Without a troop a single text shows the full value.
void DrawArmamentFigures(BRPCSheetCanvas& c, const BRPCGame& g, int s, int weapon, const BRPCTroop* troop) {
    const BRPCWeapon* wp = WeaponOf(g, weapon);
    if (!wp || s < 0 || s >= kArmSetCount) return;
    const BRPCWeapon& w = *wp;
    const BRPCArmSet& set = w.armSets[s];
    for (int i = 0; i < kArmCount; ++i) {
        if (IsNoArm(w.arms[i])) continue;
        // The row follows the slot number, so an empty slot leaves a blank line.
        const int y = 314 + 16 * i;
        const int q = set.ammo[i];
        const COLORREF rowColour = q > 0 ? kWhite : kGrey;
        Put(c, 456, y, 648, y + 12, w.arms[i].name, rowColour);
        if (troop) {
            const int a = troop->ammo[i];
            Put(c, 668, y, 680, y + 12, Format("%2d", a),
                q > 0 ? LowValueColour(a, q, rowColour) : rowColour);
            Put(c, 680, y, 698, y + 12, Format("/%2d", q), rowColour);
        } else {
            Put(c, 668, y, 698, y + 12, Format("%4d", q), rowColour);
        }
    }
    // Strength is counted over the whole unit: 8 machines of strength 2 give 16, so a troop at 4
    // or less is shown in red.
    const int full = w.machines * w.machineStrength;
    if (troop) {
        Put(c, 524, 396, 536, 408, Format("%2d", troop->strength),
            LowValueColour(troop->strength, full, kWhite));
        Put(c, 536, 396, 554, 408, Format("/%2d", full));
    } else {
        Put(c, 524, 396, 554, 408, Format("%3d", full));
    }
    const int fuel = set.fuel;
    if (troop) {
        Put(c, 632, 396, 650, 408, Format("%3d", troop->fuel), LowValueColour(troop->fuel, fuel, kWhite));
        Put(c, 650, 396, 674, 408, Format("/%3d", fuel));
    } else {
        Put(c, 632, 396, 674, 408, Format("%4d", fuel));
    }
    Put(c, 532, 416, 544, 428, Format("%2d", set.move));
    // Zero fast movement or reduction leaves its box blank, unlike normal movement, which is drawn
    // even when it is 0.
    if (set.fastMove) Put(c, 668, 416, 680, 428, Format("%2d", set.fastMove));
    if (set.reduction) Put(c, 532, 436, 544, 448, Format("%2d", set.reduction));
}

void DrawAttackTable(BRPCSheetCanvas& c, const BRPCGame& g, int s, int weapon, const kwCBitmap* rows, int rx,
                     int ry, int shift) {
    const BRPCWeapon* wp = WeaponOf(g, weapon);
    if (!wp || s < 0 || s >= kArmSetCount) return;
    const BRPCWeapon& w = *wp;
    // Attack columns: aircraft, helicopter, hard, soft, ship, submarine, class-6 targets.
    static const int kColumnClass[7] = {0, 1, 2, 5, 3, 4, 6};
    for (int i = 0; i < kArmCount; ++i) {
        const BRPCArm& a = w.arms[i];
        if (IsNoArm(a)) continue;
        // b is the bottom of the text line and t its top. With shift 0, row 2 has its text from
        // 564 to 576 and its background strip from 562.
        const int b = 544 + shift + 16 * i, t = b - 12;
        const bool loaded = w.armSets[s].ammo[i] > 0;
        const COLORREF colour = loaded ? kWhite : kGrey;
        // Only an arm with ammunition in this set gets a strip. It must be drawn before the texts,
        // which would otherwise be covered.
        if (loaded) c.Cell(rows, rx, ry + 16 * i, 704, 16, 8, b - 14, false);
        Put(c, 16, t, 208, b, a.name, colour);
        Put(c, 220, t, 232, b, Format("%2d", a.hitPower), colour);
        for (int k = 0; k < 7; ++k)
            Put(c, 248 + 20 * k, t, 260 + 20 * k, b, Format("%2d", a.attack[kColumnClass[k]]), colour);
        // Folds seven target classes into five layers: classes 0 and 6 count for the first, 2 and
        // 5 for the third. An arm that only attacks class 5 shows its range in the third column
        // and dashes in the others.
        const bool reaches[kLayerCount] = {a.attack[0] > 0 || a.attack[6] > 0, a.attack[1] > 0,
                                           a.attack[2] > 0 || a.attack[5] > 0, a.attack[3] > 0,
                                           a.attack[4] > 0};
        for (int f = 0; f < kLayerCount; ++f)
            Put(c, 396 + 24 * f, t, 408 + 24 * f, b, reaches[f] ? Format("%2d", a.range) : std::string("--"),
                colour);
        const bool attack = (a.flags & 8) != 0, defence = (a.flags & 16) != 0;
        if (attack || defence)
            Put(c, 520, t, 532, b, attack && defence ? "全" : attack ? "攻" : "防", colour);
        // These bits are independent and each has its own column, so one row can show several of
        // them.
        if (a.flags & 64) Put(c, 532, t, 544, b, "Ｅ", colour);
        if (a.flags & 1) Put(c, 556, t, 568, b, "直", colour);
        if (a.flags & 2) Put(c, 568, t, 580, b, "間", colour);
        if (a.flags & 128) Put(c, 596, t, 608, b, "○", colour);
        if (a.flags & 4) Put(c, 624, t, 636, b, "○", colour);
        std::string strike = "--/--";
        // This compares the whole flag value, not one bit. Flags 2 with strike 5 gives "--/ 5",
        // but flags 3 with strike 5 gives " 5/--". A zero strike stays "--/--" unless flags is
        // exactly 2.
        if (a.flags == 2)
            strike = Format("--/%2d", a.strike);
        else if (a.strike > 0)
            strike = Format("%2d/--", a.strike);
        Put(c, 646, t, 676, b, strike, colour);
        Put(c, 684, t, 708, b, Format("%4d", a.weight), colour);
    }
}

void DrawWeaponPicture(BRPCSheetCanvas& c, const BRPCGame& g, int weapon) {
    const BRPCWeapon* w = WeaponOf(g, weapon);
    if (!w) return;
    const std::string path = g.DataPath(Format("%03d.bmp", w->picture).c_str(), 3);
    try {
        kwCBitmap picture;
        picture.LoadFile(path.c_str());
        int size[2];
        picture.GetSize(size);
        // Centres the picture in a 360 x 160 box whose corner is (44, 52); a 320 x 120 picture
        // lands at (64, 72).
        if (size[0] > 0 && size[1] > 0)
            c.Picture(picture, (360 - size[0]) / 2 + 44, (160 - size[1]) / 2 + 52);
    } catch (kwCError* e) {
        delete e;  // a missing or unreadable picture leaves the box empty
    }
}

BRPCSheetDCCanvas::~BRPCSheetDCCanvas() { SetTextColor(dc, kWhite); }

void BRPCSheetDCCanvas::Text(const RECT& r, const std::string& text, COLORREF colour, bool centred) {
    SetTextColor(dc, colour);
    // DrawTextA takes a writable rectangle, hence the copy. DT_NOPREFIX keeps an ampersand in a
    // name from being read as an underline mark.
    RECT box = r;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_NOPREFIX | DT_SINGLELINE | (centred ? DT_CENTER : DT_LEFT) | DT_TOP);
}

void BRPCSheetDCCanvas::Cell(const kwCBitmap* picture, int sx, int sy, int w, int h, int dx, int dy,
                             bool keyed) {
    // A missing or unloaded picture skips the cell, and the rest of the sheet is still drawn.
    if (!picture || !picture->GetHandle()) return;
    kwCDC target(dc);
    const RECT src{sx, sy, sx + w, sy + h};
    if (keyed)
        target.DrawBitmapTransparent(dx, dy, picture->GetHandle(), src, PALETTERGB(0, 0, 0));
    else
        target.DrawBitmap(dx, dy, picture->GetHandle(), src);
}

void BRPCSheetDCCanvas::Picture(const kwCBitmap& picture, int dx, int dy) {
    int size[2];
    picture.GetSize(size);
    kwCDC target(dc);
    target.DrawBitmapTransparent(dx, dy, picture.GetHandle(), RECT{0, 0, size[0], size[1]},
                                 PALETTERGB(0, 0, 0));
}
