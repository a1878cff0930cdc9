/*
 * Two threads keep the progress window going: the animation thread polls the mouse and draws a
 * frame about every 100 ms, while the window's own thread answers messages. Both draw into
 * background_ under drawMutex_, and painting copies that bitmap back to the screen. A report
 * travels from ForwardProgress through a posted ThinkProgress message to SetProgress, which draws
 * the bar and then releases the reporter. The animation thread must end before the window, the
 * pictures and the mutex go.
 */
#include "windows/thinkprogress.h"

#include <algorithm>

#include "framework/dc.h"
#include "framework/font.h"
#include "game/game.h"
#include "w32/gdi/gdi.h"
#include "w32/sys/kernel.h"
#include "w32/wm/wm.h"
#include "windows/infoart.h"

using namespace w32;

namespace {
constexpr int kWidth = 296;
constexpr int kHeight = 88;

// State 0 is the running face and 1 the paused one; a delegated turn ignores the state and has its
// own pair of cells. For example, state 1 held gives x = 248 and y = 184, the cell {248, 184, 296,
// 208}.
RECT ButtonCell(bool delegated, int state, bool held) {
    if (delegated) return held ? RECT{248, 208, 296, 232} : RECT{200, 208, 248, 232};
    const int x = 200 + 48 * std::clamp(state, 0, 1);
    const int y = held ? 184 : 160;
    return RECT{x, y, x + 48, y + 24};
}

// The game's byte flags are shared with the game-flow thread.
uint8_t LoadFlag(const std::atomic<uint8_t>& flag) { return flag.load(); }
void StoreFlag(std::atomic<uint8_t>& flag, uint8_t v) { flag.store(v); }
}  // namespace

// The order of the tests sets the priority: a battle comes before a delegation, and a delegation
// before the pause state. A click in a delegated turn during a battle therefore gives MarkStop.
BRPCThinkClick ThinkButtonAction(bool battle, bool delegated, bool paused) {
    if (battle) return BRPCThinkClick::MarkStop;
    if (delegated) return BRPCThinkClick::CancelDelegation;
    return paused ? BRPCThinkClick::Resume : BRPCThinkClick::Pause;
}

// The event is manual-reset and starts unset. Once set it stays set, so every later Nap returns at
// once, whether it was called from Run or from HandleClick.
BRPCThinkProgressThread::BRPCThinkProgressThread(BRPCThinkProgressWindow& window)
    : window_(window), wake_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

BRPCThinkProgressThread::~BRPCThinkProgressThread() {
    // The thread waits on wake_ in Nap, so it has to end before the handle is closed.
    StopAndJoin();
    CloseHandle(wake_);
}

void BRPCThinkProgressThread::StopAndJoin() {
    // The flag is set before the event, so that a Nap woken by the event already reads true. This
    // can run more than once for a thread: at WM_DESTROY, in the window's destructor and in the
    // thread's own.
    stopRequested = true;
    SetEvent(wake_);
    Stop();
}

bool BRPCThinkProgressThread::Nap(int ms) {
    WaitForSingleObject(wake_, static_cast<DWORD>(ms));
    return stopRequested.load();
}

void BRPCThinkProgressThread::Run() {
    GetAsyncKeyState(VK_LBUTTON);  // a press made before the window was up does not count
    int k = 0;
    while (!stopRequested.load()) {
        // The low bit reports a press since the previous call, which catches clicks shorter than
        // the wait between two polls.
        if (GetAsyncKeyState(VK_LBUTTON) & 1) window_.HandleClick();
        // HandleClick can wait half a second, and a stop may have been requested meanwhile; no
        // further frame is drawn then.
        if (stopRequested.load()) break;
        window_.DrawFrame(k);
        k = (k + 1) % 6;
        // frame_ holds the frame to be drawn next: after frame 5 it is 0.
        frame_ = k;
        if (Nap(100)) break;
    }
}

BRPCThinkProgressWindow::BRPCThinkProgressWindow(kwCWindow* owner, BRPCGame& game)
    : kwCWindow(kClassName, owner, nullptr), game_(game) {
    background_ = LoadInfoPicture(game, "think.bmp", RECT{0, 0, kWidth, kHeight});
    sheet_ = LoadInfoPicture(game, "think.bmp");
    // The pictures are kept both or not at all, so HasPictures is a sufficient test before any
    // drawing.
    if (!background_ || !sheet_) {
        background_.reset();
        sheet_.reset();
    } else {
        // The same cell as DrawFrame(0), so the first paint already shows the animation.
        BRPCPictureCanvas(background_.get()).Copy(8, 8, sheet_.get(), RECT{200, 88, 272, 160});
    }
    CreateAndStart(owner);
}

// The thread is ended in the body because drawMutex_ is declared after thread_ and would be
// destroyed before it, while the thread could still be drawing.
BRPCThinkProgressWindow::~BRPCThinkProgressWindow() { StopThread(); }

void BRPCThinkProgressWindow::StopThread() {
    if (thread_) thread_->StopAndJoin();
}

