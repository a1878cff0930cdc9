#pragma once
// The weapon data sheet: the main sheet of a weapon, the armament figures of one arm
// set (with a troop's current values against the set's full ones), the attack table of one arm
// set and the weapon picture. The painters draw through a canvas, so the figures a sheet shows
// can be read back without pixels; BRPCSheetDCCanvas puts them on a device context.

#include <string>

#include "w32/w32.h"

class BRPCGame;
class kwCBitmap;
struct BRPCTroop;

namespace sheetcolour {
constexpr w32::COLORREF kWhite = 0x02FFFFFF;  // palette-relative RGB(255, 255, 255)
constexpr w32::COLORREF kRed = 0x020000FF;
constexpr w32::COLORREF kOrange = 0x0240A0FF;
constexpr w32::COLORREF kGrey = 0x02A0A0A0;
constexpr w32::COLORREF kBlack = 0x02000000;
}  // namespace sheetcolour

// Where the painters draw. Rectangles are {left, top, right, bottom} in sheet pixels.
class BRPCSheetCanvas {
public:
    virtual ~BRPCSheetCanvas() = default;
    // A single-line text, left- and top-aligned (or centred) in the rectangle.
    virtual void Text(const w32::RECT& r, const std::string& text, w32::COLORREF colour, bool centred) = 0;
    // The w x h cell at (sx, sy) of the picture (null: the picture is missing) to (dx, dy).
    virtual void Cell(const kwCBitmap* picture, int sx, int sy, int w, int h, int dx, int dy, bool keyed) = 0;
    // A whole picture drawn colour-keyed on black at (dx, dy).
    virtual void Picture(const kwCBitmap& picture, int dx, int dy) = 0;
};

// Draws on a device context that already holds the sheet picture, font and transparent mode.
class BRPCSheetDCCanvas : public BRPCSheetCanvas {
public:
    explicit BRPCSheetDCCanvas(w32::HDC dc) : dc(dc) {}
    ~BRPCSheetDCCanvas() override;  // leaves the text colour white
    void Text(const w32::RECT& r, const std::string& text, w32::COLORREF colour, bool centred) override;
    void Cell(const kwCBitmap* picture, int sx, int sy, int w, int h, int dx, int dy, bool keyed) override;
    void Picture(const kwCBitmap& picture, int dx, int dy) override;

private:
    w32::HDC dc;
};

// side: the country 0-7 whose colour row the icon takes; -1 or 8 the neutral row.
void DrawWeaponSheet(BRPCSheetCanvas& c, const BRPCGame& g, int weapon, int side);
// troop: null for the set's own figures.
void DrawArmamentFigures(BRPCSheetCanvas& c, const BRPCGame& g, int armSet, int weapon,
                         const BRPCTroop* troop);
// rows: five 704 x 16 row backgrounds stacked from (rowX, rowY); shift moves the table down.
void DrawAttackTable(BRPCSheetCanvas& c, const BRPCGame& g, int armSet, int weapon, const kwCBitmap* rows,
                     int rowX, int rowY, int shift);
void DrawWeaponPicture(BRPCSheetCanvas& c, const BRPCGame& g, int weapon);

// Red at a quarter or less of full, orange at half or less, otherwise normal (full 0: normal).
w32::COLORREF LowValueColour(int value, int full, w32::COLORREF normal);
// The panel-button cell (left, top) of a movement type's 56 x 18 mark; false outside 0-17.
bool MoveTypeMarkCell(int moveType, int& x, int& y);
