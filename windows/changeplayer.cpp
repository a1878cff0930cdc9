/*
 * Shows eight countries in two blocks of four, each with a combo box for its player kind.
 * OnInitDialog paints the names into the picture and fills each box according to the country's
 * player and participation. OK passes through ExchangeData, which writes the selections into the
 * game's countries; cancelling ends the dialog without writing.
 */
#include "windows/changeplayer.h"

#include <cstring>
#include <string>

#include "framework/font.h"
#include "game/game.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/controls.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
constexpr int kWidth = 603;
constexpr int kHeight = 169;
constexpr int kComboBase = 1008;

// Country 5 lands in column 1 of the second block: left edge 107 + 124 = 231, and 69 pixels lower
// than country 1.
int ColumnLeft(int i) { return 107 + 124 * (i % 4); }
int BlockOffset(int i) { return 69 * (i / 4); }
}  // namespace

BRPCChangePlayerDialog::BRPCChangePlayerDialog(kwCWindow* owner, BRPCGame& game)
    : BRPCPictureDialog(kPopupTemplate, owner, game) {
    picture_ = LoadInfoPicture(game, "changeplayer.bmp");
}

int BRPCChangePlayerDialog::OnInitDialog() {
    int w, h;
    WindowSizeForClient(hwnd, kWidth, kHeight, w, h);
    {
        BRPCPictureCanvas canvas(picture_.get());
        kwCFont* font = game_.GetFont(kFont14);
        const char* labels[3] = {"国      色", "陣  営  名", "参  戦  者"};
        const int tops[3] = {6, 29, 50};
        for (int k = 0; k < 3; ++k)
            for (int block = 0; block < 2; ++block)
                canvas.Text(labels[k], RECT{4, tops[k] + 69 * block, 104, tops[k] + 69 * block + 14}, font,
                            RGB(0, 0, 0), DT_CENTER);
        for (int i = 0; i < 8; ++i) {
            const BRPCCountry& c = game_.GetCountry(i);
            if (c.player == 0) continue;
            const int l = ColumnLeft(i), t = 27 + BlockOffset(i);
            canvas.Text(std::string(c.name, strnlen(c.name, sizeof c.name)), RECT{l, t, l + 122, t + 14},
                        font, RGB(255, 255, 255), DT_CENTER);
        }
    }
    kwCFont* small = game_.GetFont(kFont12);
    for (int i = 0; i < 8; ++i) {
        // The id kComboBase + i is how ExchangeData finds the box again. For a combo box the
        // height of 64 includes the list that drops down.
        HWND combo = CreateWindowExA(
            WS_EX_CLIENTEDGE, "ComboBox", "",
            WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP, ColumnLeft(i),
            46 + BlockOffset(i), 122, 64, hwnd,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(kComboBase + i)), nullptr, nullptr);
        if (small) SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(small->GetHandle()), 0);
        const BRPCCountry& c = game_.GetCountry(i);
        auto add = [&](const char* text) {
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        };
        if (c.player == 0) {
            add("不参戦");
            SendMessageA(combo, CB_SETCURSEL, 0, 0);
            EnableWindow(combo, FALSE);
        } else if (c.participation == 1) {
            // The order matters: ExchangeData reads entry 0 as player 1 and entry 1 as player 2.
            add("USER");
            add("COMP");
            SendMessageA(combo, CB_SETCURSEL, c.player == 1 ? 0 : 1, 0);
        } else {
            // This country has a player kind but its participation is not 1, so the box is fixed
            // on a single entry.
            add("滅亡");
            SendMessageA(combo, CB_SETCURSEL, 0, 0);
            EnableWindow(combo, FALSE);
        }
    }
    kwCFont* font = game_.GetFont(kFont14);
    const struct {
        int id;
        const char* text;
        int x;
    } buttons[] = {{1006, "OK", 398}, {1007, "ｷｬﾝｾﾙ", 504}};
    for (const auto& b : buttons) {
        HWND button =
            CreateWindowExA(0, "Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, b.x, 140, 96, 24, hwnd,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(b.id)), nullptr, nullptr);
        if (font) SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetHandle()), 0);
    }
    CentreOnOwner(*this, OwnerHandle(), w, h);
    RestorePlacement("ChangePlayer", false, true);
    return 1;
}

int BRPCChangePlayerDialog::ExchangeData(int direction) {
    // Only direction 1, from the controls to the game, does anything here, since OnInitDialog
    // fills the boxes itself.
    if (direction != 1 || !hwnd) return 1;
    for (int i = 0; i < 8; ++i) {
        BRPCCountry& c = game_.GetCountry(i);
        // These are the countries with a disabled box. Their single entry has index 0, which would
        // otherwise be taken for USER and turn the country into player 1.
        if (c.player == 0 || c.participation != 1) continue;
        const LRESULT sel = SendMessageA(GetDlgItem(hwnd, kComboBase + i), CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives -1 when nothing is selected, and the country then keeps its player
        // kind.
        if (sel < 0) continue;
        c.player = sel == 0 ? 1 : 2;
    }
    return 1;
}

int BRPCChangePlayerDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case 1006:
            // The selections are read before End, while the combo boxes still exist as children of
            // this window.
            ExchangeData(1);
            End(1);
            return 1;
        case 1007:
        case IDCANCEL:
            End(0);
            return 1;
        default:
            return BRPCPictureDialog::OnCommand(msg, id, code);
    }
}

int BRPCChangePlayerDialog::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_DESTROY) {
        // The key must match the one given to RestorePlacement in OnInitDialog, or the saved
        // position would not be found.
        SavePlacement("ChangePlayer");
        return 0;
    }
    return BRPCPictureDialog::OnMessage(msg);
}
