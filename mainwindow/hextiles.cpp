// Tiles of whole hexes, found by the codes of their cells.
#include "mainwindow/hextiles.h"

#include <algorithm>

// Drops all tiles. A capacity of 0 or less leaves the table empty, which makes Number and Add
// refuse.
void BRPCHexTileCache::Reset(int cellSize, int capacity) {
    cellSize_ = cellSize;
    capacity_ = std::max(capacity, 0);
    entries_.clear();
    pixels_.clear();
    if (cellSize_ > 0 && capacity_ > 0) {
        // Reserved, not written: a tile's memory is taken as the tile is made.
        entries_.reserve(size_t(capacity_));
        pixels_.reserve(size_t(capacity_) * cellSize_ * cellSize_);
    }
    // A power of two lets the mask replace a modulo, and twice the capacity keeps half the slots
    // at -1, so every probe ends. Capacity 100 gives 256.
    size_t table = 16;
    while (table < 2 * size_t(capacity_)) table *= 2;
    table_.assign(capacity_ > 0 ? table : 0, -1);
}

int BRPCHexTileCache::Number(const uint64_t* codes, int count) const {
    if (table_.empty() || count <= 0 || count > kMaxCells) return -1;
    const uint64_t hash = Hash(codes, count);
    const size_t mask = table_.size() - 1;
    // Tiles are never removed singly, so the first free slot proves the codes are absent.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const int32_t n = table_[i];
        if (n < 0) return -1;
        if (entries_[n].hash == hash && SameCells(entries_[n], codes, count)) return n;
    }
}

// Does not look for an equal tile, so ask Number first or a duplicate is stored. The caller fills
// the zeroed pixels.
uint32_t* BRPCHexTileCache::Add(const uint64_t* codes, int count) {
    if (table_.empty() || count <= 0 || count > kMaxCells) return nullptr;
    // A full cache is emptied whole, which voids tile numbers and pixel pointers given out before.
    if (entries_.size() >= size_t(capacity_)) {
        entries_.clear();
        pixels_.clear();
        std::fill(table_.begin(), table_.end(), -1);
    }
    const uint64_t hash = Hash(codes, count);
    const size_t mask = table_.size() - 1;
    size_t i = hash & mask;
    while (table_[i] >= 0) i = (i + 1) & mask;
    const int32_t n = static_cast<int32_t>(entries_.size());
    Entry e;
    e.hash = hash;
    e.count = count;
    std::copy(codes, codes + count, e.codes);
    entries_.push_back(e);
    table_[i] = n;
    const size_t tile = size_t(cellSize_) * cellSize_;
    pixels_.resize(pixels_.size() + tile, 0u);  // within the reserve: the tiles never move
    return pixels_.data() + size_t(n) * tile;
}
