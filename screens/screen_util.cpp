#include "screens/screen_util.h"

#include "framework/font.h"
#include "game/game.h"
#include "w32/ui/dialog.h"

using namespace w32;

HFONT GetScreenFont(const BRPCGame* game, int height, int weight) {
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
    HWND h =
        CreateWindowExA(0, className, text ? text : "", style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                        parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return h;
}

RECT ScreenWorkArea() {
    RECT r{0, 0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) || r.right <= r.left)
        r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

namespace {

void RegisterAll() {
    auto make = [](DWORD style, const char* caption) {
        DialogTemplate t;
        t.style = style;
        t.caption = caption;
        return t;
    };
    // 101: the borderless popup of the title and the picture popups.
    RegisterDialogTemplate(101, make(WS_POPUP, ""));
    RegisterDialogTemplate(108, make(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ルール設定"));
    RegisterDialogTemplate(123, make(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ルール編集"));
    RegisterDialogTemplate(126, make(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "バージョン情報"));
    RegisterDialogTemplate(129, make(WS_POPUP | DS_MODALFRAME, ""));
}

}  // namespace

void RegisterScreenTemplates() {
    // Once per process, so a template the program's resource table registers later wins.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}
