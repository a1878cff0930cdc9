/*
 * Reports one unit event in a small popup. The constructor loads the background picture, and
 * initialisation paints the unit, the event text and the unit's name into it once, then starts the
 * timer. The timer and a mouse click end the dialog the same way.
 */
#include "windows/eventnotice.h"

#include "game/game.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {
constexpr int kWidth = 284;
constexpr int kHeight = 56;
constexpr UINT_PTR kCloseTimer = 1;
}  // namespace

BRPCEventNotice::BRPCEventNotice(kwCWindow* owner, BRPCGame& game, int code, int list, int index)
    : BRPCPictureDialog(kPopupTemplate, owner, game), code_(code), list_(list), index_(index) {
    picture_ = LoadInfoPicture(game, "event_s.bmp");
}

const char* BRPCEventNotice::TextOf(int code) {
    static const char* const kTexts[9] = {
        "燃料切れで墜落しました。",         "増援部隊が到着しました。",
        "民間人を目標地点に輸送しました。", "民間人を目標地点に輸送しました。",
        "避難目標地点に到着しました。",     "誤射が発生しました。",
        "敵部隊に遭遇しました。",           "敵部隊の迎撃に遇いました。",
        "輸送目標地点に到着しました。",
    };
    // The range check keeps the index inside the table; other codes yield an empty line.
    return code >= 0 && code < 9 ? kTexts[code] : "";
}

int BRPCEventNotice::OnInitDialog() {
    CentreOnOwner(*this, OwnerHandle(), kWidth, kHeight);
    // The list number is checked before the lookup. Without a troop the popup still shows the
    // event text, just no unit picture or name.
    const BRPCTroop* troop = list_ >= 0 && list_ <= kCivilianList ? game_.GetTroop(list_, index_) : nullptr;
    BRPCPictureCanvas canvas(picture_.get());
    if (canvas.Ok()) {
        kwCFont* font = game_.GetFont(kFont14);
        const COLORREF white = RGB(255, 255, 255);
        if (troop) DrawUnitPicture(canvas, game_, game_.TroopWeapon(*troop), list_, 12, 12);
        const RECT line = code_ == 0   ? RECT{48, 14, 216, 28}
                          : code_ == 1 ? RECT{48, 14, 258, 28}
                                       : RECT{46, 14, 286, 28};
        canvas.Text(TextOf(code_), line, font, white);
        const RECT name = code_ == 0 || code_ == 1 ? RECT{48, 29, 272, 43} : RECT{46, 29, 272, 43};
        if (troop)
            canvas.Text(std::string(troop->name, strnlen(troop->name, sizeof troop->name)), name, font,
                        white);
    }
    SetTimer(hwnd, kCloseTimer, 3000, nullptr);
    return 1;
}

int BRPCEventNotice::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_TIMER:
            // Other timers are left unhandled; the popup's own timer falls through and closes it
            // exactly as a click does.
            if (msg->wParam != kCloseTimer) return 0;
            [[fallthrough]];
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            End(1);
            msg->result = 0;
            return 1;
        case WM_DESTROY:
            // Done on destruction, so the timer is stopped whether it or a click ended the popup.
            KillTimer(hwnd, kCloseTimer);
            return 0;
        default:
            return BRPCPictureDialog::OnMessage(msg);
    }
}
