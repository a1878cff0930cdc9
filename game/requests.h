#pragma once
// The wait requests between the game-flow thread and the window thread. The flow thread (the
// only waiter) installs a request in its slot, posts a message and waits without a time-out;
// the window thread answers by slot. Installing a request and testing the stop and
// notification flags happen under one lock that a stop also takes, so a stop never misses a
// wait; a slot is read, cleared and signalled under that lock, and the waiter frees its request
// only after it has taken it back, so no answer ever touches a freed request.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "framework/thread.h"
#include "game/request_window.h"

enum class BRPCRequestSlot : int {
    PlayerAction,   // the player's action phase
    Production,     // the player's production phase
    Pause,          // the computer player is paused
    ThinkProgress,  // the think-progress window draws a value
    Map,            // a map animation or centring
    Report,         // the income report or the game end
    MapStart,       // the map window starts its display
    FillTroop,      // the replenishment question
    Question,       // a Yes/No question of the flow
    CampaignStage,  // the change to the next campaign stage
    Display,        // the window thread has handled the display requests posted before
    Count
};

class BRPCFlowRequests {
public:
    BRPCFlowRequests() = default;
    BRPCFlowRequests(const BRPCFlowRequests&) = delete;
    BRPCFlowRequests& operator=(const BRPCFlowRequests&) = delete;

    // The window side; null: the stand-in that posts nothing.
    void SetWindow(BRPCFlowWindow* window) { window_ = window ? window : &noWindow_; }
    BRPCFlowWindow& Window() const { return *window_; }

    // Installs a request in slot, calls post (false: nothing was posted) and waits until the
    // slot is answered. Answers the result; answers refused at once, without posting, when
    // a stop is under way, when the slot is a notification and notifications are inactive,
    // or when the slot is already taken.
    int Await(BRPCRequestSlot slot, const std::function<bool()>& post, int refused = 0);
    // Stores result in the slot's request and signals it; false when the slot is empty.
    bool Release(BRPCRequestSlot slot, int result);
    bool IsWaiting(BRPCRequestSlot slot) const;
    // The game-flow thread waits in a request or the done-flag poll: until the window thread
    // answers, it changes nothing, so the window thread may read the game.
    bool IsFlowParked() const;

    // The game-flow thread marks itself when it starts; the display wait below applies to it.
    static void MarkFlowThread();
    static bool OnFlowThread();
    // On the game-flow thread, outside a request's post: waits on the display slot with post
    // (which posts a message the window thread answers after everything posted before it), so
    // the flow changes the game only once the windows have drawn what it asked for. Elsewhere
    // (the window thread, a request's post, which is followed by its own wait) returns at once.
    void AwaitDisplay(const std::function<bool()>& post);

    // A game starts: stops are over, notifications become active.
    void Begin();
    // A game is being stopped: refuses every later wait, clears the flow flags and answers
    // every pending request with its stop value (the pause 1, everything else 0).
    void ReleaseAllForStop();
    bool IsStopping() const { return stopping_.load(); }

    // Polls a done flag every 100 ms of the platform clock (the battle scene). False when the
    // wait ended because the game was stopped (or notifications became inactive) before the
    // flag was set; a stop wakes the poll at once.
    bool PollDoneFlag(const std::atomic<int>& done);

    // Flow flags (set and read by both threads).
    std::atomic<bool> notificationsActive{false};
    std::atomic<bool> waitingForPlayer{false};
    std::atomic<bool> playerBusy{false};
    std::atomic<bool> pauseRequested{false};
    std::atomic<bool> delegation{false};

    // Test hook: runs on the waiting thread after its request is installed and posted and
    // before it waits, so a test can stop the game exactly there.
    std::function<void(BRPCRequestSlot)> beforeWaitHook;

private:
    friend class BRPCDisplayBatch;
    static bool IsNotification(BRPCRequestSlot slot) {
        return slot == BRPCRequestSlot::ThinkProgress || slot == BRPCRequestSlot::Map ||
               slot == BRPCRequestSlot::Display;
    }
    void ReleaseLocked(BRPCRequestSlot slot, int result);
    kwCEvent*& SlotRef(BRPCRequestSlot slot) { return slots_[static_cast<int>(slot)]; }

    mutable std::mutex mutex_;
    std::array<kwCEvent*, static_cast<int>(BRPCRequestSlot::Count)> slots_{};
    std::atomic<bool> stopping_{false};
    kwCEvent* poll_ = nullptr;  // the running done-flag poll, woken by a stop
    BRPCFlowWindow noWindow_;
    BRPCFlowWindow* window_ = &noWindow_;
    std::function<bool()> owedDisplay_;  // the display wait a batch owes (the flow thread's only)
};

// On the game-flow thread: the display requests posted while it lives (which only read the
// game) are waited for once, when the outermost batch ends.
class BRPCDisplayBatch {
public:
    explicit BRPCDisplayBatch(BRPCFlowRequests& requests);
    ~BRPCDisplayBatch();
    BRPCDisplayBatch(const BRPCDisplayBatch&) = delete;
    BRPCDisplayBatch& operator=(const BRPCDisplayBatch&) = delete;

private:
    BRPCFlowRequests& requests_;
};

// Packs a hex as row x 65536 + column (the column as 16 bits).
inline uintptr_t PackHexParam(int col, int row) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(row)) << 16) | static_cast<uint16_t>(col);
}
