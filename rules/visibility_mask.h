#pragma once
// The fog of war grid: seven map-sized layers of side bits (bit s: side s, countries 0-7 and the
// civilians 8, sees the hex). Layers 0-4 are sight per weapon layer, 5 close recon, 6 contact.
// Without layered recon (rule 4) layers 0-4 all read and write layer 0.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kVisibilityLayers = 7;
constexpr int kCloseReconLayer = 5;
constexpr int kContactLayer = 6;

// What the grid reads of the running game: the alliance mask of a side (GetAllianceMask) and
// rule 4's option byte, both live so that alliance changes and rule edits are seen at once.
struct BRPCSightRelations {
    const void* owner = nullptr;
    uint16_t (*allianceMask)(const void* owner, int side) = nullptr;
    const uint8_t* layeredRule = nullptr;
};

class BRPCVisibilityMask {
public:
    BRPCVisibilityMask() = default;
    BRPCVisibilityMask(int width, int height, const BRPCSightRelations& relations);
    void Free();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsLayered() const { return relations_.layeredRule && *relations_.layeredRule == 1; }
    uint16_t AllianceMask(int side) const { return relations_.allianceMask(relations_.owner, side); }

    void SetSeen(int country, int col, int row, int layer) {
        Word(Fold(layer), col, row) |= static_cast<uint16_t>(1u << country);
    }
    // ORs the country's bit into columns first..last of one row of a layer (0-4 fold to 0).
    void SetSeenRun(int country, int row, int first, int last, int layer);
    // ORs the country's bit into every hex within radius of (col, row) (the centre at radius 0).
    void SetSeenDisc(int country, int col, int row, int radius, int layer);

    void FillLayer(int layer);
    void ClearLayer(int layer);
    void KeepOnly(int country);
    // Clears in every word of all seven layers the bits of the sides in the mask.
    void ClearSides(uint16_t sides);

    bool IsVisible(int country, int col, int row, int layer) const {
        return (Word(Fold(layer), col, row) & AllianceMask(country)) != 0;
    }
    bool IsVisibleInLayers(int country, int col, int row, int layerBits) const;
    bool TestBit(int bit, int col, int row, int layer) const {
        return ((Word(layer, col, row) >> bit) & 1) != 0;
    }
    uint16_t RawWord(int layer, int col, int row) const { return Word(layer, col, row); }

private:
    int Fold(int layer) const { return layer < 5 && !IsLayered() ? 0 : layer; }
    size_t Index(int layer, int col, int row) const {
        return static_cast<size_t>(layer) * cells_ + static_cast<size_t>(col + row * width_);
    }
    uint16_t& Word(int layer, int col, int row) { return words_[Index(layer, col, row)]; }
    uint16_t Word(int layer, int col, int row) const { return words_[Index(layer, col, row)]; }

    int width_ = 0;
    int height_ = 0;
    size_t cells_ = 0;
    BRPCSightRelations relations_;
    std::vector<uint16_t> words_;
};
