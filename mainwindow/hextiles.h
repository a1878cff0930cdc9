// The pictures of whole hexes kept by the cells they were drawn from: a hex's layers drawn over
// one another into a tile once, then the tile copied whenever the same cells make a hex again.
// A view repeats few such hexes, and one keyed copy of a tile costs what one layer cost.
#pragma once

#include <cstdint>
#include <vector>

class BRPCHexTileCache {
public:
    static constexpr int kMaxCells = 12;  // a hex of more cells is drawn cell by cell
    static constexpr int kTiles = 1024;   // when full, every tile is dropped

    // A cell of a hex's picture: the sheet, the sheet's rectangle and its place in the hex, or
    // kNoCode when a value does not fit (the hex is then drawn cell by cell).
    static constexpr uint64_t kNoCode = ~uint64_t{0};
    static uint64_t CellCode(int slot, int left, int top, int width, int height, int dx, int dy);

    // Drops every tile; the tiles are cellSize pixels square from now on.
    void Reset(int cellSize);
    int CellSize() const { return cellSize_; }
    // The tile of these cells, or null.
    const uint32_t* Find(const uint64_t* codes, int count) const;
    // A cleared tile (every pixel 0) for these cells, to be drawn into.
    uint32_t* Add(const uint64_t* codes, int count);

private:
    struct Entry {
        uint64_t hash = 0;
        int count = 0;
        uint64_t codes[kMaxCells];
    };
    static uint64_t Hash(const uint64_t* codes, int count);
    bool Matches(const Entry& e, uint64_t hash, const uint64_t* codes, int count) const;

    int cellSize_ = 0;
    std::vector<Entry> entries_;
    std::vector<uint32_t> pixels_;  // kTiles tiles of cellSize_ squared pixels
    std::vector<int32_t> table_;    // open addressing: entry number, -1 empty
};
