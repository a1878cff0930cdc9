// The main window's life, its owned windows, its sound and its messages.
#include "mainwindow/mainwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/application.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/profile.h"
#include "framework/sound.h"
#include "game/campaign.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/layermenu.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/quicktroop.h"
#include "mainwindow/rule_services.h"
#include "mainwindow/troopcommand.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

// SetTimer identifies a timer by window and id, so the three ids must differ. WM_TIMER carries the
// id in wParam, and HandleWindowMessage picks the job by it.
constexpr UINT_PTR kGameEndTimer = 1;
constexpr UINT_PTR kVolumeTimer = 2;
constexpr UINT_PTR kOwedDisplayTimer = 3;
// The period of the retry for owed work. A tick that finds the game-flow thread running does
// nothing, and the timer comes round again 50 ms later.
constexpr UINT kOwedDisplayMs = 50;
// Counted down by VolumeRefreshTick on a 20 ms timer, so 20 ticks hold the music volume for about
// 400 ms after the last activation.
constexpr int kVolumeTicks = 20;
// Both names are fixed-size fields in the map header. The first covers bytes 530 to 561 and the
// second bytes 568 to 609. MakeTitle prefers the second and falls back to the first when it is
// empty.
constexpr int kMapNameOffset = 530;
constexpr int kMapNameBytes = 32;
constexpr int kMapName2Offset = 568;
constexpr int kMapName2Bytes = 42;

// Stops at the first zero byte or at the field's size, whichever comes first. A field filled to
// its last byte has no terminator, so it can't be handed over as a plain C string: 32 bytes
// without a zero give a text of length 32.
std::string BoundedText(const uint8_t* data, int size) {
    int n = 0;
    while (n < size && data[n]) ++n;
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
}

void WriteEnvironmentBool(const char* key, bool value) {
    kwCProfile profile(kEnvironmentSection, key);
    profile.WriteBool(value);
}

bool ReadEnvironmentBool(const char* key, bool defaultValue) {
    kwCProfile profile(kEnvironmentSection, key);
    return profile.ReadBool(defaultValue);
}

// The tool window message that follows an information window's state, 0 for none.
uint32_t ToolStateMessage(BRPCInfoWindows::Kind kind) {
    using K = BRPCInfoWindows::Kind;
    switch (kind) {
        case K::TroopList:
            return BRPCMsg::ToolTroopListState;
        case K::CountryInfo:
            return BRPCMsg::ToolCountryInfoState;
        case K::ConditionInfo:
            return BRPCMsg::ToolConditionInfoState;
        case K::LandList:
            return BRPCMsg::ToolLandListState;
        case K::WeaponList:
            return BRPCMsg::ToolWeaponListState;
        default:
            return 0;
    }
}

}  // namespace

// A null result means that the window's open state is not kept in the profile. Open and close test
// for it before they write. ReopenRememberedWindows passes the result on untested, so its list may
// hold only kinds that have a key here.
const char* InfoWindowKey(BRPCInfoWindows::Kind kind) {
    using K = BRPCInfoWindows::Kind;
    switch (kind) {
        case K::TroopList:
            return "ShowTroopList";
        case K::CountryInfo:
            return "ShowCountryInfo";
        case K::ConditionInfo:
            return "ShowConditionInfo";
        default:
            return nullptr;
    }
}

// ---- Life ------------------------------------------------------------------------------------

BRPCMainWindow::BRPCMainWindow(BRPCGame& game, const BRPCSubsystems& subsystems)
    : kwCFrameWindow(kMainWindowClass), game_(game), subsystems_(subsystems) {
    // Emptied before SetFlowWindow hands this object to the game. A post that comes before a
    // window exists then finds null and returns false.
    for (auto& t : targets_) t.store(nullptr);
    // Read before the switch is turned off below, because the destructor writes this value back.
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    savedScreenSaver_ = active ? 1 : 0;
    // The platform keeps this switch to the process: a crash cannot leave it off.
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
    game_.SetFlowWindow(this);
    // The rule services are installed after the flow window is set, and the destructor takes the
    // two away in the opposite order.
    ruleServices_ = std::make_unique<BRPCRuleServices>(*this);
    ruleServices_->Install(game_);
}

// The sound goes under its lock, since effects are asked for through the same mutex. The game is
// then cut loose from the services and from this window. The game-flow thread must have been
// joined by then, which WM_DESTROY sees to through StopGamePlay.
BRPCMainWindow::~BRPCMainWindow() {
    DestroyLayerMenus();
    {
        std::lock_guard<std::recursive_mutex> lock(soundMutex_);
        sound_.reset();
    }
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(savedScreenSaver_), nullptr, 0);
    ruleServices_->Uninstall(game_);
    game_.SetFlowWindow(nullptr);
    mainHandle_.store(nullptr);
}

// The result tells whether a window exists, not whether everything went well. If ShowOpening
// throws after the frame was made, the error is shown and the result is still true.
bool BRPCMainWindow::Create() {
    RECT area{};
    // Half the work area's size becomes the position of the frame's top left corner: an area of
    // 1920 by 1040 gives 960, 520.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    HINSTANCE instance = kwCApplication::Instance().GetInstance();
    // The frame starts without a sizing border or minimise and maximise boxes. CreateGameWindows
    // adds them when the opening hands over.
    style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    // With a null brush the default erase paints nothing, so the client area's look is left to
    // whoever paints it.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(127));
    menuOrId = LoadMenuA(instance, MAKEINTRESOURCEA(kMainMenuId));
    x = 0;
    y = 0;
    width = 20;
    height = 40;
    title = "Brakmoor";
    try {
        if (!kwCFrameWindow::Create()) return false;
        // The handle is copied into an atomic because other threads post through it. From here on
        // PostToMain and SyncDisplay can reach the window.
        mainHandle_.store(hwnd);
        // The frame keeps its small creation size: a captioned frame of no size has no room
        // for its caption boxes.
        SetWindowPos(hwnd, nullptr, (area.right - area.left) / 2, (area.bottom - area.top) / 2, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE);
        ShowOpening();
        UpdateWindow(hwnd);
    } catch (kwCError* error) {
        error->Show(hwnd, nullptr);
        // Errors are thrown as pointers, so the handler that catches one owns it and must delete
        // it. The other catch blocks here keep the same rule.
        delete error;
    }
    return hwnd != nullptr;
}

// The title is made once. A later call finds opening_ set and just shows the frame again.
void BRPCMainWindow::ShowOpening() {
    if (!opening_) opening_ = subsystems_.screens->CreateTitle(*this);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
}

