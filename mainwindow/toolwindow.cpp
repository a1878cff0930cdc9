/*
 * Builds the palette's child window with its buttons and turns clicks into messages posted to the
 * main window. CreateControls fills buttons_, indexed by id minus First, and the other methods
 * reach buttons through Button(), which gives null for an id or slot without one. Control runs in
 * two directions: OnCommand plays the click, posts the request and may flip the latch at once,
 * while OnMessage handles incoming messages, which for the most part read the real state again
 * from the game or main window. Latches are therefore provisional until such a message arrives.
 */
#include "mainwindow/toolwindow.h"

#include <string>

#include "framework/bitmapbutton.h"
#include "framework/error.h"
#include "framework/placement.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "rules/flow_thread.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"
#include "windows/infoart.h"

using namespace w32;
using namespace BRPCToolId;

namespace {

// Serves both as the window class name and as the key under which the position is read and saved,
// so changing it loses the remembered place.
constexpr char kClassName[] = "BRPC_TOOLWINDOW_CNAME";
constexpr int kClickSound = 15;

// One table row drives both creation and command handling: post is the message a click sends to
// the main window. Both zoom buttons carry the same toggle message.
struct SmallButton {
    int id;
    int glyph;
    int x, y;
    uint32_t post;
};

// The twelve small buttons in creation order.
constexpr SmallButton kSmallButtons[] = {
    {NextTroop, 0, 4, 4, BRPCMsg::MainNextTroop},
    {NextBuilding, 1, 84, 4, BRPCMsg::MainNextBuilding},
    {WideView, 2, 4, 32, BRPCMsg::MainToggleZoom},
    {EnlargedView, 3, 84, 32, BRPCMsg::MainToggleZoom},
    {HexFrame, 4, 4, 56, BRPCMsg::MainToggleHexFrame},
    {Labels, 5, 84, 56, BRPCMsg::MainToggleLabels},
    {WeaponList, 6, 4, 84, BRPCMsg::MainToggleWeaponList},
    {LandList, 7, 84, 84, BRPCMsg::MainToggleLandList},
    {TroopList, 8, 4, 108, BRPCMsg::MainToggleTroopList},
    {CountryInfo, 9, 84, 108, BRPCMsg::MainToggleCountryInfo},
    {ConditionInfo, 10, 4, 132, BRPCMsg::MainToggleConditionInfo},
    {RuleInfo, 11, 84, 132, BRPCMsg::MainToggleRuleWindow},
};

// Gives 0 for an id without a table row. The two end buttons have none, and OnCommand chooses
// their messages itself.
uint32_t PostOf(int id) {
    for (const SmallButton& b : kSmallButtons)
        if (b.id == id) return b.post;
    return 0;
}

// Ignores null, so callers can pass Button(id) directly even when window creation failed and no
// buttons exist.
void Show(kwCBitmapButton* button, bool shown) {
    if (button) ShowWindow(button->GetHandle(), shown ? SW_SHOW : SW_HIDE);
}
void Enable(kwCBitmapButton* button, bool enabled) {
    if (button) EnableWindow(button->GetHandle(), enabled ? TRUE : FALSE);
}

}  // namespace

// The picture is loaded before CreateControls because that method ends with UpdateWindow, which
// can send a paint message while the constructor is still running.
BRPCToolWindow::BRPCToolWindow(BRPCMainWindow& owner)
    : kwCWindow(kClassName, &owner, nullptr), owner_(owner) {
    background_ = LoadInfoPictureReporting(owner_.Game(), "tool_bg.bmp");
    CreateControls();
}

BRPCToolWindow::~BRPCToolWindow() = default;

