/*
 * Works out where a button's state cells lie in a strip picture and runs the owner-drawn buttons
 * that show them. StripLayout or LandLayout turns a number into rectangles, the constructor
 * creates the window at that size, and LoadStrip has the base class cut the cells into separate
 * bitmaps. Painting then picks one by state and remembers it in lastImage for the next background
 * erase. The buttons share g_data, so SetButtonData has to run before buttons that depend on it
 * are built. A number outside a layout yields empty cells and a button that draws nothing.
 */
#include "framework/bitmapbutton.h"

#include "framework/bitmap.h"
#include "framework/dc.h"

using namespace w32;

namespace {

// Glyph numbers come from master data; beyond this no strip has cells (and the cell
// arithmetic stays far from overflow).
constexpr int kMaxGlyph = 4096;
// A high byte of 2 is how the PALETTERGB macro marks a colour to be matched in the logical
// palette.
constexpr COLORREF kPaletteBlack = 0x02000000;

// Read while a button is being built; a later change does not reach cells already loaded.
kwCButtonData g_data;

// A strip whose glyph g has its cells at x = xBase + xStep * g, every cell the button's size.
struct RegularStrip {
    kwCStrip strip;
    const char* file;
    int width, height, xBase, xStep;
    int normalTop, pressedTop, disabledTop, focusTop;  // focusTop -1: no focus cell
};

// Equal tops mean that states share a cell. For PanelBtn20x20, glyph 2 has x = 480 + 20 * 2 = 520,
// so its normal cell is {520, 72, 540, 92}, with pressed at top 112 and disabled at top 92.
constexpr RegularStrip kRegular[] = {
    {kwCStrip::ColorMark, "cmark18_14.bmp", 18, 14, 0, 18, 14, 0, 0, -1},
    {kwCStrip::Btn24x20, "btn24x20.bmp", 24, 20, 0, 24, 0, 20, 20, -1},
    {kwCStrip::ComBtn, "com_btn.bmp", 22, 22, 0, 22, 0, 22, 44, -1},
    {kwCStrip::Btn28x20, "btn28x20.bmp", 28, 20, 0, 28, 0, 20, 20, -1},
    {kwCStrip::Btn32x20, "btn32x20.bmp", 32, 20, 0, 32, 0, 20, 20, -1},
    {kwCStrip::Btn48x16, "btn48x16.bmp", 48, 16, 0, 48, 0, 16, 32, -1},
    {kwCStrip::Btn48x20, "btn48x20.bmp", 48, 20, 0, 48, 0, 20, 40, -1},
    {kwCStrip::Btn68x20, "btn68x20.bmp", 68, 20, 0, 68, 0, 20, 20, -1},
    {kwCStrip::Btn96x20, "btn96x20.bmp", 96, 20, 0, 96, 0, 20, 20, -1},
    {kwCStrip::Btn100x26, "btn100x26.bmp", 100, 26, 0, 100, 0, 26, 52, 78},
    {kwCStrip::Btn228x20, "btn228x20.bmp", 228, 20, 0, 228, 0, 20, 20, -1},
    {kwCStrip::Btn272x20, "btn272x20.bmp", 272, 20, 0, 272, 0, 20, 20, -1},
    {kwCStrip::PanelBtn20x20, "panel_btn.bmp", 20, 20, 480, 20, 72, 112, 92, -1},
    {kwCStrip::PanelBtn32x20, "panel_btn.bmp", 32, 20, 192, 32, 0, 20, 0, -1},
    {kwCStrip::PanelBtn48x16, "panel_btn.bmp", 48, 16, 392, 48, 264, 280, 280, -1},
    {kwCStrip::PanelBtn56x24, "panel_btn.bmp", 56, 24, 216, 56, 176, 200, 200, -1},
    {kwCStrip::PanelBtn64x22, "panel_btn.bmp", 64, 22, 0, 64, 0, 22, 0, -1},
    {kwCStrip::PanelBtn72x24, "panel_btn.bmp", 72, 24, 0, 72, 176, 200, 200, -1},
    {kwCStrip::PanelBtn80x24, "panel_btn.bmp", 80, 24, 320, 80, 72, 96, 120, -1},
    {kwCStrip::ToolBtn80x24, "tool_btn.bmp", 80, 24, 0, 80, 0, 24, 48, -1},
    {kwCStrip::ToolBtn160x24, "tool_btn.bmp", 160, 24, 960, 160, 0, 24, 48, -1},
    {kwCStrip::ChangeBtn, "change_btn.bmp", 144, 40, 0, 144, 480, 520, 520, -1},
    {kwCStrip::IncomeBtn, "income.bmp", 112, 32, 264, 0, 0, 32, 32, -1},
    {kwCStrip::FillTroopBtn, "filltroop.bmp", 104, 28, 0, 104, 144, 172, 200, -1},
    {kwCStrip::EndBtn, "end_btn.bmp", 88, 32, 0, 88, 0, 32, 64, -1},
};

RECT Cell(int x, int top, int width, int height) { return RECT{x, top, x + width, top + height}; }

// The three state cells at one x (pressed may lie elsewhere) with the given tops.
kwCStripLayout Cells(const char* file, int width, int height, int x, int normalTop, int pressedX,
                     int pressedTop, int disabledTop) {
    // The focus fields keep their defaults, so a layout has no focus cell unless the caller adds
    // one.
    kwCStripLayout layout;
    layout.file = file;
    layout.width = width;
    layout.height = height;
    layout.normal = Cell(x, normalTop, width, height);
    layout.pressed = Cell(pressedX, pressedTop, width, height);
    layout.disabled = Cell(x, disabledTop, width, height);
    return layout;
}

kwCStripLayout Regular(const RegularStrip& s, int g) {
    int x = s.xBase + s.xStep * g;
    kwCStripLayout layout = Cells(s.file, s.width, s.height, x, s.normalTop, x, s.pressedTop, s.disabledTop);
    if (s.focusTop >= 0) {
        layout.hasFocus = true;
        layout.focus = Cell(x, s.focusTop, s.width, s.height);
    }
    return layout;
}

kwCStripLayout PanelPair(int g) {
    // Glyphs run in pairs, two to a row, with the pressed pictures 64 pixels to the right. Glyph 3
    // gives column 32 and row 36: normal at x 592, pressed at x 656. Disabled reuses the normal
    // cell.
    int column = 32 * (g % 2), row = 16 + 20 * (g / 2);
    return Cells("panel_btn.bmp", 32, 20, 560 + column, row, 624 + column, row, row);
}

kwCStripLayout EditBtn72x24(int g) {
    // Three glyphs to a row, each a stack of three 24-pixel cells. Glyph 4 has x = 496 and tops
    // 72, 96 and 120.
    int x = 424 + 72 * (g % 3), row = 72 * (g / 3);
    return Cells("edit_btn.bmp", 72, 24, x, row, x, row + 24, row + 48);
}

kwCStripLayout ListWeap(int g) {
    static constexpr int kWidth[] = {120, 200, 40, 48, 64};
    static constexpr int kX[] = {0, 120, 320, 360, 408};
    kwCStripLayout layout;
    layout.file = "list_weap.bmp";
    layout.height = 24;
    // The cells differ in width, so past the last one there is no width to give; it stays 0 and
    // the rectangles stay empty.
    if (g > 4) return layout;
    return Cells(layout.file, kWidth[g], 24, kX[g], 0, kX[g], 24, 24);
}

kwCStripLayout EditBtn(int g) {
    static constexpr int kWidth[] = {118, 200, 118, 200, 44, 30};
    static constexpr int kX[] = {0, 118, 0, 118, 318, 362};
    static constexpr int kY[] = {64, 64, 104, 104, 104, 104};
    const char* file = "edit_btn.bmp";
    // Three groups share the picture: 0-4 are 64 wide in the top rows, 5-9 are 96 wide from y 180,
    // and 10-15 have irregular places held in the tables. Subtracting 480 puts glyph 5 back at x
    // 0.
    if (g <= 4) return Cells(file, 64, 32, 64 * g, 0, 64 * g, 32, 32);
    if (g <= 9) return Cells(file, 96, 32, 96 * g - 480, 180, 96 * g - 480, 212, 244);
    if (g <= 15) {
        int i = g - 10;
        // Pressed and disabled share the cell 20 pixels below the normal one.
        return Cells(file, kWidth[i], 20, kX[i], kY[i], kX[i], kY[i] + 20, kY[i] + 20);
    }
    kwCStripLayout layout;
    layout.file = file;
    return layout;
}

}  // namespace

