// The pictures of whole hexes kept by the cells they were drawn from: a hex's layers drawn over
// one another into a tile once, then the tile copied whenever the same cells make a hex again.
// A view repeats few such hexes, and one keyed copy of a tile costs what one layer cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BRPCHexTileCache {
public:
    static constexpr int kMaxCells = 12;  // a hex of more cells is drawn cell by cell

    // A cell of a hex's picture: the sheet, the sheet's rectangle and its place in the hex, or
    // kNoCode when a value does not fit (the hex is then drawn cell by cell).
    static constexpr uint64_t kNoCode = ~uint64_t{0};
    static uint64_t CellCode(int slot, int left, int top, int width, int height, int dx, int dy) {
        const bool fits = slot >= 0 && slot < 64 && left >= 0 && left < 4096 && top >= 0 && top < 4096 &&
                          width > 0 && width <= 32 && height > 0 && height <= 32 && dx >= 0 && dx < 64 &&
                          dy >= 0 && dy < 64;
        return fits ? PackCell(slot, left, top, width, height, dx, dy) : kNoCode;
    }
    // The code of values already known to fit.
    static uint64_t PackCell(int slot, int left, int top, int width, int height, int dx, int dy) {
        return PackAt(slot, left, top, PlaceBits(width, height, dx, dy));
    }
    // The same in two steps, for the many cells of one size and place.
    static uint64_t PlaceBits(int width, int height, int dx, int dy) {
        return uint64_t(width - 1) << 30 | uint64_t(height - 1) << 35 | uint64_t(dx) << 40 |
               uint64_t(dy) << 46;
    }
    static uint64_t PackAt(int slot, int left, int top, uint64_t placeBits) {
        return placeBits | uint64_t(slot) | uint64_t(left) << 6 | uint64_t(top) << 18;
    }
    // The values a code was made of.
    struct Cell {
        int slot, left, top, width, height, dx, dy;
    };
    static Cell CellOf(uint64_t code) {
        return Cell{int(code & 63),           int(code >> 6 & 4095),    int(code >> 18 & 4095),
                    int(code >> 30 & 31) + 1, int(code >> 35 & 31) + 1, int(code >> 40 & 63),
                    int(code >> 46 & 63)};
    }

    // Drops every tile; the tiles are cellSize pixels square from now on, and up to capacity are
    // kept (more than a view holds, so a view's hexes are found again at its next drawing).
    void Reset(int cellSize, int capacity = 0);
    int CellSize() const { return cellSize_; }
    int Capacity() const { return capacity_; }
    // The tile of these cells, or null.
    const uint32_t* Find(const uint64_t* codes, int count) const {
        const int n = Number(codes, count);
        return n < 0 ? nullptr : Pixels(n);
    }
    // The number of the tile of these cells, or -1; numbers stay until the tiles are dropped.
    int Number(const uint64_t* codes, int count) const;
    // The tile of that number if it was made of these cells, else null: a caller that keeps a
    // number where it drew a tile finds it again without the search.
    const uint32_t* TileIf(int number, const uint64_t* codes, int count) const {
        if (number < 0 || size_t(number) >= entries_.size()) return nullptr;
        return SameCells(entries_[size_t(number)], codes, count) ? Pixels(number) : nullptr;
    }
    const uint32_t* Pixels(int number) const {
        return pixels_.data() + size_t(number) * cellSize_ * cellSize_;
    }
    // A cleared tile (every pixel 0) for these cells, to be drawn into.
    uint32_t* Add(const uint64_t* codes, int count);

private:
    struct Entry {
        uint64_t hash = 0;
        int count = 0;
        uint64_t codes[kMaxCells];
    };
    static uint64_t Hash(const uint64_t* codes, int count) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(count);
        for (int i = 0; i < count; ++i) {
            h ^= codes[i];
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        return h;
    }
    static bool SameCells(const Entry& e, const uint64_t* codes, int count) {
        if (e.count != count) return false;
        for (int i = 0; i < count; ++i)
            if (e.codes[i] != codes[i]) return false;
        return true;
    }

    int cellSize_ = 0, capacity_ = 0;
    std::vector<Entry> entries_;
    std::vector<uint32_t> pixels_;  // a tile of cellSize_ squared pixels for each entry
    std::vector<int32_t> table_;    // open addressing, twice the capacity: entry number, -1 empty
};
