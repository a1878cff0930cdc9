/*
 * Sets up a small box in code on top of a dialog template and closes it again. Opening it resizes
 * the window, adds two text lines and a button, and tries to load a bitmap. Painting draws that
 * bitmap only if the load worked. The button and the close box both end with result 0.
 */
#include "screens/version_dialog.h"

#include "framework/dc.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/screen_util.h"

using namespace w32;

namespace {
constexpr int kOkId = 1003;
}

BRPCVersionDialog::BRPCVersionDialog(kwCWindow* parent, const BRPCGame* game)
    : kwCDialog(MAKEINTRESOURCEA(126), parent), game(game) {
    RegisterScreenTemplates();
}

int BRPCVersionDialog::OnInitDialog() {
    RECT r{};
    GetWindowRect(hwnd, &r);
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 308, 98, w, h);
    MoveInWorkArea(r.left + 220, r.top + 40, w, h, false, 1);
    HFONT font = GameFont(game, 14, 400);
    MakeChildControl(hwnd, "Static", "Brakmoor", 0, 1000, 48, 8, 308, 14, font);
    MakeChildControl(hwnd, "Static", "Version 1.01e", 0, 1001, 48, 26, 252, 14, font);
    MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 204, 66, 96, 24, font);
    // The program icon: the 32 x 32 picture of icon resource 127, black transparent.
    try {
        std::string path;
        MakeDataPath(path, game ? game->GetProgramFolder() : GetProgramFolder(), "icon127.bmp", 2);
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(path.c_str());
        // The member is set only after LoadFile has returned. A load that throws leaves it null,
        // the box still opens, and WM_PAINT skips the drawing.
        icon = std::move(b);
    } catch (kwCError* e) {
        delete e;  // no icon is drawn
    }
    return 1;
}

int BRPCVersionDialog::OnCommand(kwCMessage* msg, int id, int code) {
    // The dialog manager sends IDOK for Enter and IDCANCEL for Esc, so the keyboard closes the box
    // too.
    if (id == kOkId || id == IDOK || id == IDCANCEL) {
        result = 0;
        Close();
        return 1;
    }
    return kwCDialog::OnCommand(msg, id, code);
}

int BRPCVersionDialog::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_CLOSE) {
        result = 0;
        Close();
        return 1;
    }
    if (msg->msg == WM_PAINT) {
        kwCPaintDC dc(hwnd);
        if (icon) dc.DrawBitmapTransparent(8, 8, icon->GetHandle(), RECT{0, 0, 32, 32}, RGB(0, 0, 0));
        return 1;
    }
    return kwCDialog::OnMessage(msg);
}
