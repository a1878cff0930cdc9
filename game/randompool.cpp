/*
 * Draws numbers from a pool of 16384 bytes, read as 4096 groups of four, and keeps a bit grid of
 * hexes. The cursor walks the groups in one byte order, then moves to the next order, so a pass
 * lasts 98304 draws before it repeats. Until Seed or Load makes the pool valid, Draw calls the
 * library generator instead.
 */
#include "game/randompool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Byte positions, most significant first, of each of the 24 orders.
constexpr uint8_t kOrder[BRPCRandomPool::kOrderRows][4] = {
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
    {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 3, 1, 0}, {2, 3, 0, 1},
    {3, 1, 2, 0}, {3, 1, 0, 2}, {3, 2, 1, 0}, {3, 2, 0, 1}, {3, 0, 1, 2}, {3, 0, 2, 1},
};

uint32_t RangeSize(int a, int b) {
    // Unsigned arithmetic wraps instead of overflowing. A size of 0, as from b = a - 1 or the full
    // int range, becomes 65535 so that the modulo never divides by zero.
    const uint32_t n = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    return n == 0 ? 65535u : n;
}
}  // namespace

BRPCRandomPool::BRPCRandomPool() : rand_([] { return std::rand(); }) { std::memset(pool_, 0, sizeof pool_); }

void BRPCRandomPool::Seed() {
    valid_ = 1;
    for (uint8_t& b : pool_) b = static_cast<uint8_t>(rand_() & 0xFF);
    counter_ = orderRow_ = 0;
    // Draw leaves this copy alone, so it keeps the starting cursor until the next Seed or Load.
    copyCounter_ = counter_;
    copyRow_ = orderRow_;
}

int BRPCRandomPool::Draw(int a, int b) {
    const uint32_t n = RangeSize(a, b);
    if (valid_ != 1) return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(rand_()) % n);
    const uint8_t* g = pool_ + 4 * counter_;
    const uint8_t* o = kOrder[orderRow_];
    // Group bytes 0, 0, 1, 2 give 258 in row 0 but 513 in row 1, so Draw(1, 6) answers 1 and then
    // 4.
    const uint32_t v =
        (uint32_t{g[o[0]]} << 24) | (uint32_t{g[o[1]]} << 16) | (uint32_t{g[o[2]]} << 8) | g[o[3]];
    if (++counter_ == kGroups) {
        counter_ = 0;
        if (++orderRow_ == kOrderRows) orderRow_ = 0;
    }
    return static_cast<int>(static_cast<uint32_t>(a) + v % n);
}

void BRPCRandomPool::Save(LeWriter& w) const {
    w.U8(valid_);
    if (valid_ != 1) return;
    w.Bytes(pool_, sizeof pool_);
    w.I32(counter_);
    w.I32(orderRow_);
    w.I32(copyCounter_);
    w.I32(copyRow_);
}

bool BRPCRandomPool::Load(LeReader& r) {
    const uint8_t valid = r.U8();
    if (!r.Ok()) return false;
    if (valid != 1) {
        valid_ = valid;
        std::memset(pool_, 0, sizeof pool_);
        counter_ = orderRow_ = copyCounter_ = copyRow_ = 0;
        return true;
    }
    // Everything is read into locals first, so a failure leaves the current pool and cursor
    // intact.
    if (r.Remaining() < kPoolBytes + kCursorBytes) return false;
    uint8_t pool[kPoolBytes];
    r.Bytes(pool, sizeof pool);
    const int32_t counter = r.I32();
    const int32_t row = r.I32();
    const int32_t copyCounter = r.I32();
    const int32_t copyRow = r.I32();
    // Draw indexes the pool and the order table without checks and relies on these ranges.
    if (!r.Ok() || counter < 0 || counter >= kGroups || row < 0 || row >= kOrderRows) return false;
    std::memcpy(pool_, pool, sizeof pool_);
    valid_ = 1;
    counter_ = counter;
    orderRow_ = row;
    copyCounter_ = copyCounter;
    copyRow_ = copyRow;
    return true;
}

bool BRPCRandomPool::Skip(LeReader& r) {
    const uint8_t valid = r.U8();
    // Only a valid byte of 1 is followed by data, as in Save.
    if (valid == 1) r.Skip(kPoolBytes + kCursorBytes);
    return r.Ok();
}

BRPCDirtyHexGrid::BRPCDirtyHexGrid(int width, int height)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {
    // Sized here because bits_ is declared before width_ and height_ and is initialized ahead of
    // them. 10 by 3 hexes need 4 bytes.
    bits_.assign((static_cast<size_t>(width_) * height_ + 7) / 8, 0);
}

void BRPCDirtyHexGrid::MarkRow(int r, int c0, int c1) {
    c0 = std::max(c0, 0);
    c1 = std::min(c1, width_);
    if (r < 0 || r >= height_ || c0 >= c1) return;
    // The row's hexes are consecutive bits: partial bytes at the ends, whole bytes between.
    size_t n = static_cast<size_t>(c0) + static_cast<size_t>(r) * width_;
    const size_t end = static_cast<size_t>(c1) + static_cast<size_t>(r) * width_;
    // With width 20, row 1 covers bits 20 to 39: this loop sets 20 to 23, the next fills bytes 3
    // and 4.
    for (; n < end && n % 8; ++n) bits_[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    for (; n + 8 <= end; n += 8) bits_[n / 8] = 0xFF;
    for (; n < end; ++n) bits_[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

int BRPCDirtyHexGrid::MarkAll() {
    for (uint8_t& b : bits_) b = 0xFF;
    return static_cast<int>(bits_.size());
}