kwCStripLayout StripLayout(kwCStrip strip, int glyph) {
    for (const RegularStrip& s : kRegular) {
        if (s.strip != strip) continue;
        // IncomeBtn is exempt because its place does not depend on the glyph. For the others a bad
        // glyph keeps the button's size but leaves the rectangles empty, which the cell loader
        // refuses.
        if (strip != kwCStrip::IncomeBtn && (glyph < 0 || glyph > kMaxGlyph)) {
            kwCStripLayout layout;
            layout.file = s.file;
            layout.width = s.width;
            layout.height = s.height;
            return layout;
        }
        return Regular(s, strip == kwCStrip::IncomeBtn ? 0 : glyph);
    }
    // A negative glyph would pass the upper-bound tests in ListWeap and EditBtn and index their
    // tables or yield negative positions, so it is moved to 4097 instead.
    if (glyph < 0 || glyph > kMaxGlyph) glyph = kMaxGlyph + 1;  // outside every layout below
    switch (strip) {
        case kwCStrip::PanelPairBtn:
            return glyph > kMaxGlyph ? kwCStripLayout{"panel_btn.bmp", 32, 20} : PanelPair(glyph);
        case kwCStrip::EditBtn72x24:
            return glyph > kMaxGlyph ? kwCStripLayout{"edit_btn.bmp", 72, 24} : EditBtn72x24(glyph);
        case kwCStrip::ListWeapBtn:
            return ListWeap(glyph);
        case kwCStrip::EditBtn:
            return EditBtn(glyph);
        default:
            return kwCStripLayout{};
    }
}

