/*
 * Lays out a popup grid of command buttons for one unit and passes clicks on to the main window.
 * The constructor loads the picture, then CreateControls filters the button table by the rules,
 * sizes the window to the rows left over, and enables buttons from the bits of a command mask
 * obtained once from the game. Later changes to the unit do not alter mask_. Clicks are looked up
 * by id in the same tables, and the ways of dismissing the window all send the cancel code.
 */
#include "mainwindow/troopcommand.h"

#include <string>

#include "framework/bitmapbutton.h"
#include "framework/error.h"
#include "framework/placement.h"
#include "framework/tooltip.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/mainwindow.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/controls.h"
#include "w32/wm/wm.h"
#include "windows/infoart.h"

using namespace w32;

namespace {

constexpr char kClassName[] = "BRPC_TROOPCOMMANDWINDOW_CNAME";
constexpr int kCancelCode = 21;
constexpr int kMergeId = 1006, kSplitId = 1007, kSupplyId = 1013;

// Every command button in slot order.
constexpr BRPCTroopCommandButton kButtons[] = {
    {1000, 0, "戦闘", 1, 1},          {1001, 1, "射撃", 2, 2},        {1002, 2, "占領", 3, 3},
    {1003, 3, "変形", 4, 4},          {1004, 4, "破壊", 5, 5},        {1005, 5, "修復", 7, 7},
    {kMergeId, 6, "合流", 8, 8},      {kSplitId, 7, "分散", 9, 9},    {1008, 8, "収納", 10, 10},
    {1009, 9, "搭載", 11, 11},        {1019, 20, "空挺", 12, 12},     {1017, 18, "民間人収容", 18, 18},
    {1018, 19, "民間人解放", 19, 19}, {1010, 10, "武装交換", 13, 13}, {1016, 11, "妨害", 6, 6},
    {1012, 12, "ﾄｰﾁｶ設営", 15, 15},   {1011, 13, "架橋", 14, 14},     {kSupplyId, 14, "補給", 16, 16},
    {1014, 15, "解散", 17, 17},
};
// Bit -1 means there is no mask bit: CreateControls always enables this button and must never
// shift by that value.
constexpr BRPCTroopCommandButton kCancel{BRPCTroopCommandWindow::kCancelId, 16, "ｷｬﾝｾﾙ", kCancelCode, -1};
// The code 0 is not posted, since OnCommand sends this id through PostEndTroopCommand.
constexpr BRPCTroopCommandButton kEnd{BRPCTroopCommandWindow::kEndId, 17, "行動終了", 0, 20};

// Covers the grid and both bottom buttons. Null tells OnCommand that the id is not its own, and it
// passes the message to the base class.
const BRPCTroopCommandButton* FindButton(int id) {
    for (const BRPCTroopCommandButton& b : kButtons)
        if (b.id == id) return &b;
    if (id == kCancel.id) return &kCancel;
    if (id == kEnd.id) return &kEnd;
    return nullptr;
}

}  // namespace

// Merge and split need their flag set, while supply is left out when supplyPhase is true. Slots
// are given by position in the result, so a dropped button leaves no gap.
std::vector<BRPCTroopCommandButton> BRPCTroopCommandWindow::PresentButtons(bool merging, bool splitting,
                                                                           bool supplyPhase) {
    std::vector<BRPCTroopCommandButton> out;
    for (const BRPCTroopCommandButton& b : kButtons) {
        if ((b.id == kMergeId && !merging) || (b.id == kSplitId && !splitting) ||
            (b.id == kSupplyId && supplyPhase))
            continue;
        out.push_back(b);
    }
    return out;
}

BRPCTroopCommandWindow::BRPCTroopCommandWindow(BRPCMainWindow& main, const BRPCTroopCommandSetup& setup)
    : kwCWindow(kClassName, setup.map, nullptr), main_(main), setup_(setup) {
    background_ = LoadInfoPictureReporting(main_.Game(), "com_bg.bmp");
    CreateControls();
}

BRPCTroopCommandWindow::~BRPCTroopCommandWindow() = default;

kwCBitmapButton* BRPCTroopCommandWindow::Button(int id) const {
    for (const auto& [bid, button] : buttons_)
        if (bid == id) return button;
    return nullptr;
}

