/*
 * Supplies the picture popups and information windows with bitmap loading, cutting and drawing,
 * with window sizing and placement, and with shared message answers. A picture goes from disk
 * through LoadInfoPicture into a window's own bitmap, can be altered through a BRPCPictureCanvas,
 * and reaches the screen in PaintFromPicture. Failure travels along this path as null: a picture
 * that could not be read or cut makes the later steps do nothing and leaves painting to the
 * default handling. BRPCPictureDialog builds on the same painting and adds the modal end.
 */
#include "windows/infoart.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "framework/dc.h"
#include "framework/error.h"
#include "framework/font.h"
#include "game/game.h"
#include "game/textreader.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/dialog.h"
#include "w32/wm/wm.h"

using namespace w32;

// The templates hold no controls and a nominal 10 x 10 size, so a dialog built on them has to size
// itself and create its controls in code.
void RegisterPopupTemplates() {
    DialogTemplate popup = EmptyTemplate(WS_POPUP);
    popup.cx = popup.cy = 10;
    RegisterDialogTemplate(kPopupTemplate, popup);
    RegisterDialogTemplate(kAttackArmsTemplate, popup);
    DialogTemplate framed = EmptyTemplate(kFramedDialogStyle, "合流");  // the dialogs set their own title
    framed.cx = framed.cy = 10;
    RegisterDialogTemplate(kMergeTemplate, framed);
}

DialogTemplate EmptyTemplate(DWORD style, const char* caption, DWORD exStyle) {
    DialogTemplate t;
    t.style = style;
    t.exStyle = exStyle;
    t.caption = caption;
    return t;
}

// The position in kGameFonts is also the index given to GetFont, so the two must keep the same
// order. An unknown pair of height and weight gives null, which MakeChildControl takes as no font
// to set.
HFONT GameFont(const BRPCGame* game, int height, int weight) {
    if (!game) return nullptr;
    for (int i = 0; i < kGameFontCount; ++i)
        if (kGameFonts[i].height == height && kGameFonts[i].weight == weight) {
            kwCFont* f = game->GetFont(i);
            return f ? f->GetHandle() : nullptr;
        }
    return nullptr;
}

