#pragma once
// The saved pool of random bytes that every rule draws from, and the repaint grid.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/lebytes.h"

class BRPCRandomPool {
public:
    static constexpr int kPoolBytes = 16384;
    static constexpr int kGroups = kPoolBytes / 4;
    static constexpr int kOrderRows = 24;
    static constexpr size_t kCursorBytes = 16;

    // The library generator used to fill the pool and for draws from an unfilled pool.
    using LibraryRandom = std::function<int()>;

    BRPCRandomPool();

    // Fills the pool from the library generator and starts a pass at group 0, row 0.
    void Seed();
    // Replaces the library generator (tests inject a fixed one).
    void SetLibraryRandom(LibraryRandom r) { rand_ = std::move(r); }

    // A number in [a, b].
    int Draw(int a, int b);

    // Saved form: valid byte; when it is 1, the pool and the 16-byte cursor.
    void Save(LeWriter& w) const;
    // False (and nothing changed) on a short read or a cursor outside its ranges.
    bool Load(LeReader& r);
    bool Skip(LeReader& r);

    // Test and fixture access.
    uint8_t* Bytes() { return pool_; }
    bool Valid() const { return valid_ == 1; }
    void SetValid(uint8_t v) { valid_ = v; }
    int Counter() const { return counter_; }
    int OrderRow() const { return orderRow_; }
    void SetCursor(int counter, int orderRow) {
        counter_ = counter;
        orderRow_ = orderRow;
    }

private:
    uint8_t pool_[kPoolBytes];
    uint8_t valid_ = 0;
    int32_t counter_ = 0;
    int32_t orderRow_ = 0;
    int32_t copyCounter_ = 0;
    int32_t copyRow_ = 0;
    LibraryRandom rand_;
};

// A deterministic stand-in for the library generator: the classic linear congruential form,
// 15-bit results. Used by tests and by anything that needs a repeatable fill.
class BRPCLcgRandom {
public:
    explicit BRPCLcgRandom(uint32_t seed) : state_(seed) {}
    int operator()() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// One bit per hex: set when the hex must be repainted.
class BRPCDirtyHexGrid {
public:
    BRPCDirtyHexGrid(int width, int height);

    // Inline: the map's repaint asks for every hex of the view.
    void Mark(int c, int r) {
        if (Inside(c, r)) bits_[Bit(c, r) / 8] |= static_cast<uint8_t>(1u << (Bit(c, r) % 8));
    }
    void Clear(int c, int r) {
        if (Inside(c, r)) bits_[Bit(c, r) / 8] &= static_cast<uint8_t>(~(1u << (Bit(c, r) % 8)));
    }
    // Off-grid hexes answer true.
    bool IsMarked(int c, int r) const {
        if (!Inside(c, r)) return true;
        const size_t n = Bit(c, r);
        return (bits_[n / 8] >> (n % 8)) & 1u;
    }
    // Whether the hex was marked, leaving it marked or not as keep says; off-grid hexes answer
    // true and stay as they are.
    bool Take(int c, int r, bool keep) {
        if (!Inside(c, r)) return true;
        const size_t n = Bit(c, r);
        uint8_t& byte = bits_[n / 8];
        const uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
        const bool was = (byte & bit) != 0;
        byte = keep ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
        return was;
    }
    // Mark of columns [c0, c1) of row r, the part on the grid.
    void MarkRow(int r, int c0, int c1);
    // Sets every byte and returns the byte count.
    int MarkAll();

    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t ByteCount() const { return bits_.size(); }

private:
    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < width_ && r < height_; }
    size_t Bit(int c, int r) const { return static_cast<size_t>(c) + static_cast<size_t>(r) * width_; }
    std::vector<uint8_t> bits_;
    int width_;
    int height_;
};