kwCStripLayout LandLayout(int kind, int picture, int owner) {
    bool building = kind >= 11;
    // Row 0 is the ownerless picture and owner n uses row n + 1: a building with picture 3 and
    // owner 2 is cut at x 96, top 96.
    int top = building && owner >= 0 && owner < 8 ? (owner + 1) * 32 : 0;
    const char* file = building ? "land32_build.bmp" : "land32_base.bmp";
    if (picture < 0 || picture > kMaxGlyph) return kwCStripLayout{file, 32, 32};
    // The states share one cell, so the picture looks the same when the button is disabled.
    return Cells(file, 32, 32, picture * 32, top, picture * 32, top, top);
}

void SetButtonData(const kwCButtonData& data) { g_data = data; }

std::string MakeStripPath(const char* file) {
    if (g_data.stripPath) return g_data.stripPath(file);
    // A relative path, so it depends on the current directory at the time of loading.
    return std::string("bmp\\") + file;
}

kwCBitmapButton::kwCBitmapButton(kwCWindow* parentWindow, int id, int px, int py, int w, int h)
    : kwCImageButton(parentWindow, id, BS_OWNERDRAW | WS_TABSTOP) {
    style &= ~WS_BORDER;
    // The last two values are width and height, not right and bottom; CreateWithText reads them
    // that way. The cell rectangles of a layout do use right and bottom.
    CreateAt(RECT{px, py, w, h});
}

kwCBitmapButton::kwCBitmapButton(kwCWindow* parentWindow, int id, int px, int py,
                                 const kwCStripLayout& layout)
    : kwCBitmapButton(parentWindow, id, px, py, layout.width, layout.height) {
    LoadStrip(layout);
}

void kwCBitmapButton::LoadStrip(const kwCStripLayout& layout) {
    if (!layout.file) return;
    std::string path = MakeStripPath(layout.file);
    SetStateBitmaps(path.c_str(), layout.normal, layout.pressed, layout.disabled);
    // Comes second because both calls set sourceRect; the cells are of equal size, so the value
    // stays the same.
    if (layout.hasFocus) SetFocusBitmap(path.c_str(), layout.focus);
}

bool kwCBitmapButton::IsOwnImage(const kwCBitmap* image) const {
    // Compares addresses without following the pointer, since lastImage may name a bitmap that a
    // newly loaded one has replaced and deleted.
    return image &&
           (image == normalImage || image == pressedImage || image == disabledImage || image == focusImage);
}

int kwCBitmapButton::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_ERASEBKGND && IsOwnImage(lastImage)) {
        RECT update;
        // With nothing to update the message is left unhandled.
        if (!GetUpdateRect(hwnd, &update, FALSE)) return 0;
        // Putting the old picture where the background would go avoids a flash of plain colour
        // between erase and paint.
        DrawImage(reinterpret_cast<HDC>(msg->wParam), lastImage, 0, 0, false);
        // The owner-draw paint then draws the current state over it.
        InvalidateRect(hwnd, &update, FALSE);
        // Tells Windows that the background is already erased.
        msg->result = 1;
        return 1;
    }
    if (msg->msg == WM_SHOWWINDOW && msg->wParam == 1) {
        MSG queued;
        // The null window takes in the windows of the whole thread, so clicks queued before the
        // button appeared do not land on it, nor on its neighbours.
        while (PeekMessageA(&queued, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        }
    }
    return kwCImageButton::OnMessage(msg);
}

bool kwCBitmapButton::OnDrawItem(DRAWITEMSTRUCT* item) {
    // PickStateImage may return the pressed image without checking it, so both must exist. True is
    // returned even when nothing is drawn, and lastImage then keeps its value.
    if (!normalImage || !pressedImage) return true;
    kwCBitmap* image = PickStateImage(item->itemState);
    DrawImage(item->hDC, image, 0, 0, false);
    lastImage = image;
    return true;
}

bool kwCToolBtn80x24::OnDrawItem(DRAWITEMSTRUCT* item) {
    // Only ODS_SELECTED counts; a button shown pressed because of latched leaves the flag alone.
    // The flag stays set after release, so a quick press is not missed.
    if (item->itemState & ODS_SELECTED) pressedSeen = true;
    return kwCBitmapButton::OnDrawItem(item);
}

kwCLandBtn::kwCLandBtn(kwCWindow* parentWindow, int id, int px, int py, int terrain, int owner)
    : kwCBitmapButton(parentWindow, id, px, py, 32, 32) {
    SetColorKey(kPaletteBlack);
    int kind = 0, picture = 0;
    // Without a land callback, or for a terrain it does not know, the button exists but has no
    // pictures.
    if (g_data.land && g_data.land(terrain, &kind, &picture)) LoadStrip(LandLayout(kind, picture, owner));
    EnableWindow(hwnd, FALSE);
}
