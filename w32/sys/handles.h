// A table that gives out handle numbers for objects and finds them again. Numbers are never
// reused within a run, so a stale handle finds nothing instead of someone else's object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace w32 {

template <class T>
class HandleTable {
public:
    // first: the first number given out; tables of different kinds start far apart so one
    // kind's handle passed as another's finds nothing.
    explicit HandleTable(uintptr_t first) : next_(first) {}

    uintptr_t Add(std::shared_ptr<T> obj) {
        std::lock_guard<std::mutex> g(m_);
        uintptr_t h = next_;
        next_ += 4;
        map_.emplace(h, std::move(obj));
        return h;
    }

    std::shared_ptr<T> Get(uintptr_t h) const {
        std::lock_guard<std::mutex> g(m_);
        auto it = map_.find(h);
        return it == map_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Remove(uintptr_t h) {
        std::lock_guard<std::mutex> g(m_);
        auto it = map_.find(h);
        if (it == map_.end()) return nullptr;
        auto obj = std::move(it->second);
        map_.erase(it);
        return obj;
    }

    template <class F>
    void ForEach(F f) const {
        std::lock_guard<std::mutex> g(m_);
        for (auto& [h, obj] : map_) f(h, obj);
    }

private:
    mutable std::mutex m_;
    uintptr_t next_;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> map_;
};

// First handle numbers of each table.
constexpr uintptr_t kKernelHandleBase = 0x10000000;  // files, events, mutexes, threads, find
constexpr uintptr_t kWindowHandleBase = 0x20000000;  // windows
constexpr uintptr_t kGdiHandleBase = 0x40000000;     // bitmaps, brushes, pens, fonts, regions, DCs
constexpr uintptr_t kMenuHandleBase = 0x60000000;    // menus, accelerators
constexpr uintptr_t kMiscHandleBase = 0x70000000;    // audio buffers, video, instances
constexpr uintptr_t kTimerIdBase = 0x78000000;       // multimedia timer ids (32-bit)

}  // namespace w32