void BRPCMainWindow::CreateGameWindows() {
    if (mapWindow_) return;  // the opening hands over once
    // Changes the frame from the small opening window into a resizable one that fills the work
    // area. It happens before the children are made, so they are laid out against the final client
    // area.
    SetWindowLongPtrA(hwnd, GWL_STYLE,
                      GetWindowLongPtrA(hwnd, GWL_STYLE) | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME |
                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER);
    try {
        infoPanel_ = subsystems_.gameWindows->CreateInfoPanel(*this);
        // Registering the handle makes the panel reachable for PostTo. Until then a request for it
        // returns false and is lost, so each window is registered as soon as it exists.
        SetTarget(kPanel, infoPanel_);
        mapWindow_ = subsystems_.gameWindows->CreateMapWindow(*this);
        SetTarget(kMap, mapWindow_);
    } catch (kwCError* error) {
        error->Show(hwnd, nullptr);
        delete error;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    // The sizing above reached OnSize while neither child existed, so it laid out nothing. This
    // call gives the new windows their sizes.
    OnSize(client.right, client.bottom);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    // Closed after the frame has been shown and painted at its new size, so the title covers the
    // change. The pointer is cleared because WM_CLOSE would otherwise close the title a second
    // time.
    if (opening_) {
        opening_->Close();
        opening_ = nullptr;
    }
    subsystems_.battleScene->Init(kwCApplication::Instance().GetInstance(), hwnd);
    PlayBgm(0, true);
}

void BRPCMainWindow::OnSize(int w, int h) {
    // Windows reports a client size of 0 by 0 when the frame is minimised. Skipping it keeps the
    // map and the panel at their last real size.
    if (w == 0 && h == 0) return;
    if (mapWindow_) {
        try {
            subsystems_.gameWindows->ResizeMap(mapWindow_, w, h);
        } catch (kwCError* error) {
            // A failed resize is dropped without a message box, and the panel below still gets its
            // new height.
            delete error;
        }
    }
    if (infoPanel_) {
        subsystems_.gameWindows->SetPanelHeight(infoPanel_, h);
        PostTo(kPanel, BRPCMsg::PanelRefreshView);
    }
}

void BRPCMainWindow::OnDisplayChange() {
    if (!mapWindow_) return;
    // A failure to rebuild the pictures is reported; the program keeps running with what it has.
    try {
        subsystems_.gameWindows->ReloadMapPictures(mapWindow_);
    } catch (kwCError* error) {
        error->Show(hwnd, nullptr);
        delete error;
    }
    // The dirty grid is touched only while a game is displayed and the flow is quiet. Otherwise
    // the repaint becomes a debt that SettleOwedDisplay pays later.
    if (game_.Requests().notificationsActive && game_.DirtyHexes()) {
        if (CanReadGame()) {
            game_.DirtyHexes()->MarkAll();
        } else {
            owedRepaint_ = true;  // the grid is the game's too
            OweDisplay();
        }
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    OnSize(client.right, client.bottom);
}

// ---- Posting ---------------------------------------------------------------------------------

void BRPCMainWindow::SetTarget(Target target, kwCWindow* window) {
    // Stores the bare handle rather than the object, because both threads read this table and a
    // handle is all a post needs. Null closes the target: later posts to it return false.
    targets_[target].store(window ? window->GetHandle() : nullptr);
}

// The map, the panel, the rule window and the information windows read the game when they
// handle a request. Made on the window thread during a game, a posted request might be handled
// only after the game-flow thread's wait was answered: the panel's and the other windows' are
// handled at once while the flow is parked and owed while it runs; the map's (which include its
// commands, never run inside their caller) are posted while the player is waited for and owed
// otherwise.
bool BRPCMainWindow::PostTo(Target target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // The result is false when the target has no window or the post fails. A request that was sent
    // at once or put off as owed counts as true, so true doesn't mean that it has been handled.
    HWND to = targets_[target].load();
    if (!to) return false;
    // Only the window thread reads its own state (the game-flow thread posts too).
    const bool windowThread = OnWindowThread();
    // IsFlowHeld also answers true during a display answer, so that case is taken out here. A map
    // request posted then would be handled after the flow was let go, and would read the game
    // while it changes.
    const bool playerWaited = windowThread && !answeringDisplay_ && IsFlowHeld();
    if (target != kTool && target != kThink && windowThread && !game_.IsFlowFinished() &&
        !(target == kMap && playerWaited)) {
        // For example, a panel refresh from the window thread while the flow waits for the player
        // is sent and handled before this returns. The same refresh while the flow runs goes into
        // owedPosts_.
        if (target != kMap && game_.Requests().IsFlowParked()) {
            SendMessageA(to, msg, wParam, lParam);
        } else {
            const OwedPost post{target, msg, wParam, lParam};
            // An equal entry needs the same target, message and both parameters. Ten refreshes of
            // the panel during one computer turn thus cost one when the debt is paid, while
            // requests for two different troops both stay, in their order.
            if (std::find(owedPosts_.begin(), owedPosts_.end(), post) == owedPosts_.end())
                owedPosts_.push_back(post);
            OweDisplay();
        }
        return true;
    }
    // A failed post skips the display wait, as there is nothing to wait for.
    if (!PostMessageA(to, msg, wParam, lParam)) return false;
    SyncDisplay();
    return true;
}

bool BRPCMainWindow::OnWindowThread() const {
    // Before creation hwnd is null and the answer is false for every thread, so PostTo then takes
    // the plain posting path.
    return hwnd && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

bool BRPCMainWindow::CanReadGame() const { return game_.IsFlowQuiet(); }

// Stricter than being parked: the flow counts as held at the player's action, at production, at a
// pause, while a display answer is under way, or when it has finished. A wait for a report or a
// question doesn't count. Work that opens a modal loop needs this state.
bool BRPCMainWindow::IsFlowHeld() const {
    const BRPCFlowRequests& r = game_.Requests();
    return game_.IsFlowFinished() || answeringDisplay_ || r.IsWaiting(BRPCRequestSlot::PlayerAction) ||
           r.IsWaiting(BRPCRequestSlot::Production) || r.IsWaiting(BRPCRequestSlot::Pause);
}

// Decides whether the retry timer may stop. A new kind of debt must be added here and in
// ForgetOwedDisplay, or it could be left unpaid or outlive its game.
bool BRPCMainWindow::HasOwedDisplay() const {
    return owedRepaint_ || owedTroopDetail_ || !owedPosts_.empty() || !owedReads_.empty() ||
           std::find(owedOpen_.begin(), owedOpen_.end(), true) != owedOpen_.end();
}

// SetTimer with an id already in use restarts that timer instead of adding one, so this may be
// called for each debt. Each call also moves the next tick to 50 ms from now.
void BRPCMainWindow::OweDisplay() { SetTimer(hwnd, kOwedDisplayTimer, kOwedDisplayMs, nullptr); }

// Pays the debts in a fixed order: repaint, posts, window opens, reads, and the troop detail last.
// The caller must make sure that the game can be read. The held argument says whether the flow
// also stays put during a modal loop.
void BRPCMainWindow::SettleOwedDisplay(bool held) {
    if (owedRepaint_) {
        // Cleared before the call, so a repaint that has to be owed again during Repaint isn't
        // wiped out afterwards.
        owedRepaint_ = false;
        Repaint();
    }
    // The list is moved out before it is walked. Handling a message can call PostTo again, and
    // that would add to the very vector under the loop. Such new posts land in the emptied list
    // and wait for the next round.
    const std::vector<OwedPost> posts = std::move(owedPosts_);
    owedPosts_.clear();
    // The handle is looked up at delivery, so a request for a window closed in the meantime is
    // dropped. Sending instead of posting gets it handled while the flow still stands still.
    for (const OwedPost& p : posts)
        if (HWND to = targets_[p.target].load()) SendMessageA(to, p.msg, p.wParam, p.lParam);
    for (int k = 0; k < kInfoKinds; ++k) {
        if (!owedOpen_[k]) continue;
        // Cleared first because OpenInfoWindow sets the entry again if it finds that it still
        // can't read the game.
        owedOpen_[k] = false;
        OpenInfoWindow(static_cast<Kind>(k));
    }
    // The windows' reads in order; those that must stay held run only when the flow does.
    std::vector<OwedRead> reads = std::move(owedReads_);
    owedReads_.clear();
    for (OwedRead& r : reads) {
        // A read that needs a held flow goes back into the queue when the flow is merely quiet,
        // and keeps its order among the others put back. A read whose window was destroyed is
        // dropped, since its function may refer to that window.
        if (r.held && !held)
            owedReads_.push_back(std::move(r));
        else if (IsWindow(r.window))
            r.read();
    }
    // Last: its modal loop pumps messages.
    if (owedTroopDetail_ && held) {
        // Cleared before the detail opens. Its modal loop handles timer messages too, and the next
        // tick would otherwise open a second one.
        owedTroopDetail_ = false;
        if (auto* panel = dynamic_cast<BRPCInfoPanelWindow*>(infoPanel_)) panel->OpenShownTroopDetail();
    }
    // Debts that were put back or newly made keep the timer alive, and the next tick tries again.
    if (!HasOwedDisplay()) KillTimer(hwnd, kOwedDisplayTimer);
}

// Drops the debts without paying them, for the end of a game. Anything owed after this call is
// kept, so it must come before posts that are still meant to arrive.
void BRPCMainWindow::ForgetOwedDisplay() {
    owedPosts_.clear();
    owedReads_.clear();
    owedOpen_.fill(false);
    owedRepaint_ = owedTroopDetail_ = false;
    if (hwnd) KillTimer(hwnd, kOwedDisplayTimer);
}

// Runs the read at once when the flow's state allows it, otherwise stores it with its window.
// Callers can't count on it being done at return. Whatever the function captures must live as long
// as that window, since the window is what is checked before a late run.
void BRPCMainWindow::WhenGameReadable(HWND window, std::function<void()> read, bool held) {
    if (held ? IsFlowHeld() : CanReadGame()) {
        read();
        return;
    }
    owedReads_.push_back({window, std::move(read), held});
    OweDisplay();
}

// The debt is a flag and not a queue entry, so several requests open one detail. It shows the
// troop that the panel holds at the time of opening, not at the time of asking.
void BRPCMainWindow::RunPanelTroopDetail() {
    if (IsFlowHeld()) {
        if (auto* panel = dynamic_cast<BRPCInfoPanelWindow*>(infoPanel_)) panel->OpenShownTroopDetail();
        return;
    }
    owedTroopDetail_ = true;
    OweDisplay();
}

// The windows read the game when they handle a display request. The game is shared without a
// lock, so the game-flow thread waits here until the window thread has handled what it posted
// (the windows' thread queue is first in, first out, so the sync message comes after it); a stop
// of the game ends the wait.
void BRPCMainWindow::SyncDisplay() {
    // The function tells the wait whether its sync message went out. Once WM_DESTROY has cleared
    // the handle it gives false, as no window is left to answer.
    game_.Requests().AwaitDisplay([this] {
        HWND to = mainHandle_.load();
        return to && PostMessageA(to, BRPCMsg::MainDisplaySync, 0, 0);
    });
}

namespace {
BOOL PaintNow(HWND h, LPARAM) {
    // RDW_UPDATENOW without RDW_INVALIDATE paints what is already invalid and adds nothing, so
    // windows that are up to date cost little. Returning TRUE keeps the enumeration going.
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}
}  // namespace

// Paints what the handled requests left invalid before the game-flow thread goes on, so no
// later WM_PAINT reads the game while the flow changes it.
void BRPCMainWindow::AnswerDisplaySync() {
    // While this is set, IsFlowHeld answers true, so modal work may run, and PostTo owes map
    // requests instead of posting them.
    answeringDisplay_ = true;
    SettleOwedDisplay(true);
    answeringDisplay_ = false;
    EnumThreadWindows(GetCurrentThreadId(), PaintNow, 0);
    // The release must stay last. From here the game-flow thread may change the game again, and
    // painting after it would read moving data.
    game_.Requests().Release(BRPCRequestSlot::Display, 0);
}

// The flag stays the caller's: just the pointer is kept. It must be taken back with
// ForgetBattleDoneFlag, or used up by ReleaseBattleDone, before the flag itself goes away.
void BRPCMainWindow::SetBattleDoneFlag(std::atomic<int>* flag) {
    std::lock_guard<std::recursive_mutex> lock(battleDoneMutex_);
    battleDone_ = flag;
}

void BRPCMainWindow::ForgetBattleDoneFlag(std::atomic<int>* flag) {
    std::lock_guard<std::recursive_mutex> lock(battleDoneMutex_);
    // The comparison keeps a late call for an earlier battle from dropping the flag of a newer
    // one.
    if (battleDone_ == flag) battleDone_ = nullptr;
}

// The lock covers reading the pointer and no more. Use the result to ask whether a battle is
// awaited; setting the flag belongs in ReleaseBattleDone, which does it under the lock.
std::atomic<int>* BRPCMainWindow::GetBattleDoneFlag() const {
    std::lock_guard<std::recursive_mutex> lock(battleDoneMutex_);
    return battleDone_;
}

// Signals the end once and then forgets the flag, so the paths that end a battle may call it in
// whatever order they come: scene end, minimising, window destruction and a failed start. The
// mutex is recursive because MainFightScene calls this while holding it.
void BRPCMainWindow::ReleaseBattleDone() {
    std::lock_guard<std::recursive_mutex> lock(battleDoneMutex_);
    if (!battleDone_) return;
    battleDone_->store(1);
    battleDone_ = nullptr;
}

// Usable from either thread, since it reads just the atomic handle. A false result means that the
// message didn't go out, and then no display wait is made.
bool BRPCMainWindow::PostToMain(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    HWND to = mainHandle_.load();
    if (!to || !PostMessageA(to, msg, wParam, lParam)) return false;
    SyncDisplay();
    return true;
}

bool BRPCMainWindow::PostToMap(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return PostTo(kMap, msg, wParam, lParam);
}

bool BRPCMainWindow::PostQuestion(const char* text, const char* caption) {
    {
        std::lock_guard<std::mutex> lock(questionMutex_);
        // The texts are copied, so the caller's strings needn't outlive the call. The lock ends
        // before the post: PostToMain can wait for the window thread, which takes the same mutex
        // in AnswerFlowQuestion, and holding it would block both.
        questionText_ = text ? text : "";
        questionCaption_ = caption ? caption : "";
    }
    return PostToMain(BRPCMsg::MainFlowQuestion, 0, 0);
}

void BRPCMainWindow::AnswerFlowQuestion() {
    std::string text, caption;
    {
        std::lock_guard<std::mutex> lock(questionMutex_);
        text = questionText_;
        caption = questionCaption_;
    }
    // Without a waiting question there is nobody to answer, for instance after the game was
    // stopped, and no box opens. The slot must therefore be waiting by the time this message is
    // handled.
    if (!game_.Requests().IsWaiting(BRPCRequestSlot::Question)) return;
    const int answer = MessageBoxA(hwnd, text.c_str(), caption.c_str(), MB_YESNO);
    // The copied texts let the box stay open without holding the mutex. Yes gives 1, and anything
    // else gives 0.
    game_.Requests().Release(BRPCRequestSlot::Question, answer == IDYES ? 1 : 0);
}

void BRPCMainWindow::BeginGameDisplay() {
    StopBgm();
    // HandlePrivate does nothing for this message. What counts is the display wait behind the
    // post.
    PostToMain(BRPCMsg::MainDisplayHook, 0, 0);
    // The panel reads the game for its game-start refresh: it is posted ahead of the map's start,
    // which the game-flow thread posts next and waits for, so the flow has not moved on yet.
    PostTo(kPanel, BRPCMsg::PanelEnableGame);
}

// The status goes with the message, read here by the thread that asks (the game-flow thread
// runs on and changes it after posting).
void BRPCMainWindow::PostTurnStatus() {
    if (OnWindowThread() && !CanReadGame()) {
        PostTo(kPanel, BRPCMsg::PanelTurnStatus);  // owed: the panel reads the status then
        return;
    }
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    // Packed into the two message parameters by value, so no pointer into the game crosses to the
    // panel.
    const BRPCPanelStatus status = BRPCInfoPanelWindow::ReadStatus(game_);
    statusPhase_ = status.phase;
    BRPCInfoPanelWindow::PackStatus(status, wParam, lParam);
    PostTo(kPanel, BRPCMsg::PanelTurnStatus, wParam, lParam);
}

void BRPCMainWindow::RefreshPhaseControls() {
    BRPCDisplayBatch batch(game_.Requests());
    PostTo(kTool, BRPCMsg::ToolRefresh);
    PostTurnStatus();
}
void BRPCMainWindow::DisableToolPhaseButtons() { PostTo(kTool, BRPCMsg::ToolLock); }
void BRPCMainWindow::RefreshCountryStatus() {
    BRPCDisplayBatch batch(game_.Requests());
    // A closed window has a null target, so PostTo returns false and the refresh costs nothing.
    // Callers needn't check which windows are open.
    PostTo(InfoTarget(Kind::CountryInfo), BRPCMsg::ListRefresh);
    PostTurnStatus();
}
void BRPCMainWindow::RefreshConditionInfo() { PostTo(InfoTarget(Kind::ConditionInfo), BRPCMsg::ListRefresh); }
void BRPCMainWindow::RefreshInfoPanelMap() { PostTo(kPanel, BRPCMsg::PanelRefreshMap); }
void BRPCMainWindow::RefreshTroopList() { PostTo(InfoTarget(Kind::TroopList), BRPCMsg::ListRefresh); }
void BRPCMainWindow::ShowTroopListCountry(int country) {
    PostTo(InfoTarget(Kind::TroopList), BRPCMsg::TroopListShowCountry, static_cast<uintptr_t>(country));
}
void BRPCMainWindow::RefreshInfoPanelTroop() { PostTo(kPanel, BRPCMsg::PanelRefreshTroop); }
void BRPCMainWindow::RefreshInfoPanelHex() { PostTo(kPanel, BRPCMsg::PanelRefreshHex); }
void BRPCMainWindow::ShowThinkButtonHeld() { PostTo(kThink, BRPCMsg::ThinkShowPaused); }
void BRPCMainWindow::PostTroopCommand(int code) {
    PostTo(kMap, BRPCMsg::MapTroopCommand, static_cast<uintptr_t>(code));
}
void BRPCMainWindow::PostEndTroopCommand() { PostTo(kMap, BRPCMsg::MapEndTroopCommand); }

void BRPCMainWindow::SelectAndCentreTroop(int list, int index) {
    PostTo(kPanel, BRPCMsg::PanelShowTroop, static_cast<uintptr_t>(list), index);
    PostTo(kMap, BRPCMsg::MapCentreTroop, static_cast<uintptr_t>(list), index);
}

// A report needs both the handle and the object of the think window. If either is missing, the
// report is released at once instead of being forwarded.
void BRPCMainWindow::ForwardThinkProgress(int percent) {
    // Called on both threads; the think window's handle is the one shared value.
    if (targets_[kThink].load() && thinkWindowObject_.load())
        subsystems_.infoWindows->PostThinkProgress(thinkWindowObject_.load(), percent);
    else
        game_.ReleaseThinkProgress();
}

bool BRPCMainWindow::IsMainWindowShown() {
    HWND h = mainHandle_.load();
    return h && IsWindowVisible(h) && !IsIconic(h);
}

void BRPCMainWindow::PlayChime() {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    // Slot 16 is the chime from LoadSounds. The second argument of Play is 0 to stop, 1 to play
    // once and 2 to loop, as the music methods below use it. The chime plays without asking for
    // the PlaySE setting, unlike PlayEffect.
    if (sound_) sound_->Play(16, 1);
}

bool BRPCMainWindow::IsChimePlaying() { return IsSlotPlaying(16); }

bool BRPCMainWindow::IsSlotPlaying(int slot) {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    return sound_ && sound_->IsPlaying(slot);
}

void BRPCMainWindow::PlayEffect(int slot) {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (sound_ && game_.Settings().playSe) sound_->Play(slot, 1);
}

void BRPCMainWindow::RefreshInfoPanelView() { PostTo(kPanel, BRPCMsg::PanelRefreshView); }

void BRPCMainWindow::PlaySoundEffect(int id) {
    // The map window has checked the PlaySE setting already.
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (sound_) sound_->Play(id, 1);
}

kwCWindow* BRPCMainWindow::OpenTroopCommand(const BRPCTroopCommandSetup& setup) {
    // The caller gets the new window, and this class keeps no record of it: it is neither in the
    // target table nor closed by CloseGameWindows.
    return new BRPCTroopCommandWindow(*this, setup);
}

void BRPCMainWindow::ShowTroopInInfoPanel(int list, int index) {
    // With the real panel class the call is direct, and the panel shows the troop before this
    // returns. Another kind of window gets the message, which may be handled later.
    if (auto* panel = dynamic_cast<BRPCInfoPanelWindow*>(infoPanel_))
        panel->ShowTroop(list, index);
    else
        PostTo(kPanel, BRPCMsg::PanelShowTroop, static_cast<uintptr_t>(list), index);
}

void BRPCMainWindow::ShowHexInInfoPanel(int col, int row) {
    if (auto* panel = dynamic_cast<BRPCInfoPanelWindow*>(infoPanel_))
        panel->ShowHex(col, row);
    else
        PostTo(kPanel, BRPCMsg::PanelShowHex, static_cast<uintptr_t>(col), row);
}

void BRPCMainWindow::RefreshInfoPanelMoveCost(int fromClick) {
    PostTo(kPanel, BRPCMsg::PanelMoveCost, static_cast<uintptr_t>(fromClick), 0);
}

bool BRPCMainWindow::GetInfoPanelTroop(int& list, int& index) {
    auto* panel = dynamic_cast<BRPCInfoPanelWindow*>(infoPanel_);
    // A negative list means that the panel shows no troop. Both outputs are then left as the
    // caller had them.
    if (!panel || panel->ShownList() < 0) return false;
    list = panel->ShownList();
    index = panel->ShownIndex();
    return true;
}

void BRPCMainWindow::EnableEndPhase(bool on) {
    if (on)
        RefreshPhaseControls();
    else
        DisableToolPhaseButtons();
}

void BRPCMainWindow::RefreshAfterCommand() {
    // RefreshCountryStatus opens a batch of its own inside this one, so batches have to be able to
    // nest.
    BRPCDisplayBatch batch(game_.Requests());
    RefreshInfoPanelMap();
    RefreshTroopList();
    RefreshCountryStatus();
    RefreshConditionInfo();
    RefreshInfoPanelTroop();
}

void BRPCMainWindow::HideQuickTroop() {
    // The hover window is the map window's child control 1000.
    HWND map = targets_[kMap].load();
    // Posted past PostTo, as the hover window has no target of its own. The message is neither
    // owed nor followed by a display wait.
    if (HWND quick = map ? GetDlgItem(map, 1000) : nullptr) PostMessageA(quick, BRPCMsg::QuickHide, 0, 0);
}

// ---- Sound -----------------------------------------------------------------------------------

void BRPCMainWindow::LoadSounds() {
    // Fills the effect slots once; a second call finds sound_ and returns. Slots 2 to 11 hold the
    // numbered effects, 12 to 14 the explosions, 15 the button and 16 the chime. Slot 0 is left
    // free for the music.
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (sound_) return;
    sound_ = std::make_unique<kwCSound>(hwnd);
    const int se = game_.Settings().seVolume;
    auto add = [&](const char* name, int id) {
        std::string path;
        MakeDataPath(path, game_.GetProgramFolder(), name, 4);
        sound_->Add(path.c_str(), id);
        sound_->SetVolume(id, se);
    };
    for (int i = 0; i < 10; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "brse%02d.wav", i);
        // The id is the file number plus 2, so brse03.wav goes into slot 5.
        add(name, i + 2);
    }
    add("exp0.wav", 12);
    add("exp1.wav", 13);
    add("exp2.wav", 14);
    add("button.wav", 15);
    add("chime00.wav", 16);
    // Set last, because RequestBgm tests it without taking the lock.
    soundLoaded_.store(true);
}

void BRPCMainWindow::RequestBgm(int track, bool loop) {
    // Before the sounds are loaded, PlayBgm would return early and leave bgmPending_ set, so the
    // request is refused here. The mark goes up before the post, as PlayBgm may clear it before
    // the post returns.
    if (!soundLoaded_.load()) return;
    bgmPending_.store(true);
    PostToMain(BRPCMsg::MainPlayBgm, static_cast<uintptr_t>(track), loop ? 1 : 0);
}

void BRPCMainWindow::PlayBgm(int track, bool loop) {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (!sound_) return;
    // Slot 0 is emptied first, so the old track stops even when the new one is missing or music is
    // switched off.
    sound_->Remove(0);
    GetBgmPath(game_, track, bgmFile_);
    // File and loop mode are remembered even if nothing is played now. RestartBgm can then start
    // the track later without knowing its number.
    bgmLoops_ = loop;
    if (!bgmFile_.empty() && FileExists(bgmFile_.c_str()) && game_.Settings().playBgm) {
        sound_->Add(bgmFile_.c_str(), 0);
        sound_->SetVolume(0, game_.Settings().waveVolume);
        sound_->Play(0, loop ? 2 : 1);
    }
    // Cleared whether or not a track started, since the request has been dealt with either way.
    bgmPending_.store(false);
}

// Plays the remembered track without looking at the playBgm setting, so the caller decides whether
// music is wanted.
void BRPCMainWindow::RestartBgm() {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (!sound_) return;
    sound_->Remove(0);
    if (!bgmFile_.empty() && FileExists(bgmFile_.c_str())) {
        sound_->Add(bgmFile_.c_str(), 0);
        sound_->SetVolume(0, game_.Settings().waveVolume);
        sound_->Play(0, bgmLoops_ ? 2 : 1);
    }
    bgmPending_.store(false);
}

void BRPCMainWindow::StopBgm() {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (sound_) sound_->Play(0, 0);
}

void BRPCMainWindow::RefreshBgmVolume() {
    std::lock_guard<std::recursive_mutex> lock(soundMutex_);
    if (!sound_) return;
    const int volume = game_.Settings().waveVolume;
    // Steps the volume down by one and back, so the second call is a real change of value: 80 goes
    // to 79 and then to 80.
    sound_->SetVolume(0, volume - 1);
    sound_->SetVolume(0, volume);
}

void BRPCMainWindow::StartVolumeRefresh() {
    if (!sound_) return;
    // Activation messages come in bursts. A running countdown is just set back to 20, and the
    // timer is started only from rest, so a burst gives one longer run.
    const bool idle = activationCount_ == 0;
    activationCount_ = kVolumeTicks;
    if (idle) SetTimer(hwnd, kVolumeTimer, 20, nullptr);
}

void BRPCMainWindow::VolumeRefreshTick() {
    // The twentieth tick brings the count to 0 and stops the timer, and the refresh below still
    // runs for it.
    if (--activationCount_ <= 0) {
        KillTimer(hwnd, kVolumeTimer);
        activationCount_ = 0;
    }
    RefreshBgmVolume();
}

// ---- Title -----------------------------------------------------------------------------------

std::string BRPCMainWindow::MakeTitle() const {
    std::string title = "Brakmoor";
    if (!game_.Requests().notificationsActive) return title;
    // The cast is there because GetMapHeader isn't const. The header is only read here.
    BRPCGame& g = const_cast<BRPCGame&>(game_);
    const uint8_t* header = g.GetMapHeader();
    std::string name = BoundedText(header + kMapName2Offset, kMapName2Bytes);
    if (name.empty()) name = BoundedText(header + kMapNameOffset, kMapNameBytes);
    std::string trimmed;
    TrimTrailingSpaces(trimmed, name.c_str());
    // A map named Delta with trailing blanks and no save path gives "Brakmoor [Delta]-新規ゲーム". Once
    // the game has a save path, that path takes the place of the last part.
    title += " [";
    title += trimmed;
    title += "]-";
    title += game_.GetSavePath().empty() ? std::string("新規ゲーム") : game_.GetSavePath();
    return title;
}

void BRPCMainWindow::UpdateTitle() { SetWindowTextA(hwnd, MakeTitle().c_str()); }

// ---- Owned windows ---------------------------------------------------------------------------

void BRPCMainWindow::NotifyTool(Kind kind) {
    if (uint32_t msg = ToolStateMessage(kind)) PostTo(kTool, msg);
}

// A window reads the game as it is made: while the game-flow thread runs, the open is owed.
void BRPCMainWindow::OpenInfoWindow(Kind kind) {
    // A reference into the array, so the assignment below fills the kind's own entry.
    kwCWindow*& window = infoWindows_[static_cast<int>(kind)];
    if (window) {
        SetForegroundWindow(window->GetHandle());
    } else if (OnWindowThread() && !CanReadGame()) {
        // The tool window isn't told yet, because nothing has opened. SettleOwedDisplay calls this
        // method again, and that call sends the state.
        owedOpen_[static_cast<int>(kind)] = true;
        OweDisplay();
        return;
    } else {
        window = subsystems_.infoWindows->CreateInfoWindow(kind, *this);
        SetTarget(InfoTarget(kind), window);
        if (window) {
            // Kinds with a key are remembered as open. The others are brought to the top and shown
            // here.
            if (const char* key = InfoWindowKey(kind)) {
                WriteEnvironmentBool(key, true);
            } else if (kind != Kind::TroopList && kind != Kind::CountryInfo && kind != Kind::ConditionInfo) {
                SetWindowPos(window->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                ShowWindow(window->GetHandle(), SW_SHOW);
                UpdateWindow(window->GetHandle());
            }
        }
    }
    NotifyTool(kind);
}

// Pass false for writeKey when the window closes along with the game rather than by the player's
// wish. The profile then still says open, and ReopenRememberedWindows brings the window back.
void BRPCMainWindow::CloseInfoWindow(Kind kind, bool writeKey) {
    owedOpen_[static_cast<int>(kind)] = false;
    kwCWindow*& window = infoWindows_[static_cast<int>(kind)];
    if (window) {
        if (const char* key = InfoWindowKey(kind); key && writeKey) WriteEnvironmentBool(key, false);
        // The entry and the target are cleared before Close. If closing leads back here, the
        // method finds null and doesn't close the same window twice.
        kwCWindow* going = window;
        window = nullptr;
        SetTarget(InfoTarget(kind), nullptr);
        going->Close();
    }
    NotifyTool(kind);
}

void BRPCMainWindow::ToggleInfoWindow(Kind kind) {
    if (GetInfoWindow(kind) || owedOpen_[static_cast<int>(kind)])
        CloseInfoWindow(kind);  // also takes back an owed open
    else
        OpenInfoWindow(kind);
}

void BRPCMainWindow::OpenRuleWindow() {
    if (ruleWindow_) {
        SetForegroundWindow(ruleWindow_->GetHandle());
    } else {
        ruleWindow_ = subsystems_.screens->CreateRuleWindow(*this);
        SetTarget(kRule, ruleWindow_);
        if (ruleWindow_) WriteEnvironmentBool("ShowRuleInfo", true);
    }
    PostTo(kTool, BRPCMsg::ToolRuleWindowState);
}

void BRPCMainWindow::CloseRuleWindow(bool writeKey) {
    if (ruleWindow_) {
        if (writeKey) WriteEnvironmentBool("ShowRuleInfo", false);
        kwCWindow* going = ruleWindow_;
        ruleWindow_ = nullptr;
        SetTarget(kRule, nullptr);
        going->Close();
    }
    PostTo(kTool, BRPCMsg::ToolRuleWindowState);
}

void BRPCMainWindow::OpenToolWindow() {
    if (toolWindow_) {
        SetForegroundWindow(toolWindow_->GetHandle());
        return;
    }
    toolWindow_ = subsystems_.gameWindows->CreateToolWindow(*this);
    SetTarget(kTool, toolWindow_);
    if (toolWindow_) WriteEnvironmentBool("ShowTool", true);
}

void BRPCMainWindow::CloseToolWindow(bool writeKey) {
    if (!toolWindow_) return;
    if (writeKey) WriteEnvironmentBool("ShowTool", false);
    kwCWindow* going = toolWindow_;
    toolWindow_ = nullptr;
    SetTarget(kTool, nullptr);
    going->Close();
}

void BRPCMainWindow::OpenThinkWindow() {
    if (thinkWindow_) {
        SetForegroundWindow(thinkWindow_->GetHandle());
        return;
    }
    thinkWindow_ = subsystems_.infoWindows->CreateThinkWindow(*this);
    // The object is stored before the handle, and CloseThinkWindow clears them the other way
    // round. ForwardThinkProgress tests the handle first, so a handle it sees normally has its
    // object in place.
    thinkWindowObject_.store(thinkWindow_);
    SetTarget(kThink, thinkWindow_);
}

void BRPCMainWindow::CloseThinkWindow() {
    if (!thinkWindow_) return;
    kwCWindow* going = thinkWindow_;
    thinkWindow_ = nullptr;
    SetTarget(kThink, nullptr);
    thinkWindowObject_.store(nullptr);
    going->Close();
}

void BRPCMainWindow::ReopenRememberedWindows() {
    for (Kind kind : {Kind::TroopList, Kind::CountryInfo, Kind::ConditionInfo}) {
        if (!ReadEnvironmentBool(InfoWindowKey(kind), false)) continue;
        // A window that is already open is told to rebuild its list instead of being made a second
        // time.
        if (GetInfoWindow(kind))
            PostTo(InfoTarget(kind), BRPCMsg::ListRebuild);
        else
            OpenInfoWindow(kind);
    }
    if (ReadEnvironmentBool("ShowRuleInfo", false)) {
        if (ruleWindow_)
            PostTo(kRule, BRPCMsg::ListRefresh);
        else
            OpenRuleWindow();
    }
    // The tool window counts as wanted when no key is stored, while the others default to closed.
    if (ReadEnvironmentBool("ShowTool", true) && !toolWindow_) OpenToolWindow();
}

void BRPCMainWindow::OpenWeaponDetail(int weapon) {
    // One window per weapon: asking again brings the existing one forward. This comes before the
    // limit of two, so an open weapon can be reached even when both places are taken.
    for (const WeaponDetail& d : weaponDetails_) {
        if (d.weapon == weapon) {
            SetForegroundWindow(d.window->GetHandle());
            return;
        }
    }
    if (weaponDetails_.size() >= 2) {
        MessageBoxA(hwnd, "これ以上兵器詳細ウィンドウを開くことはできません。", "注意", MB_OK);
        return;
    }
    int slot = 0;
    // Finds the lowest free slot. With slot 0 taken, the first pass moves to 1 and the second
    // finds it free. With just slot 1 taken, the first pass stops at 0.
    for (bool used = true; used && slot < 100;) {
        used = false;
        for (const WeaponDetail& d : weaponDetails_)
            if (d.slot == slot) used = true;
        if (used) ++slot;
    }
    kwCWindow* window = subsystems_.infoWindows->MakeWeaponInfo(*this, weapon, slot);
    if (!window) return;
    // Recorded before Create, so a message about this slot that arrives during creation finds its
    // entry.
    weaponDetails_.push_back({window, slot, weapon});
    window->Create();
}

void BRPCMainWindow::CloseWeaponDetail(int slot) {
    for (size_t i = 0; i < weaponDetails_.size(); ++i) {
        if (weaponDetails_[i].slot != slot) continue;
        kwCWindow* window = weaponDetails_[i].window;
        // The entry leaves the list before Close, so another close request for the slot finds
        // nothing. Returning straight after matters as well, because the erase has shifted the
        // indexes.
        weaponDetails_.erase(weaponDetails_.begin() + static_cast<std::ptrdiff_t>(i));
        subsystems_.infoWindows->SetReportOnClose(window, false);
        window->Close();
        return;
    }
}

void BRPCMainWindow::SetWeaponInfoWeapon(int slot, int weapon) {
    // Keeps the list in step when a detail window switches to another weapon. OpenWeaponDetail
    // compares against this value to find a window already open.
    for (WeaponDetail& d : weaponDetails_)
        if (d.slot == slot) d.weapon = weapon;
}

// ---- Close, game end -------------------------------------------------------------------------

void BRPCMainWindow::RequestClose() {
    // The window doesn't close during a battle. With a think window open, the wish is left in two
    // game flags; otherwise the request is ignored.
    if (game_.battleInProgress) {
        if (thinkWindow_) {
            game_.stopRequestedInBattle = 1;
            game_.closeRequestedInBattle = 1;
        }
        return;
    }
    if (game_.Requests().notificationsActive) {
        bool pausedHere = false;
        if (thinkWindow_ && !game_.IsPaused()) {
            // The computer is paused before the question, so the game doesn't move on while the
            // player decides.
            PostTo(kThink, BRPCMsg::ThinkShowPaused);
            game_.RequestPause();
            pausedHere = true;
        }
        if (AskSaveChanges() == 0) {
            // Only a pause made here is undone when the player cancels. A game that was already
            // paused stays paused.
            if (pausedHere && game_.IsPaused()) {
                game_.Resume(0);
                PostTo(kThink, BRPCMsg::ThinkShowRunning);
            }
            return;
        }
        game_.RequestFlowStop();
    }
    if (game_.IsFlowFinished()) {
        game_.StopGamePlay();
        DestroyWindow(hwnd);
    } else {
        // The flow ends on its own thread and may still need answers from this window. Waiting
        // here would block them, so the request goes to the back of the queue and is tried again.
        PostToMain(BRPCMsg::MainCloseRequest, 0, 0);
    }
}

void BRPCMainWindow::RunGameEnd() {
    // The reports wait until the window is restored: the timer calls this method again every half
    // second while it stays minimised.
    if (IsIconic(hwnd)) {
        SetTimer(hwnd, kGameEndTimer, 500, nullptr);
        return;
    }
    // The player's wait is over: the tool window's turn buttons go out before the reports, so
    // no end of the turn can be asked for while they are open.
    if (toolWindow_) SendMessageA(toolWindow_->GetHandle(), BRPCMsg::ToolRefresh, 0, 0);
    std::string path;
    MakeDataPath(path, game_.GetProgramFolder(), "save\\autosave\\gameend.hxd", 0);
    game_.WriteAutosave(path);  // SaveToFile without remembering the path
    // The ending is held back while a campaign has another scenario to come, so it can follow only
    // the last one or a single game.
    const bool campaignGoesOn = game_.IsCampaign() && game_.HasNextCampaignScenario();
    if (game_.IsUserCountryPlaying() && !campaignGoesOn && game_.HasEnding())
        subsystems_.screens->RunEndingNews(*this);
    subsystems_.screens->RunResults(*this);
    CloseGameWindows(true);
    // With restartFlag set, no finish is posted.
    if (!game_.restartFlag) PostToMain(BRPCMsg::MainFinishGame, 0, 0);
}

void BRPCMainWindow::CloseGameWindows(bool restartMusic) {
    // Must come first. The two posts below may themselves be put off as owed, and forgetting
    // afterwards would drop them.
    ForgetOwedDisplay();
    PostTo(kMap, BRPCMsg::MapGameOver);
    PostTo(kPanel, BRPCMsg::PanelGameClosed);
    CloseInfoWindow(Kind::TroopList, false);
    CloseInfoWindow(Kind::CountryInfo, false);
    CloseToolWindow(false);
    CloseInfoWindow(Kind::ConditionInfo, false);
    CloseRuleWindow(false);
    // Whoever waits on the Report slot goes on from here, so the windows that read the game are
    // closed beforehand.
    game_.Requests().Release(BRPCRequestSlot::Report, 0);
    if (restartMusic) {
        StopBgm();
        PlayBgm(0, true);
    }
    UpdateTitle();
}

void BRPCMainWindow::FinishGame() {
    // While the flow hasn't stopped, the message posts itself again. The window keeps handling
    // other messages in between, including those the flow waits for.
    if (game_.RequestFlowStop()) {
        game_.StopGamePlay();
        RequestBgm(0, true);
        UpdateTitle();
    } else {
        PostToMain(BRPCMsg::MainFinishGame, 0, 0);
    }
}

void BRPCMainWindow::ShowIncomeReport() {
    subsystems_.infoWindows->RunIncomeDialog(*this);
    // Released after the dialog returns, so the waiting side goes on once the player has closed
    // the report.
    game_.Requests().Release(BRPCRequestSlot::Report, 0);
}

// ---- Messages --------------------------------------------------------------------------------

int BRPCMainWindow::OnMessage(kwCMessage* msg) {
    // Nothing a handler throws may leave the message loop: it is shown and the program goes on.
    try {
        return HandleWindowMessage(msg);
    } catch (kwCError* error) {
        error->Show(hwnd, nullptr);
        delete error;
        // The message counts as handled with result 0, although its handler didn't finish.
        msg->result = 0;
        return 1;
    }
}

// A return of 1 means that the message was dealt with and msg->result holds the answer; 0 means
// that it wasn't consumed here.
int BRPCMainWindow::HandleWindowMessage(kwCMessage* msg) {
    const UINT m = msg->msg;
    // The private messages form one block that ends at MainFlowQuestion. A new one must lie inside
    // it to reach HandlePrivate. SceneEnded must lie outside, because it is handled in the switch
    // below.
    if (m >= 1129 && m <= BRPCMsg::MainFlowQuestion) return HandlePrivate(msg);
    switch (m) {
        case WM_DESTROY:
            // The scene's windows, owned by this one, may already be gone: shut it down anyway.
            // A battle the game-flow thread still waits for will never report its end now.
            subsystems_.battleScene->PostSceneDestroy();
            subsystems_.battleScene->Shutdown();
            ReleaseBattleDone();
            // A game-flow thread still running (the window goes without the close question, as
            // at a quit from outside) calls into this window and its services: it is stopped
            // and joined before they go.
            if (!game_.IsFlowFinished()) game_.StopGamePlay();
            {
                std::lock_guard<std::recursive_mutex> lock(soundMutex_);
                // Turned off before the sounds go, so RequestBgm stops posting music requests.
                soundLoaded_.store(false);
                sound_.reset();
            }
            // Cleared before the release below, so a wait that starts later finds no window to
            // post to.
            mainHandle_.store(nullptr);
            // A display wait whose message this window will no longer handle ends here.
            game_.Requests().Release(BRPCRequestSlot::Display, 0);
            return 0;
        case WM_MOVE:
            if (mapWindow_) subsystems_.gameWindows->OnOwnerMoved(mapWindow_);
            msg->result = 0;
            return 1;
        case WM_SIZE:
            OnSize(LOWORD(msg->lParam), HIWORD(msg->lParam));
            msg->result = 0;
            return 1;
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
            StartVolumeRefresh();
            return 0;
        case WM_ACTIVATEAPP:
            if (msg->wParam) StartVolumeRefresh();
            return 0;
        case WM_WINDOWPOSCHANGED: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(msg->lParam);
            // Only a change in the window order starts the volume refresh. Plain moves and sizes
            // carry SWP_NOZORDER and are passed over.
            if (pos && !(pos->flags & SWP_NOZORDER)) StartVolumeRefresh();
            return 0;
        }
        case WM_CLOSE:
            if (opening_) {
                opening_->Close();
                opening_ = nullptr;
            }
            RequestClose();
            msg->result = 0;
            return 1;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
            if (info) {
                info->ptMinTrackSize.x = 400;
                info->ptMinTrackSize.y = 300;
            }
            msg->result = 0;
            return 1;
        }
        case WM_DISPLAYCHANGE:
            OnDisplayChange();
            return 0;
        case WM_SYSCOMMAND: {
            // Windows uses the low four bits of the command itself, so they are masked off: 0xF012
            // becomes 0xF010, which is SC_MOVE.
            const WPARAM command = msg->wParam & 0xFFF0;
            // Swallows one menu activation by key after F10 was already used as a command. The
            // mark is cleared at once, so the next one opens the menu as usual.
            if (command == SC_KEYMENU && msg->lParam == 0 && f10Translated_) {
                f10Translated_ = false;
                msg->result = 0;
                return 1;
            }
            if (command == SC_RESTORE && thinkWindow_) {
                if (!IsWindowVisible(thinkWindow_->GetHandle()))
                    ShowWindow(thinkWindow_->GetHandle(), SW_SHOW);
                subsystems_.battleScene->HideSceneWindows();
            } else if (command == SC_MINIMIZE && GetBattleDoneFlag()) {
                subsystems_.battleScene->HideSceneWindows();
                // The scene is hidden and won't be watched to its end, so the wait for it is ended
                // here; otherwise the game-flow thread would stay in it.
                ReleaseBattleDone();
            }
            return 0;
        }
        case WM_TIMER:
            if (msg->wParam == kGameEndTimer) {
                // Windows timers repeat, so this one is stopped first. The reports pump messages,
                // and another tick would start the game end a second time. RunGameEnd sets the
                // timer anew if the window is still minimised.
                KillTimer(hwnd, kGameEndTimer);
                RunGameEnd();
                msg->result = 0;
                return 1;
            }
            if (msg->wParam == kVolumeTimer) VolumeRefreshTick();
            if (msg->wParam == kOwedDisplayTimer) {
                // Done while the flow is parked, and painted before it can go on.
                if (CanReadGame()) {
                    SettleOwedDisplay(IsFlowHeld());
                    // Asked again because settling can pump messages, and the flow may have gone
                    // on meanwhile. Painting now would then read a changing game.
                    if (CanReadGame()) EnumThreadWindows(GetCurrentThreadId(), PaintNow, 0);
                }
                msg->result = 0;
                return 1;
            }
            return 0;
        case WM_INITMENUPOPUP:
            OnInitMenuPopup(reinterpret_cast<HMENU>(msg->wParam), LOWORD(msg->lParam));
            msg->result = 0;
            return 1;
        case WM_EXITMENULOOP:
            DestroyLayerMenus();
            if (mapWindow_) {
                InvalidateRect(mapWindow_->GetHandle(), nullptr, FALSE);
                UpdateWindow(mapWindow_->GetHandle());
            }
            msg->result = 0;
            return 1;
        case BRPCMsg::SceneEnded:
            ReleaseBattleDone();
            if (battleHost_) {
                // Posted rather than sent, so the host closes after this handler is done. The
                // pointer is dropped right away and isn't used again.
                PostMessageA(battleHost_->GetHandle(), WM_CLOSE, 0, 0);
                battleHost_ = nullptr;
            }
            msg->result = 0;
            return 1;
        default:
            return 0;
    }
}

int BRPCMainWindow::HandlePrivate(kwCMessage* msg) {
    using namespace BRPCMsg;
    // Holds just the int part of wParam. The fight scene reads msg->wParam itself, because there
    // it carries a pointer that may be wider.
    const int wp = static_cast<int>(msg->wParam);
    msg->result = 0;
    switch (msg->msg) {
        case MainCloseRequest:
            RequestClose();
            break;
        case MainPlayBgm:
            PlayBgm(wp, msg->lParam != 0);
            break;
        case MainOpenLandList:
            OpenInfoWindow(Kind::LandList);
            break;
        case MainCloseLandList:
            CloseInfoWindow(Kind::LandList);
            break;
        case MainOpenLandMoveTable:
            OpenInfoWindow(Kind::LandMoveTable);
            break;
        case MainCloseLandMoveTable:
            CloseInfoWindow(Kind::LandMoveTable);
            break;
        case MainOpenWeaponList:
            OpenInfoWindow(Kind::WeaponList);
            break;
        case MainCloseWeaponList:
            CloseInfoWindow(Kind::WeaponList);
            break;
        case MainIncomeReport:
            ShowIncomeReport();
            break;
        case MainOpenRuleWindow:
            OpenRuleWindow();
            break;
        case MainCloseRuleWindow:
            CloseRuleWindow();
            break;
        case MainReopenWindows:
            ReopenRememberedWindows();
            break;
        case MainOpenToolWindow:
            OpenToolWindow();
            break;
        case MainCloseToolWindow:
            CloseToolWindow();
            break;
        case MainOpenThinkWindow:
            OpenThinkWindow();
            break;
        case MainCloseThinkWindow:
            CloseThinkWindow();
            break;
        case MainThinkProgress:
            ForwardThinkProgress(wp);
            break;
        case MainToggleTroopList:
            ToggleInfoWindow(Kind::TroopList);
            break;
        case MainToggleCountryInfo:
            ToggleInfoWindow(Kind::CountryInfo);
            break;
        case MainToggleConditionInfo:
            ToggleInfoWindow(Kind::ConditionInfo);
            break;
        case MainToggleRuleWindow:
            ShowRuleInfo();
            break;
        case MainToggleZoom:
            ToggleZoom();
            break;
        case MainToggleHexFrame:
            ToggleHexFrame();
            break;
        case MainToggleLabels:
            ToggleLabels();
            break;
        case MainToggleWeaponList:
            ToggleInfoWindow(Kind::WeaponList);
            break;
        case MainToggleLandList:
            ToggleInfoWindow(Kind::LandList);
            break;
        case MainEndActionPhase:
            EndActionPhase();
            break;
        case MainEndTurn:
            EndTurn();
            break;
        // The tool window's search buttons, which are usable only while the player may act.
        case MainNextTroop:
            if (game_.Requests().waitingForPlayer) game_.SelectNextReadyTroop();
            break;
        case MainNextBuilding:
            if (game_.Requests().waitingForPlayer) game_.SelectNextOwnBuilding();
            break;
        case MainOpenTroopList:
            OpenInfoWindow(Kind::TroopList);
            break;
        case MainCloseTroopList:
            CloseInfoWindow(Kind::TroopList);
            break;
        case MainOpenCountryInfo:
            OpenInfoWindow(Kind::CountryInfo);
            break;
        case MainCloseCountryInfo:
            CloseInfoWindow(Kind::CountryInfo);
            break;
        case MainFillTroopAsk: {
            // Two 16-bit values share wParam: 0x00050012 gives index 18 and amount 5. Both come
            // out between 0 and 65535, so a negative value can't be passed this way.
            const int index = static_cast<int>(msg->wParam & 0xFFFF);
            const int amount = static_cast<int>((msg->wParam >> 16) & 0xFFFF);
            const int answer = subsystems_.infoWindows->RunFillTroopDialog(*this, index, amount);
            game_.Requests().Release(BRPCRequestSlot::FillTroop, answer == 1 ? 1 : 0);
            break;
        }
        case MainDisplayHook:
            break;
        case MainOpenConditionInfo:
            OpenInfoWindow(Kind::ConditionInfo);
            break;
        case MainCloseConditionInfo:
            CloseInfoWindow(Kind::ConditionInfo);
            break;
        case MainGameEnd:
            RunGameEnd();
            break;
        case MainFinishGame:
            FinishGame();
            break;
        case MainCreateGameWindows:
            CreateGameWindows();
            break;
        case MainOpenWeaponDetail:
            OpenWeaponDetail(wp);
            break;
        case MainCloseWeaponDetail:
            CloseWeaponDetail(wp);
            break;
        case MainToggleReconLayer:
            ToggleReconLayer(wp);
            break;
        case MainToggleTroopLayer:
            ToggleTroopLayer(wp);
            break;
        case MainResume:
            // Runs at once if the game can be read, otherwise from the owed display timer as soon
            // as the flow is quiet.
            WhenGameReadable(hwnd, [this] { ResumeComputer(false); });
            break;
        case MainToggleJammingMarks:
            ToggleJammingMarks(wp);
            break;
        case MainToggleZocMarks:
            ToggleZocMarks(wp);
            break;
        case MainRefreshBgmVolume:
            RefreshBgmVolume();
            break;
        case MainOpenTransportTable:
            OpenInfoWindow(Kind::TransportTable);
            break;
        case MainCloseTransportTable:
            CloseInfoWindow(Kind::TransportTable);
            break;
        case MainCancelDelegation:
            CancelDelegation();
            break;
        case MainOpenLandAvoidTable:
            OpenInfoWindow(Kind::LandAvoidTable);
            break;
        case MainCloseLandAvoidTable:
            CloseInfoWindow(Kind::LandAvoidTable);
            break;
        case MainFightScene: {
            // The record belongs to the game-flow thread, which leaves it untouched while its
            // done flag is registered. A battle whose wait has already ended (the game was
            // stopped) is not started; the lock keeps the wait from ending while the scene
            // copies the record.
            auto* record = reinterpret_cast<const BRCVFightRecord*>(msg->wParam);
            std::lock_guard<std::recursive_mutex> lock(battleDoneMutex_);
            if (!battleDone_) break;
            if (!record || !subsystems_.battleScene->StartFight(*record, msg->lParam != 0))
                ReleaseBattleDone();
            break;
        }
        case MainCampaignStage: {
            const auto answer =
                game_.AnswerCampaignStage([this] { subsystems_.screens->RunBriefing(*this, 0); });
            UpdateTitle();
            // Posted, so the game is finished after this handler has returned.
            if (answer == BRPCGame::StageAnswer::Refused) PostToMain(MainFinishGame, 0, 0);
            break;
        }
        case MainDisplaySync:
            AnswerDisplaySync();
            break;
        case MainFlowQuestion:
            AnswerFlowQuestion();
            break;
        default:
            return 0;
    }
    return 1;
}
