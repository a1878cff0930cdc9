#pragma once
// The small window over the map that lists the units of a hovered hex, one line per layer with
// the unit's type icon and name, drawn from a frame picture. The window is see-through where the
// frame is keyed, so it always shows the map as it is now under it, also after the map changed.
// The map window places it and asks it to show a hex; it hides itself on request.

#include <memory>

#include "framework/bitmap.h"
#include "framework/controls.h"

class BRPCGame;

namespace BRPCMsg {
constexpr uint32_t QuickShowHex = 1129;  // wParam column, lParam row
constexpr uint32_t QuickRefresh = 1130;  // wParam: hidden while it is recomposed
constexpr uint32_t QuickHide = 1131;
constexpr uint32_t QuickShow = 1132;
}  // namespace BRPCMsg

// Where the window goes for a hex at view position (px, py) with cells of `cell` pixels in a
// view of width x height: right of the hex, else left of it, else below it; false when it fits
// nowhere (the hex is then only remembered).
bool PlaceQuickTroop(int px, int py, int cell, int width, int height, int& x, int& y);

class BRPCQuickTroopWindow : public kwCControl {
public:
    BRPCQuickTroopWindow(kwCWindow* map, BRPCGame& game);
    ~BRPCQuickTroopWindow() override;

    int OnMessage(kwCMessage* msg) override;

    void ShowForHex(int col, int row);
    void Refresh();
    void Hide();
    void Compose();
    // The viewing country sees a unit on the hex.
    bool HasVisibleTroopAt(int col, int row) const;

    // The picture the window paints, keyed on black (left see-through); Compose draws it whole.
    kwCBitmap* Background() const { return background_.get(); }
    int ShownColumn() const { return col_; }
    int ShownRow() const { return row_; }

    static constexpr int kWidth = 226, kHeight = 96;

private:
    void Open();
    void Paint();

    BRPCGame& game_;
    std::unique_ptr<kwCBitmap> background_, frame_;
    int col_ = -1, row_ = -1;
};