void BRPCToolWindow::CreateControls() {
    // WS_VISIBLE is cleared so that the window stays hidden until it has its final size, its
    // buttons and their states.
    style = (style & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    exStyle = WS_EX_TOOLWINDOW;
    // A null brush keeps Windows from erasing the background, which PaintFromPicture handles
    // instead.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    title = "ツール";
    x = y = 0;
    width = kClientWidth;
    height = kClientHeight;
    // On failure all slots of buttons_ stay null, and the refresh methods then do nothing to them.
    if (!Create()) return;
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // Adds the frame to the wanted client size. If the window created at 168 wide has a client
    // width of 162, the frame takes 6 and the new width is 174. A client rectangle starts at 0, so
    // its right edge is its width.
    const int w = kClientWidth + (window.right - window.left) - client.right;
    const int h = kClientHeight + (window.bottom - window.top) - client.bottom;
    MoveInWorkArea(ReadPlacementValue(kClassName, "WindowPosLeft", 0),
                   ReadPlacementValue(kClassName, "WindowPosTop", 0), w, h, false, 1);

    for (const SmallButton& b : kSmallButtons) {
        auto* button = new kwCToolBtn80x24(this, b.glyph, b.id, b.x, b.y);
        // The slot is the distance from First: WideView, 1006, goes to slot 6. Ids must stay
        // within First to Last for this to hold.
        buttons_[b.id - First] = button;
        const bool latched = IsLatchedNow(b.id);
        button->SetLatched(latched);
        // The button of the zoom already in force is disabled, because its message is a toggle and
        // a second click would leave that zoom.
        if ((b.id == WideView || b.id == EnlargedView) && latched) Enable(button, false);
    }
    // Both wide buttons occupy the same place, so one must be hidden whenever the other is shown.
    buttons_[EndActionPhase - First] = new kwCToolBtn160x24(this, 0, EndActionPhase, 4, 164);
    Show(buttons_[EndActionPhase - First], false);
    buttons_[EndTurn - First] = new kwCToolBtn160x24(this, 1, EndTurn, 4, 164);
    Enable(buttons_[EndTurn - First], false);

    // Needs both end buttons in place, since it replaces their provisional states with those the
    // game calls for.
    RefreshPhaseButtons();
    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(hwnd);
}

kwCBitmapButton* BRPCToolWindow::Button(int id) const {
    return id >= First && id <= Last ? buttons_[id - First] : nullptr;
}

// Reads the state from its source, not from the button. Ids that are not toggles, such as the end
// buttons, give false.
bool BRPCToolWindow::IsLatchedNow(int id) const {
    using K = BRPCInfoWindows::Kind;
    const BRPCGame& game = owner_.Game();
    switch (id) {
        case WideView:
            return game.smallMap == 1;
        case EnlargedView:
            return game.smallMap == 0;
        case HexFrame:
            return game.hexFrame != 0;
        case Labels:
            // Either of the two label settings is enough to latch the button.
            return owner_.Game().Settings().mapOnLabel || owner_.Game().Settings().mapOnWinLabel;
        case WeaponList:
            return owner_.GetInfoWindow(K::WeaponList) != nullptr;
        case LandList:
            return owner_.GetInfoWindow(K::LandList) != nullptr;
        case TroopList:
            return owner_.GetInfoWindow(K::TroopList) != nullptr;
        case CountryInfo:
            return owner_.GetInfoWindow(K::CountryInfo) != nullptr;
        case ConditionInfo:
            return owner_.GetInfoWindow(K::ConditionInfo) != nullptr;
        case RuleInfo:
            return owner_.GetRuleWindow() != nullptr;
        default:
            return false;
    }
}

// The wide end button the production rule calls for.
int BRPCToolWindow::EndButton() const { return owner_.Game().GetRule(33) ? EndActionPhase : EndTurn; }

// Leaves exactly one end button visible. While the game is not waiting for the player, that is
// EndTurn, disabled, and the next unit and building buttons are disabled too.
void BRPCToolWindow::RefreshPhaseButtons() {
    BRPCGame& game = owner_.Game();
    kwCBitmapButton* phaseEnd = Button(EndActionPhase);
    kwCBitmapButton* turnEnd = Button(EndTurn);
    const bool mayAct = game.Requests().waitingForPlayer;
    if (mayAct) {
        // The phase button appears only in the action phase with rule 33 on. With the rule off
        // EndTurn is shown instead, and its click posts the end of the action phase.
        const bool endsPhase = game.TurnState().phase == kPhaseAction && game.GetRule(33);
        kwCBitmapButton* shown = endsPhase ? phaseEnd : turnEnd;
        kwCBitmapButton* hidden = endsPhase ? turnEnd : phaseEnd;
        Enable(shown, true);
        Show(shown, true);
        Show(hidden, false);
    } else {
        Enable(phaseEnd, false);
        Show(phaseEnd, false);
        Enable(turnEnd, false);
        Show(turnEnd, true);
    }
    Enable(Button(NextTroop), mayAct);
    Enable(Button(NextBuilding), mayAct);
}

// Changes only the enabled state, not which end button is visible. RefreshPhaseButtons can enable
// the buttons again.
void BRPCToolWindow::LockPhaseButtons() {
    for (int id : {EndActionPhase, EndTurn, NextTroop, NextBuilding}) Enable(Button(id), false);
}

// With smallMap 1, WideView becomes latched and disabled and EnlargedView unlatched and enabled;
// otherwise the roles swap. Both are set outright, so repeated calls do no harm.
void BRPCToolWindow::RefreshZoomButtons() {
    const bool wide = owner_.Game().smallMap == 1;
    const int current = wide ? WideView : EnlargedView;
    const int other = wide ? EnlargedView : WideView;
    SetButtonLatched(current, true);
    Enable(Button(current), false);
    SetButtonLatched(other, false);
    Enable(Button(other), true);
}

void BRPCToolWindow::SetButtonLatched(int id, bool latched) {
    kwCBitmapButton* button = Button(id);
    if (!button) return;
    button->SetLatched(latched);
    // Marks the button for repainting without erasing, and UpdateWindow then paints it at once
    // instead of when the queue is empty.
    InvalidateRect(button->GetHandle(), nullptr, FALSE);
    UpdateWindow(button->GetHandle());
}

void BRPCToolWindow::FlipButton(int id) {
    if (kwCBitmapButton* button = Button(id)) SetButtonLatched(id, !button->IsLatched());
}

// Silent when sound effects are switched off or the main window has no sound object.
void BRPCToolWindow::PlayClick() {
    if (!owner_.Game().Settings().playSe) return;
    if (kwCSound* sound = owner_.Sound()) sound->Play(kClickSound, 1);
}

// Posting only queues the message, so the palette's own handler returns before the main window
// acts on it. This matters for the close request, which is made from inside this window's
// procedure.
void BRPCToolWindow::Post(uint32_t msg) { PostMessageA(owner_.GetHandle(), msg, 0, 0); }

int BRPCToolWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id < First || id > Last) return kwCWindow::OnCommand(msg, id, code);
    msg->result = 0;
    const bool busy = owner_.Game().Requests().playerBusy;
    switch (id) {
        case NextTroop:
        case NextBuilding: {
            // Only a click the button drew as pressed counts (not a keyboard command).
            auto* button = static_cast<kwCToolBtn80x24*>(Button(id));
            if (!button->pressedSeen) break;
            // Cleared so that one seen press yields one command.
            button->pressedSeen = false;
            PlayClick();
            Post(PostOf(id));
            break;
        }
        case WideView:
        case EnlargedView:
            PlayClick();
            // Shows the change at once; the other zoom button keeps its state until
            // RefreshZoomButtons sets the pair.
            FlipButton(id);
            Post(BRPCMsg::MainToggleZoom);
            break;
        case EndActionPhase:
            // While the player is busy the click is swallowed without sound or message, yet still
            // counts as handled.
            if (busy) break;
            PlayClick();
            Post(BRPCMsg::MainEndActionPhase);
            break;
        case EndTurn:
            if (busy) break;
            PlayClick();
            if (!owner_.Game().GetRule(33)) {
                // Without production the end of the action phase ends the turn; the main
                // window enables the button again when the player declines.
                Enable(Button(EndTurn), false);
                Post(BRPCMsg::MainEndActionPhase);
            } else {
                Post(BRPCMsg::MainEndTurn);
            }
            break;
        // The remaining toggles flip ahead of the main window's answer. The latch is a guess until
        // a state message sets it outright.
        default:
            PlayClick();
            Post(PostOf(id));
            FlipButton(id);
            break;
    }
    return 1;
}