void BRPCThinkProgressWindow::CreateAndStart(kwCWindow* owner) {
    country_ = game_.GetCurrentCountry();
    if (game_.Requests().delegation.load() && background_ && sheet_) {
        // The delegated turn has a background of its own.
        BRPCPictureCanvas(background_.get()).Copy(0, 0, sheet_.get(), RECT{296, 160, 592, 248});
        // The copy above covers the whole 296 by 88 background, so the first frame has to be put
        // back on top.
        BRPCPictureCanvas(background_.get()).Copy(8, 8, sheet_.get(), RECT{200, 88, 272, 160});
    }
    HWND ownerHwnd = owner ? owner->GetHandle() : nullptr;
    // A child of the main window at its client point (32, 32).
    x = 32;
    y = 32;
    width = kWidth;
    height = kHeight;
    style = (ownerHwnd ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS;
    title = "";
    // No class brush, because WM_ERASEBKGND is answered from background_.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    // On failure thread_ stays null, which StopThread allows for.
    if (!Create()) return;
    RestorePlacement(kClassName, false, false);
    DrawButton(game_.IsPaused() ? 1 : 0, false);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (ownerHwnd && IsWindowVisible(ownerHwnd) && !IsIconic(ownerHwnd)) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }
    // The thread starts last, since it draws to hwnd as soon as it runs. thread_ is assigned
    // before Start because HandleClick calls Nap through it.
    thread_ = std::make_unique<BRPCThinkProgressThread>(*this);
    thread_->Start();
}

void BRPCThinkProgressWindow::PostProgress(int percent) {
    PostMessageA(hwnd, BRPCMsg::ThinkProgress, static_cast<WPARAM>(percent), 0);
}

void BRPCThinkProgressWindow::SetProgress(int percent) {
    percent_ = percent;
    DrawProgress();
    // Released even when DrawProgress returned early, for a pause or missing pictures; otherwise
    // the reporter would be left waiting.
    game_.ReleaseThinkProgress();
}

void BRPCThinkProgressWindow::DrawProgress() {
    if (!HasPictures() || game_.IsPaused()) return;
    {
        // The lock must be gone before UpdateWindow below: that call runs WM_PAINT on this same
        // thread, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(drawMutex_);
        BRPCPictureCanvas canvas(background_.get());
        // The empty bar goes down first, which also clears the previous fill and text.
        canvas.Copy(80, 42, sheet_.get(), RECT{80, 42, 280, 58});
        // The bar is 200 pixels wide, so 37 percent fills 74. The fills lie in rows of 16 pixels
        // by country: country 3 takes y 136 to 152.
        const int w = std::clamp(percent_, 0, 100) * 200 / 100;
        const int c = std::clamp(country_, 0, 8);
        if (w > 0) canvas.Copy(80, 42, sheet_.get(), RECT{0, 88 + 16 * c, w, 104 + 16 * c});
        const std::string text = FormatSJ("%3d%%", percent_);
        kwCFont* font = game_.GetFont(kFont14);
        // The text is drawn four times in black, each one pixel off, and then in white in the
        // middle, which gives it an outline.
        const RECT outline[4] = {
            {168, 42, 196, 56}, {168, 44, 196, 58}, {167, 43, 195, 57}, {169, 43, 197, 57}};
        for (const RECT& r : outline) canvas.Text(text, r, font, RGB(0, 0, 0));
        canvas.Text(text, RECT{168, 43, 196, 57}, font, RGB(255, 255, 255));
    }
    const RECT square{8, 8, 80, 80};
    const RECT bar{80, 42, 280, 58};
    InvalidateRect(hwnd, &square, FALSE);
    InvalidateRect(hwnd, &bar, FALSE);
    // Paints now rather than when the queue is next idle, so the bar is on screen before
    // SetProgress releases the reporter.
    UpdateWindow(hwnd);
}

// Drawing goes to background_ first, so later paints keep it, and then straight to the window,
// which spares the animation thread a message. Before the window exists only the bitmap changes.
void BRPCThinkProgressWindow::Blit(int bx, int by, const RECT& cell) {
    if (!HasPictures()) return;
    std::lock_guard<std::mutex> lock(drawMutex_);
    BRPCPictureCanvas(background_.get()).Copy(bx, by, sheet_.get(), cell);
    if (!hwnd) return;
    if (HDC dc = GetDC(hwnd)) {
        kwCDC(dc).DrawBitmap(bx, by, background_->GetHandle(),
                             RECT{bx, by, bx + cell.right - cell.left, by + cell.bottom - cell.top});
        ReleaseDC(hwnd, dc);
    }
}

void BRPCThinkProgressWindow::DrawButton(int state, bool held) {
    Blit(232, 12, ButtonCell(game_.Requests().delegation.load(), state, held));
}

// The frames lie side by side, 72 pixels wide: frame 2 is taken from x 344 to 416.
void BRPCThinkProgressWindow::DrawFrame(int k) { Blit(8, 8, RECT{200 + 72 * k, 88, 272 + 72 * k, 160}); }

