#include "windows/sheet_util.h"

#include "framework/bitmap.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "framework/font.h"
#include "framework/window.h"
#include "game/game.h"
#include "w32/ui/dialog.h"

using namespace w32;

namespace {

void RegisterAll() {
    auto make = [](DWORD style, DWORD ex, const char* caption) {
        DialogTemplate t;
        t.style = style;
        t.exStyle = ex;
        t.caption = caption;
        return t;
    };
    const DWORD framed = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RegisterDialogTemplate(109, make(framed, 0, "生 産"));
    RegisterDialogTemplate(111, make(framed, WS_EX_TOOLWINDOW, "兵器詳細情報"));
    RegisterDialogTemplate(112, make(framed, WS_EX_TOOLWINDOW, "部隊詳細情報"));
    RegisterDialogTemplate(115, make(framed, WS_EX_TOOLWINDOW, "武装交換"));
}

}  // namespace

void RegisterSheetTemplates() {
    // Once per process, so a template the program's resource table registers later wins.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

HFONT SheetFont(const BRPCGame& game, int height, int weight) {
    for (int i = 0; i < kGameFontCount; ++i)
        if (kGameFonts[i].height == height && kGameFonts[i].weight == weight) {
            kwCFont* f = game.GetFont(i);
            return f ? f->GetHandle() : nullptr;
        }
    return nullptr;
}

HWND MakeSheetControl(HWND parent, const char* className, const char* text, DWORD style, int id, int x, int y,
                      int width, int height, HFONT font) {
    HWND h =
        CreateWindowExA(0, className, text ? text : "", style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return h;
}

void CentreSheetWindow(kwCWindow& window, HWND owner, int clientWidth, int clientHeight) {
    HWND hwnd = window.GetHandle();
    RECT r{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) {
        GetClientRect(owner, &area);
        POINT tl{0, 0};
        ClientToScreen(owner, &tl);
        OffsetRect(&area, tl.x, tl.y);
    }
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    window.MoveInWorkArea(x, y, w, h, false, 1);
}

std::unique_ptr<kwCBitmap> LoadSheetPicture(const BRPCGame& game, const char* name) {
    try {
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(game.DataPath(name, 2).c_str());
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

BRPCSheetPictureDC::BRPCSheetPictureDC(const BRPCGame& game, kwCBitmap& picture) {
    dc = CreateCompatibleDC(nullptr);
    oldBitmap = SelectObject(dc, picture.GetHandle());
    if (HFONT f = SheetFont(game, 12, 400)) oldFont = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PALETTERGB(255, 255, 255));
}

BRPCSheetPictureDC::~BRPCSheetPictureDC() {
    if (oldFont) SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}

void BRPCSheetPictureDC::CopyFrom(const kwCBitmap& source, const RECT& r) {
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, source.GetHandle());
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, r.left, r.top, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

void PaintSheetPicture(HDC dc, const kwCBitmap& picture, const RECT* only) {
    int size[2];
    picture.GetSize(size);
    RECT r = only ? *only : RECT{0, 0, size[0], size[1]};
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, picture.GetHandle());
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, r.left, r.top, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

bool AnswerSheetMessage(kwCWindow& window, kwCMessage* msg, const kwCBitmap* sheet, const char* placementName,
                        const std::function<void()>& close) {
    const HWND hwnd = window.GetHandle();
    switch (msg->msg) {
        case WM_DESTROY:
            window.SavePlacement(placementName);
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
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return true;
        default:
            return false;
    }
}
