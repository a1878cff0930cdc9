// Buttons drawn from cells of the strip pictures in the "bmp" folder: kwCBitmapButton draws its
// state's cell without an edge, and one class per strip layout knows the strip and where a
// glyph's cells lie.
#pragma once

#include <string>

#include "framework/controls.h"

// Where a strip button's cells lie. Rectangles are {left, top, right, bottom}, right and bottom
// exclusive; an empty rectangle (a glyph outside the layout) loads nothing.
struct kwCStripLayout {
    const char* file = nullptr;
    int width = 0, height = 0;  // the button's size
    w32::RECT normal{0, 0, 0, 0}, pressed{0, 0, 0, 0}, disabled{0, 0, 0, 0}, focus{0, 0, 0, 0};
    bool hasFocus = false;
};

enum class kwCStrip {
    ColorMark,
    Btn24x20,
    ComBtn,
    Btn28x20,
    Btn32x20,
    Btn48x16,
    Btn48x20,
    Btn68x20,
    Btn96x20,
    Btn100x26,
    Btn228x20,
    Btn272x20,
    PanelBtn20x20,
    PanelBtn32x20,
    PanelPairBtn,
    PanelBtn48x16,
    PanelBtn56x24,
    PanelBtn64x22,
    PanelBtn72x24,
    PanelBtn80x24,
    ToolBtn80x24,
    ToolBtn160x24,
    ChangeBtn,
    EditBtn72x24,
    ListWeapBtn,
    EditBtn,
    IncomeBtn,
    FillTroopBtn,
    EndBtn,
};

kwCStripLayout StripLayout(kwCStrip strip, int glyph);
// The terrain button's cell: kind 10 or below from "land32_base.bmp", buildings from
// "land32_build.bmp" in the row of their owner (0-7; others row 0).
kwCStripLayout LandLayout(int kind, int picture, int owner);

// What the buttons need of the game's data: the path of a strip in the "bmp" folder, and the
// kind and picture number of a terrain (false for an unknown index). Unset: the "bmp" folder of
// the working folder, and no terrain.
struct kwCButtonData {
    std::string (*stripPath)(const char* file) = nullptr;
    bool (*land)(int index, int* kind, int* picture) = nullptr;
};
void SetButtonData(const kwCButtonData& data);
std::string MakeStripPath(const char* file);

class kwCBitmapButton : public kwCImageButton {
public:
    // An owner-drawn tab-stop button whose window exists when the constructor returns.
    kwCBitmapButton(kwCWindow* parent, int id, int x, int y, int width, int height);
    // The same at the layout's size, with its cells loaded from its strip.
    kwCBitmapButton(kwCWindow* parent, int id, int x, int y, const kwCStripLayout& layout);
    ~kwCBitmapButton() override = default;

    // Background erasure repaints the last image; being shown drops queued mouse input.
    int OnMessage(kwCMessage* msg) override;
    // With a normal and a pressed image: the state's image at (0, 0), no key, edge or frame.
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

    kwCBitmap* GetLastImage() const { return IsOwnImage(lastImage) ? lastImage : nullptr; }

protected:
    void LoadStrip(const kwCStripLayout& layout);
    bool IsOwnImage(const kwCBitmap* image) const;

    kwCBitmap* lastImage = nullptr;
};

template <kwCStrip S>
class kwCStripButton : public kwCBitmapButton {
public:
    kwCStripButton(kwCWindow* parent, int glyph, int id, int x, int y)
        : kwCBitmapButton(parent, id, x, y, StripLayout(S, glyph)) {}
};

using kwCColorMarkBtn = kwCStripButton<kwCStrip::ColorMark>;
using kwCBtn24x20 = kwCStripButton<kwCStrip::Btn24x20>;
using kwCComBtn = kwCStripButton<kwCStrip::ComBtn>;
using kwCBtn28x20 = kwCStripButton<kwCStrip::Btn28x20>;
using kwCBtn32x20 = kwCStripButton<kwCStrip::Btn32x20>;
using kwCBtn48x16 = kwCStripButton<kwCStrip::Btn48x16>;
using kwCBtn48x20 = kwCStripButton<kwCStrip::Btn48x20>;
using kwCBtn68x20 = kwCStripButton<kwCStrip::Btn68x20>;
using kwCBtn96x20 = kwCStripButton<kwCStrip::Btn96x20>;
using kwCBtn100x26 = kwCStripButton<kwCStrip::Btn100x26>;
using kwCBtn228x20 = kwCStripButton<kwCStrip::Btn228x20>;
using kwCBtn272x20 = kwCStripButton<kwCStrip::Btn272x20>;
using kwCPanelBtn20x20 = kwCStripButton<kwCStrip::PanelBtn20x20>;
using kwCPanelBtn32x20 = kwCStripButton<kwCStrip::PanelBtn32x20>;
using kwCPanelPairBtn = kwCStripButton<kwCStrip::PanelPairBtn>;
using kwCPanelBtn48x16 = kwCStripButton<kwCStrip::PanelBtn48x16>;
using kwCPanelBtn56x24 = kwCStripButton<kwCStrip::PanelBtn56x24>;
using kwCPanelBtn64x22 = kwCStripButton<kwCStrip::PanelBtn64x22>;
using kwCPanelBtn72x24 = kwCStripButton<kwCStrip::PanelBtn72x24>;
using kwCPanelBtn80x24 = kwCStripButton<kwCStrip::PanelBtn80x24>;
using kwCToolBtn160x24 = kwCStripButton<kwCStrip::ToolBtn160x24>;
using kwCChangeBtn = kwCStripButton<kwCStrip::ChangeBtn>;
using kwCEditBtn72x24 = kwCStripButton<kwCStrip::EditBtn72x24>;
using kwCListWeapBtn = kwCStripButton<kwCStrip::ListWeapBtn>;
using kwCEditBtn = kwCStripButton<kwCStrip::EditBtn>;
using kwCIncomeBtn = kwCStripButton<kwCStrip::IncomeBtn>;  // the glyph is not used
using kwCFillTroopBtn = kwCStripButton<kwCStrip::FillTroopBtn>;
using kwCEndBtn = kwCStripButton<kwCStrip::EndBtn>;

// The tool window's buttons: pressedSeen is set whenever the button is drawn pressed; the tool
// window reads and clears it when it handles the button's command.
class kwCToolBtn80x24 : public kwCBitmapButton {
public:
    kwCToolBtn80x24(kwCWindow* parent, int glyph, int id, int x, int y)
        : kwCBitmapButton(parent, id, x, y, StripLayout(kwCStrip::ToolBtn80x24, glyph)) {}
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

    bool pressedSeen = false;
};

// A terrain picture of the terrain and building lists, created disabled.
class kwCLandBtn : public kwCBitmapButton {
public:
    kwCLandBtn(kwCWindow* parent, int id, int x, int y, int terrain, int owner);
};