void BRPCThinkProgressWindow::HandleClick() {
    if (!acceptsClicks_.load()) return;
    POINT p{};
    GetCursorPos(&p);
    // The key state covers the whole desktop, so a press counts only where this window is the one
    // under the cursor.
    if (WindowFromPoint(p) != hwnd) return;
    ScreenToClient(hwnd, &p);
    if (!InButton(p.x, p.y)) return;
    HWND main = parent ? parent->GetHandle() : nullptr;
    switch (ThinkButtonAction(LoadFlag(game_.battleInProgress) != 0, game_.Requests().delegation.load(),
                              game_.IsPaused())) {
        case BRPCThinkClick::MarkStop:
            StoreFlag(game_.stopRequestedInBattle, 1);
            StoreFlag(game_.closeRequestedInBattle, 0);
            break;
        case BRPCThinkClick::CancelDelegation:
            PostMessageA(main, BRPCMsg::MainCancelDelegation, 0, 0);
            DrawButton(0, true);
            thread_->Nap(500);
            // Nap instead of Sleep: the message just posted leads the main window to destroy this
            // one, and StopAndJoin can then cut the wait short.
            break;
        case BRPCThinkClick::Resume:
            PostMessageA(main, BRPCMsg::MainResume, 0, 0);
            // The pressed look is left to the window's own thread, so the animation goes on
            // meanwhile.
            PostMessageA(hwnd, BRPCMsg::ThinkResumePressed, 0, 0);
            break;
        case BRPCThinkClick::Pause:
            game_.RequestPause();
            PostMessageA(hwnd, BRPCMsg::ThinkStopPressed, 0, 0);
            break;
    }
}

int BRPCThinkProgressWindow::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case BRPCMsg::ThinkProgress:
            SetProgress(static_cast<int>(msg->wParam));
            break;
        case BRPCMsg::ThinkShowRunning:
            DrawButton(0, false);
            break;
        case BRPCMsg::ThinkShowPaused:
            DrawButton(1, false);
            break;
        case BRPCMsg::ThinkResumePressed:
            DrawButton(1, true);
            // This blocks the window's messages for half a second, but drawMutex_ is not held, so
            // the animation thread keeps drawing.
            Sleep(500);
            DrawButton(0, false);
            break;
        case BRPCMsg::ThinkStopPressed:
            DrawButton(0, true);
            Sleep(500);
            DrawButton(1, false);
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even without pictures, because they clear the update
            // region; WM_PAINT would otherwise keep coming.
            HDC dc = BeginPaint(hwnd, &ps);
            if (HasPictures()) {
                std::lock_guard<std::mutex> lock(drawMutex_);
                kwCDC(dc).DrawBitmap(0, 0, background_->GetHandle(), RECT{0, 0, kWidth, kHeight});
            }
            EndPaint(hwnd, &ps);
            break;
        }
        case WM_ERASEBKGND: {
            RECT update{};
            if (HasPictures() && GetUpdateRect(hwnd, &update, FALSE)) {
                std::lock_guard<std::mutex> lock(drawMutex_);
                kwCDC(reinterpret_cast<HDC>(msg->wParam))
                    .DrawBitmap(update.left, update.top, background_->GetHandle(), update);
            }
            msg->result = 1;
            return 1;
        }
        case WM_NCHITTEST: {
            // The casts to short keep the sign, as screen coordinates are negative on a monitor
            // left of or above the primary one.
            POINT p{static_cast<short>(msg->lParam & 0xFFFF),
                    static_cast<short>((msg->lParam >> 16) & 0xFFFF)};
            ScreenToClient(hwnd, &p);
            // Everything outside the button counts as caption, so the window can be dragged by its
            // picture.
            msg->result = InButton(p.x, p.y) ? HTCLIENT : HTCAPTION;
            return 1;
        }
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_CLOSE:
        case WM_TIMER:
            break;  // the player cannot close the window
        case WM_CTLCOLORBTN:
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return 1;
        case WM_DESTROY:
            // The thread draws onto this window: it ends before the window goes.
            StopThread();
            SavePlacement(kClassName);
            return 0;
        default:
            return 0;
    }
    msg->result = 0;
    return 1;
}

void BRPCThinkWindowHost::Open() {
    if (window_ && IsWindow(window_->GetHandle())) {
        SetWindowPos(window_->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    window_ = new BRPCThinkProgressWindow(&main_, game_);
}

void BRPCThinkWindowHost::Close() {
    BRPCThinkProgressWindow* window = window_;
    // Cleared before DestroyWindow, because the object deletes itself while its window is being
    // destroyed.
    window_ = nullptr;
    if (window && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
}

void BRPCThinkWindowHost::ForwardProgress(int percent) {
    if (window_ && IsWindow(window_->GetHandle()))
        window_->PostProgress(percent);
    else
        game_.ReleaseThinkProgress();
}

void BRPCThinkWindowHost::ShowPaused(bool paused) {
    if (window_ && IsWindow(window_->GetHandle()))
        PostMessageA(window_->GetHandle(), paused ? BRPCMsg::ThinkShowPaused : BRPCMsg::ThinkShowRunning, 0,
                     0);
}

void BRPCThinkWindowHost::SetAcceptsClicks(bool on) {
    if (window_) window_->SetAcceptsClicks(on);
}
