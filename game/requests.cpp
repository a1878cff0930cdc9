/*
 * Blocks a thread on an event until another thread answers its slot, and lets a stop end the
 * pending waits together. Await installs a request it owns under the mutex, posts without the
 * mutex, then sleeps; Release and ReleaseAllForStop answer through ReleaseLocked, which stores the
 * value, signals and empties the slot. Begin has to run before notification slots can wait,
 * because they are refused while notificationsActive is false. Thread-local depths drop display
 * waits inside a post and merge those of a batch into one.
 */
#include "game/requests.h"

#include <memory>

#include "w32/sys/kernel.h"

namespace {
thread_local bool tlsFlowThread = false;
thread_local int tlsPosting = 0;  // depth of request posts running on this thread
thread_local int tlsBatch = 0;    // depth of display batches running on this thread

struct PostScope {
    PostScope() { ++tlsPosting; }
    ~PostScope() { --tlsPosting; }
};
}  // namespace

void BRPCFlowRequests::MarkFlowThread() { tlsFlowThread = true; }

bool BRPCFlowRequests::OnFlowThread() { return tlsFlowThread; }

void BRPCFlowRequests::AwaitDisplay(const std::function<bool()>& post) {
    if (!tlsFlowThread || tlsPosting > 0) return;
    if (tlsBatch > 0) {
        // A later post overwrites an earlier one, so three display requests in a batch cost a
        // single wait, made with the last post.
        owedDisplay_ = post;
        return;
    }
    Await(BRPCRequestSlot::Display, post);
}

BRPCDisplayBatch::BRPCDisplayBatch(BRPCFlowRequests& requests) : requests_(requests) { ++tlsBatch; }

BRPCDisplayBatch::~BRPCDisplayBatch() {
    // With two nested batches the inner end brings the depth from 2 to 1 and leaves the debt to
    // the outer one.
    if (--tlsBatch > 0 || !tlsFlowThread || !requests_.owedDisplay_) return;
    const std::function<bool()> post = std::move(requests_.owedDisplay_);
    requests_.owedDisplay_ = nullptr;
    requests_.Await(BRPCRequestSlot::Display, post);
}

int BRPCFlowRequests::Await(BRPCRequestSlot slot, const std::function<bool()>& post, int refused) {
    auto request = std::make_unique<kwCEvent>(0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || (IsNotification(slot) && !notificationsActive) || SlotRef(slot)) return refused;
        SlotRef(slot) = request.get();
    }
    bool posted;
    {
        PostScope scope;
        // The mutex is free here because the answer may come while post still runs, and Release
        // needs the same non-recursive mutex.
        posted = post();
    }
    if (!posted) {
        // Nothing will answer: take the request back, unless an answer came in meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        // If the slot no longer holds this request, it was answered although the post failed; the
        // event is then already set, so the wait below returns at once with that answer.
        if (SlotRef(slot) == request.get()) {
            SlotRef(slot) = nullptr;
            return refused;
        }
    }
    if (beforeWaitHook) beforeWaitHook(slot);
    w32::WaitForSingleObject(request->event, w32::INFINITE);
    // The answer cleared the slot and signalled under the lock; taking the lock here makes
    // sure it has let go of the request before it is freed.
    std::lock_guard<std::mutex> lock(mutex_);
    if (SlotRef(slot) == request.get()) SlotRef(slot) = nullptr;
    return request->value;
}

void BRPCFlowRequests::ReleaseLocked(BRPCRequestSlot slot, int result) {
    kwCEvent*& r = SlotRef(slot);
    if (!r) return;
    // The value goes in before the signal, since the waiter reads it after waking. Emptying the
    // slot makes the first answer count: a second one finds null and does nothing.
    r->value = result;
    w32::SetEvent(r->event);
    r = nullptr;
}

bool BRPCFlowRequests::Release(BRPCRequestSlot slot, int result) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool had = SlotRef(slot) != nullptr;
    ReleaseLocked(slot, result);
    return had;
}

bool BRPCFlowRequests::IsWaiting(BRPCRequestSlot slot) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_[static_cast<int>(slot)] != nullptr;
}

bool BRPCFlowRequests::IsFlowParked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poll_) return true;
    for (const kwCEvent* request : slots_)
        if (request) return true;
    return false;
}

void BRPCFlowRequests::Begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    notificationsActive = true;
}

void BRPCFlowRequests::ReleaseAllForStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    notificationsActive = false;
    waitingForPlayer = false;
    pauseRequested = false;
    delegation = false;
    for (int i = 0; i < static_cast<int>(BRPCRequestSlot::Count); ++i) {
        const auto slot = static_cast<BRPCRequestSlot>(i);
        ReleaseLocked(slot, slot == BRPCRequestSlot::Pause ? 1 : 0);
    }
    if (poll_) w32::SetEvent(poll_->event);
}

bool BRPCFlowRequests::PollDoneFlag(const std::atomic<int>& done) {
    // The event lives on this stack frame, so poll_ must be cleared under the lock before
    // returning, or a stop could signal a destroyed event.
    kwCEvent wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (poll_) return done.load() != 0;  // one waiter only: the flow thread
        poll_ = &wake;
    }
    bool ended = true;
    // The flag is tested before the stop, so a scene that finished just as the game stops still
    // reports true.
    while (!done.load()) {
        if (stopping_ || !notificationsActive) {
            ended = false;
            break;
        }
        w32::WaitForSingleObject(wake.event, 100);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    poll_ = nullptr;
    return ended;
}
