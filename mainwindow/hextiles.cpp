// Tiles of whole hexes, found by the codes of their cells.
#include "mainwindow/hextiles.h"

#include <algorithm>

namespace {
constexpr size_t kTableSize = 2 * BRPCHexTileCache::kTiles;  // a power of two
}  // namespace

uint64_t BRPCHexTileCache::CellCode(int slot, int left, int top, int width, int height, int dx, int dy) {
    const bool fits = slot >= 0 && slot < 64 && left >= 0 && left < 4096 && top >= 0 && top < 4096 &&
                      width > 0 && width <= 32 && height > 0 && height <= 32 && dx >= 0 && dx < 64 &&
                      dy >= 0 && dy < 64;
    if (!fits) return kNoCode;
    return uint64_t(slot) | uint64_t(left) << 6 | uint64_t(top) << 18 | uint64_t(width - 1) << 30 |
           uint64_t(height - 1) << 35 | uint64_t(dx) << 40 | uint64_t(dy) << 46;
}

void BRPCHexTileCache::Reset(int cellSize) {
    cellSize_ = cellSize;
    entries_.clear();
    entries_.reserve(kTiles);
    pixels_.assign(size_t(kTiles) * cellSize * cellSize, 0);
    table_.assign(kTableSize, -1);
}

uint64_t BRPCHexTileCache::Hash(const uint64_t* codes, int count) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(count);
    for (int i = 0; i < count; ++i) {
        h ^= codes[i];
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

bool BRPCHexTileCache::Matches(const Entry& e, uint64_t hash, const uint64_t* codes, int count) const {
    return e.hash == hash && e.count == count && std::equal(codes, codes + count, e.codes);
}

const uint32_t* BRPCHexTileCache::Find(const uint64_t* codes, int count) const {
    if (cellSize_ == 0 || count <= 0 || count > kMaxCells) return nullptr;
    const uint64_t hash = Hash(codes, count);
    for (size_t i = hash & (kTableSize - 1);; i = (i + 1) & (kTableSize - 1)) {
        const int32_t n = table_[i];
        if (n < 0) return nullptr;
        if (Matches(entries_[n], hash, codes, count))
            return pixels_.data() + size_t(n) * cellSize_ * cellSize_;
    }
}

uint32_t* BRPCHexTileCache::Add(const uint64_t* codes, int count) {
    if (cellSize_ == 0 || count <= 0 || count > kMaxCells) return nullptr;
    if (entries_.size() >= size_t(kTiles)) {
        entries_.clear();
        std::fill(table_.begin(), table_.end(), -1);
    }
    const uint64_t hash = Hash(codes, count);
    size_t i = hash & (kTableSize - 1);
    while (table_[i] >= 0) i = (i + 1) & (kTableSize - 1);
    const int32_t n = static_cast<int32_t>(entries_.size());
    Entry e;
    e.hash = hash;
    e.count = count;
    std::copy(codes, codes + count, e.codes);
    entries_.push_back(e);
    table_[i] = n;
    uint32_t* tile = pixels_.data() + size_t(n) * cellSize_ * cellSize_;
    std::fill(tile, tile + size_t(cellSize_) * cellSize_, 0u);
    return tile;
}