HWND MakeChildControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                      int width, int height, HFONT font) {
    // For a child window the menu parameter carries the control id. WS_CHILD and WS_VISIBLE are
    // added here, so callers pass just the remaining style bits.
    HWND h =
        CreateWindowExA(0, className, text ? text : "", style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return h;
}

namespace {

std::string PicturePath(const BRPCGame& game, const char* name) {
    std::string path;
    MakeDataPath(path, game.GetProgramFolder(), name, 2);
    return path;
}

// A new colour picture of the screen's kind.
std::unique_ptr<kwCBitmap> NewPicture(int w, int h) {
    auto bitmap = std::make_unique<kwCBitmap>();
    // The screen DC is borrowed and has to go back through ReleaseDC, whether or not a bitmap came
    // out of Create.
    HDC screen = GetDC(nullptr);
    bitmap->Create(screen, w, h);
    if (screen) ReleaseDC(nullptr, screen);
    if (!bitmap->GetHandle()) return nullptr;
    return bitmap;
}

}  // namespace

std::unique_ptr<kwCBitmap> LoadInfoPicture(const BRPCGame& game, const char* name) {
    auto bitmap = std::make_unique<kwCBitmap>();
    try {
        bitmap->LoadFile(PicturePath(game, name).c_str());
    } catch (kwCError* error) {
        // The error is thrown by pointer, so the handler has to delete it.
        delete error;
        return nullptr;
    }
    if (!bitmap->GetHandle()) return nullptr;
    return bitmap;
}

std::unique_ptr<kwCBitmap> LoadInfoPictureReporting(const BRPCGame& game, const char* name) {
    auto bitmap = std::make_unique<kwCBitmap>();
    try {
        bitmap->LoadFile(PicturePath(game, name).c_str());
    } catch (kwCError* error) {
        error->Show(nullptr, nullptr);
        delete error;
        return nullptr;
    }
    return bitmap;
}

std::unique_ptr<kwCBitmap> LoadInfoPicture(const BRPCGame& game, const char* name, const RECT& rect) {
    // Reads the whole file and drops it after the cut; a failed load arrives in CutInfoPicture as
    // null and comes back as null. For several cells of one sheet it is cheaper to load once and
    // cut each cell from that.
    auto whole = LoadInfoPicture(game, name);
    return CutInfoPicture(whole.get(), rect);
}

std::unique_ptr<kwCBitmap> CutInfoPicture(const kwCBitmap* whole, const RECT& rect) {
    if (!CellInside(whole, rect)) return nullptr;
    auto part = NewPicture(rect.right - rect.left, rect.bottom - rect.top);
    if (!part) return nullptr;
    part->DrawBitmap(0, 0, whole->GetHandle(), rect);
    return part;
}

std::unique_ptr<kwCBitmap> CopyInfoPicture(const kwCBitmap* source) {
    if (!source || !source->GetHandle()) return nullptr;
    int size[2];
    source->GetSize(size);
    auto copy = NewPicture(size[0], size[1]);
    if (!copy) return nullptr;
    copy->DrawBitmap(0, 0, source->GetHandle(), RECT{0, 0, size[0], size[1]});
    return copy;
}

// Below 100, each country owns four columns of 16 pictures. Picture 35 of country 2 lies in column
// 35 / 16 + 8 = 10 and row 3, so its cell starts at (320, 96). Picture 103 is a civilian one and
// starts at (96, 0), whatever the country.
BRPCUnitCell UnitPictureCell(int picture, int country) {
    if (picture >= 100) {
        const int x = (picture - 100) * 32;
        return {true, RECT{x, 0, x + 32, 32}};
    }
    const int x = (picture / 16 + 4 * country) * 32;
    const int y = (picture % 16) * 32;
    return {false, RECT{x, y, x + 32, y + 32}};
}

bool CellInside(const kwCBitmap* bitmap, const RECT& r) {
    if (!bitmap || !bitmap->GetHandle()) return false;
    int size[2];
    bitmap->GetSize(size);
    // Right and bottom are exclusive, so they may equal the bitmap's size. Empty and reversed
    // rectangles are refused.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= size[0] &&
           r.bottom <= size[1];
}

// GDI lets a bitmap be selected into one DC at a time, so two canvases on the same picture must
// not overlap in time. If any step fails dc_ stays null and the drawing methods return at once.
BRPCPictureCanvas::BRPCPictureCanvas(kwCBitmap* target) : target_(target) {
    if (!target_ || !target_->GetHandle()) return;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return;
    previous_ = SelectObject(dc_, target_->GetHandle());
    SetBkMode(dc_, TRANSPARENT);
}

BRPCPictureCanvas::~BRPCPictureCanvas() {
    if (!dc_) return;
    // The picture must be deselected before the DC goes, or it could not be selected anywhere else
    // afterwards.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
}

// The check covers the source cell; whatever hangs over the edge of the target is clipped by GDI.
void BRPCPictureCanvas::Copy(int x, int y, const kwCBitmap* source, const RECT& cell) {
    if (!dc_ || !CellInside(source, cell)) return;
    kwCDC dc(dc_);
    dc.DrawBitmap(x, y, source->GetHandle(), cell);
}

void BRPCPictureCanvas::CopyKeyed(int x, int y, const kwCBitmap* source, const RECT& cell) {
    if (!dc_ || !CellInside(source, cell)) return;
    kwCDC dc(dc_);
    dc.DrawBitmapTransparent(x, y, source->GetHandle(), cell, RGB(0, 0, 0));
}

void BRPCPictureCanvas::Text(const std::string& text, const RECT& rect, kwCFont* font, COLORREF colour,
                             UINT flags) {
    if (!dc_) return;
    // oldFont stays null when no font was given, and the text then uses whatever font the DC
    // holds.
    HGDIOBJ oldFont = font && font->GetHandle() ? SelectObject(dc_, font->GetHandle()) : nullptr;
    SetTextColor(dc_, colour);
    RECT r = rect;
    DrawTextA(dc_, text.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | flags);
    if (oldFont) SelectObject(dc_, oldFont);
}

COLORREF PicturePixel(const kwCBitmap* picture, int x, int y) {
    // Opens a canvas of its own, so the picture must not be under another canvas at this moment.
    BRPCPictureCanvas canvas(const_cast<kwCBitmap*>(picture));  // only read
    return canvas.Ok() ? GetPixel(canvas.Dc(), x, y) : CLR_INVALID;
}

void DrawUnitPicture(BRPCPictureCanvas& canvas, const BRPCGame& game, const BRPCWeapon& weapon, int country,
                     int x, int y) {
    // An icon number or country that leads outside the sheet draws nothing, because CopyKeyed
    // checks the cell.
    const BRPCUnitCell cell = UnitPictureCell(weapon.icon, country);
    canvas.CopyKeyed(x, y, game.GetSharedBitmap(cell.civilian ? kShareMinkan32 : kShareUnit32), cell.rect);
}

void DrawMachineIcons(BRPCPictureCanvas& canvas, const BRPCGame& game, const BRPCWeapon& weapon, int row,
                      int x, int y, int step, int n) {
    const int k = weapon.GetIconIndex(nullptr);
    // Icons are 16 x 16, with the weapon's index as column: index 3 in row 2 is the cell from (48,
    // 32) to (64, 48).
    const RECT cell{16 * k, 16 * row, 16 * k + 16, 16 * row + 16};
    for (int i = 0; i < n; ++i) canvas.Copy(x + step * i, y, game.GetSharedBitmap(kShareCategory), cell);
}

std::string FormatSJ(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer results are cut to 255 bytes plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void WindowSizeForClient(HWND hwnd, int w, int h, int& outW, int& outH) {
    RECT r{0, 0, w, h};
    // The styles are read from the live window, so they must be final before this call. FALSE
    // stands for no menu bar, and scroll bars are not counted.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    outW = r.right - r.left;
    outH = r.bottom - r.top;
}

bool CentreOnClient(HWND owner, int w, int h, int& x, int& y) {
    if (!owner) return false;
    RECT client{};
    GetClientRect(owner, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its size. For a client 640 wide
    // and w = 200 the offset is 220; a window wider than the client gets a negative offset and
    // overhangs both sides equally.
    POINT p{(client.right - w) / 2, (client.bottom - h) / 2};
    ClientToScreen(owner, &p);
    x = p.x;
    y = p.y;
    return true;
}

void CentreOnOwner(kwCWindow& window, HWND owner, int w, int h) {
    int x = 0, y = 0;
    // A hidden or minimised owner has no useful client area on screen, so the work area is used
    // for it as well.
    if (owner && IsWindow(owner) && IsWindowVisible(owner) && !IsIconic(owner)) {
        CentreOnClient(owner, w, h, x, y);
    } else {
        RECT area{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        x = area.left + (area.right - area.left - w) / 2;
        y = area.top + (area.bottom - area.top - h) / 2;
    }
    window.MoveInWorkArea(x, y, w, h, true, 1);
}

void SnapSizingToRows(RECT* r, WPARAM edge, int fixed, int step) {
    // With fixed 50, step 18 and a dragged height of 100, two rows fit and the height becomes 86.
    // A height below fixed gives zero rows.
    const int rows = std::max((r->bottom - r->top - fixed) / step, 0);
    const int h = fixed + step * rows;
    // The edge under the mouse is the one that moves; correcting the opposite one would make the
    // window creep while it is dragged.
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        r->top = r->bottom - h;
    else
        r->bottom = r->top + h;
}

void SnapSizingToColumns(RECT* r, WPARAM edge, int fixed, int step) {
    const int cols = std::max((r->right - r->left - fixed) / step, 0);
    const int w = fixed + step * cols;
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        r->left = r->right - w;
    else
        r->right = r->left + w;
}

// Other messages return false. An erase without an update rectangle draws nothing but still counts
// as answered, so the class brush does not flash over the picture.
bool PaintFromPicture(kwCWindow& window, kwCMessage* msg, const kwCBitmap* picture, bool keepInvalid) {
    if (!picture || !picture->GetHandle()) return false;
    const HWND hwnd = window.GetHandle();
    if (msg->msg == WM_PAINT) {
        kwCPaintDC dc(hwnd);
        int size[2] = {0, 0};
        picture->GetSize(size);
        dc.DrawBitmap(0, 0, picture->GetHandle(), RECT{0, 0, size[0], size[1]});
        msg->result = 0;
        return true;
    }
    if (msg->msg != WM_ERASEBKGND) return false;
    RECT update{};
    if (GetUpdateRect(hwnd, &update, FALSE)) {
        // The picture lies at (0, 0), so the update rectangle serves both as source cell and as
        // destination.
        kwCDC(reinterpret_cast<HDC>(msg->wParam))
            .DrawBitmap(update.left, update.top, picture->GetHandle(), update);
        if (keepInvalid) InvalidateRect(hwnd, &update, FALSE);
    }
    msg->result = 1;
    return true;
}

// The return value tells whether the message was handled, while *answer is what the window
// procedure passes on; WM_DESTROY and WM_MOVING are handled yet answer 0. Closing just posts
// closeMessage, so the main window decides when the window goes.
bool AnswerInfoWindowMessage(kwCWindow& window, kwCMessage* msg, const kwCBitmap* picture,
                             const char* placementName, HWND main, UINT closeMessage, int* answer) {
    const HWND hwnd = window.GetHandle();
    if (PaintFromPicture(window, msg, picture, true)) {
        *answer = 1;
        return true;
    }
    switch (msg->msg) {
        case WM_DESTROY:
            window.SavePlacement(placementName);
            *answer = 0;
            return true;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            if (main) PostMessageA(main, closeMessage, 0, 0);
            msg->result = 0;
            *answer = 1;
            return true;
        case WM_LBUTTONDOWN:
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            msg->result = 0;
            *answer = 1;
            return true;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            *answer = 0;
            return true;
        default:
            return false;
    }
}

BRPCPictureDialog::BRPCPictureDialog(int templateId, kwCWindow* owner, BRPCGame& game)
    : kwCDialog(MAKEINTRESOURCEA(templateId), owner), game_(game), owner_(owner) {
    RegisterPopupTemplates();
}

HWND BRPCPictureDialog::OwnerHandle() const { return owner_ ? owner_->GetHandle() : nullptr; }

void BRPCPictureDialog::End(int value) {
    // The result has to be in place before Close ends the modal run.
    result = value;
    Close();
}

int BRPCPictureDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, picture_.get(), false)) return 1;
    switch (msg->msg) {
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_NCHITTEST:
            if (!dragAnywhere_) return 0;
            // Once the whole window counts as caption, right clicks arrive as WM_NCRBUTTONDOWN
            // instead of WM_RBUTTONDOWN, which is why both are handled below.
            msg->result = HTCAPTION;
            return 1;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            End(0);
            msg->result = 0;
            return 1;
        default:
            return 0;
    }
}