int BRPCToolWindow::OnMessage(kwCMessage* msg) {
    using K = BRPCInfoWindows::Kind;
    // Sets the latch to a given value, so a state message may arrive twice, or after a click has
    // already flipped the button, without harm.
    auto latchTo = [&](int id, bool on) {
        SetButtonLatched(id, on);
        msg->result = 0;
        return 1;
    };
    if (PaintFromPicture(*this, msg, background_.get(), true)) return 1;
    switch (msg->msg) {
        case WM_DESTROY:
            // Saved here because the window handle is still valid during WM_DESTROY.
            SavePlacement(kClassName);
            return 0;
        case WM_CLOSE:
            // The window does not destroy itself; it asks the main window to close it.
            Post(BRPCMsg::MainCloseToolWindow);
            msg->result = 0;
            return 1;
        case WM_ACTIVATEAPP:
            return 0;
        case WM_CTLCOLORBTN:
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return 1;
        case WM_MOVING:
            // For WM_MOVING, lParam points to the drag rectangle, and changing it in place changes
            // where the window goes.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            return 0;
        case BRPCMsg::ToolRefreshZoom:
            RefreshZoomButtons();
            msg->result = 0;
            return 1;
        case BRPCMsg::ToolRefresh:
            RefreshPhaseButtons();
            UpdateWindow(hwnd);
            msg->result = 0;
            return 1;
        case BRPCMsg::ToolWeaponListState:
            return latchTo(WeaponList, owner_.GetInfoWindow(K::WeaponList) != nullptr);
        case BRPCMsg::ToolLandListState:
            return latchTo(LandList, owner_.GetInfoWindow(K::LandList) != nullptr);
        case BRPCMsg::ToolCountryInfoState:
            return latchTo(CountryInfo, owner_.GetInfoWindow(K::CountryInfo) != nullptr);
        case BRPCMsg::ToolTroopListState:
            return latchTo(TroopList, owner_.GetInfoWindow(K::TroopList) != nullptr);
        case BRPCMsg::ToolConditionInfoState:
            return latchTo(ConditionInfo, owner_.GetInfoWindow(K::ConditionInfo) != nullptr);
        case BRPCMsg::ToolRuleWindowState:
            return latchTo(RuleInfo, owner_.GetRuleWindow() != nullptr);
        case BRPCMsg::ToolLabelState:
            return latchTo(Labels, IsLatchedNow(Labels));
        case BRPCMsg::ToolFlipHexFrame:
            // Unlike the latch messages this one is relative: sent after a click that already
            // flipped the button, it would turn it back.
            FlipButton(HexFrame);
            msg->result = 0;
            return 1;
        case BRPCMsg::ToolLock:
            LockPhaseButtons();
            msg->result = 0;
            return 1;
        case BRPCMsg::ToolEnableEndButton:
        case BRPCMsg::ToolDisableEndButton:
            // Touches only the end button that rule 33 selects, whereas the plural messages below
            // switch both. The message number itself supplies the enabled flag.
            Enable(Button(EndButton()), msg->msg == BRPCMsg::ToolEnableEndButton);
            msg->result = 0;
            return 1;
        case BRPCMsg::ToolDisableEndButtons:
        case BRPCMsg::ToolEnableEndButtons:
            Enable(Button(EndActionPhase), msg->msg == BRPCMsg::ToolEnableEndButtons);
            Enable(Button(EndTurn), msg->msg == BRPCMsg::ToolEnableEndButtons);
            msg->result = 0;
            return 1;
        default:
            break;
    }
    return kwCWindow::OnMessage(msg);
}