void BRPCTroopCommandWindow::CreateControls() {
    BRPCGame& game = main_.Game();
    style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    title = "行動";
    x = y = 0;
    // A provisional size, just enough to measure the frame before the real size is worked out.
    width = height = 40;
    if (!Create()) return;

    POINT wanted{setup_.x, setup_.y};
    // A popup is placed in screen coordinates, so the map's client point is converted first. The
    // result also serves as the default when no remembered position exists.
    if (setup_.map) ClientToScreen(setup_.map->GetHandle(), &wanted);
    if (game.Settings().troopCommandFix) {
        wanted.x = ReadPlacementValue(kClassName, "WindowPosLeft", wanted.x);
        wanted.y = ReadPlacementValue(kClassName, "WindowPosTop", wanted.y);
    }
    const std::vector<BRPCTroopCommandButton> present =
        PresentButtons(game.GetRule(18) != 0, game.GetRule(28) != 0, game.GetRule(7) != 0);
    const int n = static_cast<int>(present.size());
    // Two columns, 24 apart: slot 5 is at x 28, y 52.
    auto slotX = [](int k) { return 4 + 24 * (k % 2); };
    auto slotY = [](int k) { return 4 + 24 * (k / 2); };
    const int lastY = slotY(n - 1);
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    const int w = kClientWidth + (window.right - window.left) - client.right;
    // Leaves room for the last command row and the bottom row beneath it. With all 19 buttons the
    // last slot is at y 220, the bottom row at 244, and the client height is 268.
    const int h = lastY + 48 + (window.bottom - window.top) - client.bottom;
    MoveInWorkArea(wanted.x, wanted.y, w, h, false, 1);

    // The tooltip must exist before the buttons, as add registers each one with it.
    tip_ = new kwCToolTip(this);
    tip_->Create();
    tip_->SetDelayTime(TTDT_INITIAL, 0);

    // After a move a separate mask is asked for, and setup_.restricted plays no part in it.
    mask_ = setup_.continuedMove
                ? game.GetCommandMaskAfterMove(setup_.list, setup_.index, setup_.col, setup_.row)
                : game.GetCommandMask(setup_.list, setup_.index, setup_.col, setup_.row, setup_.restricted);
    auto add = [&](const BRPCTroopCommandButton& b, int bx, int by, bool enabled) {
        auto* button = new kwCComBtn(this, b.glyph, b.id, bx, by);
        EnableWindow(button->GetHandle(), enabled ? TRUE : FALSE);
        tip_->AddTool(button->GetHandle(), b.tip);
        buttons_.emplace_back(b.id, button);
    };
    // Tests one mask bit per button: a mask of 10 has bits 1 and 3 set, which enables ids 1000 and
    // 1002.
    for (int k = 0; k < n; ++k) add(present[k], slotX(k), slotY(k), (mask_ >> present[k].bit) & 1);
    add(kCancel, 4, lastY + 24, true);
    add(kEnd, 28, lastY + 24, (mask_ >> kEnd.bit) & 1);

    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(hwnd);
}

// Only posts the code; the window stays open until the receiver acts.
void BRPCTroopCommandWindow::Cancel() { main_.PostTroopCommand(kCancelCode); }

int BRPCTroopCommandWindow::OnCommand(kwCMessage* msg, int id, int code) {
    const BRPCTroopCommandButton* b = FindButton(id);
    if (!b) return kwCWindow::OnCommand(msg, id, code);
    if (id == kEndId)
        main_.PostEndTroopCommand();
    else
        main_.PostTroopCommand(b->code);
    msg->result = 0;
    return 1;
}

int BRPCTroopCommandWindow::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, background_.get(), true)) return 1;
    switch (msg->msg) {
        case WM_DESTROY:
            // The place is saved whatever troopCommandFix says, but read back only when that
            // setting is on.
            SavePlacement(kClassName);
            return 0;
        case WM_ACTIVATEAPP:
            return 0;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            Cancel();
            msg->result = 0;
            return 1;
        case WM_PARENTNOTIFY:
            // A right click on a child button goes to that button, not here. Windows reports it to
            // the parent through this notification, with the mouse message in the low word, so
            // cancelling works over the buttons too.
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) Cancel();
            return 0;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            return 0;
        default:
            break;
    }
    return kwCWindow::OnMessage(msg);
}
