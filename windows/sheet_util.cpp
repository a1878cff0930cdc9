/*
 * These helpers give the sheet windows their empty dialog templates, their buttons, their pictures
 * and the handling of the messages they share. A sheet is drawn into a bitmap through
 * BRPCSheetPictureDC, and AnswerSheetMessage copies that bitmap to the window whenever it is
 * painted or erased. A change to the picture therefore reaches the screen only after the window is
 * invalidated. Because the templates hold no controls, MakeSheetButtons adds the buttons in code
 * once the dialog exists.
 */
#include "windows/sheet_util.h"

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "framework/font.h"
#include "framework/window.h"
#include "game/game.h"
#include "w32/ui/dialog.h"

using namespace w32;

namespace {

void RegisterAll() {
    RegisterDialogTemplate(109, EmptyTemplate(kFramedDialogStyle, "生 産"));
    RegisterDialogTemplate(111, EmptyTemplate(kFramedDialogStyle, "兵器詳細情報", WS_EX_TOOLWINDOW));
    RegisterDialogTemplate(112, EmptyTemplate(kFramedDialogStyle, "部隊詳細情報", WS_EX_TOOLWINDOW));
    RegisterDialogTemplate(115, EmptyTemplate(kFramedDialogStyle, "武装交換", WS_EX_TOOLWINDOW));
}

}  // namespace

void MakeSheetButtons(kwCWindow* sheet, kwCImageButton** tabs, int tabCount) {
    using namespace sheetid;
    new kwCPanelBtn72x24(sheet, 0, kPreviousId, 480, 8);
    new kwCPanelBtn72x24(sheet, 1, kNextId, 560, 8);
    new kwCPanelBtn72x24(sheet, 2, kCloseId, 640, 8);
    new kwCPanelBtn56x24(sheet, 0, kTransformId, 376, 56);
    // Tab ids count up from 1004 and the next button has 1008, so more than four tabs would
    // collide with it. The tabs stand 64 pixels apart: tab 2 is at x = 460 + 128 = 588.
    for (int i = 0; i < tabCount; ++i)
        tabs[i] = new kwCPanelBtn48x16(sheet, i, kFirstTabId + i, 460 + 64 * i, 456);
}

void ShowSheetStepButtons(HWND sheet, int previous, int next, bool transform) {
    using namespace sheetid;
    ShowWindow(GetDlgItem(sheet, kPreviousId), previous >= 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(sheet, kNextId), next >= 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(sheet, kTransformId), transform ? SW_SHOW : SW_HIDE);
}

int SheetTransformWeapon(const BRPCGame& game, int weapon) {
    if (weapon < 0 || weapon >= game.GetWeaponCount()) return -1;
    // transformTo counts from 1 and 0 means none: 5 gives index 4, while 0 gives -1 and fails the
    // range test below.
    const int to = game.GetWeapon(weapon).transformTo - 1;
    return to >= 0 && to < game.GetWeaponCount() ? to : -1;
}

void RegisterSheetTemplates() {
    // Once per process, so a template the program's resource table registers later wins.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

void CentreSheetWindow(kwCWindow& window, HWND owner, int clientWidth, int clientHeight) {
    int w = 0, h = 0;
    WindowSizeForClient(window.GetHandle(), clientWidth, clientHeight, w, h);
    // The centre of the screen is the starting position, which stands when there is no owner to
    // centre on.
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CentreOnClient(owner, w, h, x, y);
    window.MoveInWorkArea(x, y, w, h, false, 1);
}

std::unique_ptr<kwCBitmap> LoadSheetPicture(const BRPCGame& game, const char* name) {
    try {
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(game.DataPath(name, 2).c_str());
        // A load that leaves no bitmap handle counts as a failure, just like a thrown kwCError, so
        // callers have only null to test.
        if (!b->GetHandle()) return nullptr;
        return b;
    } catch (kwCError* e) {
        delete e;
        return nullptr;
    }
}

void SheetWarning(HWND owner, const char* text, const char* caption) {
    MessageBoxA(owner, text, caption, MB_OK);
}

BRPCSheetPictureDC::BRPCSheetPictureDC(const BRPCGame& game, kwCBitmap& picture) : canvas(&picture) {
    if (!canvas.Ok()) return;
    // oldFont stays null when no font was selected, and the destructor then has nothing to put
    // back.
    if (HFONT f = GameFont(&game, 12, 400)) oldFont = SelectObject(canvas.Dc(), f);
    SetTextColor(canvas.Dc(), PALETTERGB(255, 255, 255));
}

BRPCSheetPictureDC::~BRPCSheetPictureDC() {
    // This runs before the canvas member is destroyed, so its device context still exists here.
    if (oldFont) SelectObject(canvas.Dc(), oldFont);
}

void BRPCSheetPictureDC::CopyFrom(const kwCBitmap& source, const RECT& r) {
    if (canvas.Ok()) PaintSheetPicture(canvas.Dc(), source, &r);
}

void PaintSheetPicture(HDC dc, const kwCBitmap& picture, const RECT* only) {
    int size[2];
    picture.GetSize(size);
    RECT r = only ? *only : RECT{0, 0, size[0], size[1]};
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, picture.GetHandle());
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, r.left, r.top, SRCCOPY);
    // The picture is taken out of the temporary context before that is deleted; a bitmap can be
    // selected into only one context at a time.
    SelectObject(src, old);
    DeleteDC(src);
}

bool AnswerSheetMessage(kwCWindow& window, kwCMessage* msg, const kwCBitmap* sheet, const char* placementName,
                        const std::function<void()>& close) {
    const HWND hwnd = window.GetHandle();
    switch (msg->msg) {
        case WM_DESTROY:
            window.SavePlacement(placementName);
            // False lets the window's own teardown run after the placement is saved.
            return false;
        case WM_PAINT:
            if (!sheet) return false;
            {
                kwCPaintDC dc(hwnd);
                PaintSheetPicture(dc.GetHandle(), *sheet);
            }
            return true;
        case WM_ERASEBKGND:
            if (!sheet) return false;
            {
                RECT r{};
                // An erase can arrive with no update region; the whole client area is then copied.
                if (!GetUpdateRect(hwnd, &r, FALSE) || IsRectEmpty(&r)) GetClientRect(hwnd, &r);
                PaintSheetPicture(reinterpret_cast<HDC>(msg->wParam), *sheet, &r);
            }
            msg->result = 1;
            return true;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            close();
            return true;
        case WM_MOVING:
            // lParam points to the rectangle Windows is about to use, so it is changed in place.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return true;
        default:
            return false;
    }
}
