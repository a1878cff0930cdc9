/*
 * Bulk changes to the fog of war grid and its query over several layers. The layers lie one after
 * another in one array, so each is a run of cells_ words. A disc is split into row runs, which
 * fold the layer and OR in the country's bit, while filling and clearing a layer use its number
 * unfolded. After Free the grid has no words, so no hex may be read or written.
 */
#include "rules/visibility_mask.h"

#include <algorithm>

#include "rules/hex_walk.h"

BRPCVisibilityMask::BRPCVisibilityMask(int width, int height, const BRPCSightRelations& relations)
    : width_(width),
      height_(height),
      cells_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      relations_(relations),
      words_(kVisibilityLayers * cells_, 0) {}

void BRPCVisibilityMask::Free() {
    words_.clear();
    words_.shrink_to_fit();
    width_ = height_ = 0;
    cells_ = 0;
}

void BRPCVisibilityMask::SetSeenRun(int country, int row, int first, int last, int layer) {
    // Nothing is clipped here: the columns and row must already be on the map.
    uint16_t* p = &Word(Fold(layer), first, row);
    const uint16_t bit = static_cast<uint16_t>(1u << country);
    for (int n = last - first; n >= 0; --n) *p++ |= bit;
}

void BRPCVisibilityMask::SetSeenDisc(int country, int col, int row, int radius, int layer) {
    ForEachDiscRow(width_, height_, col, row, radius,
                   [&](int y, int first, int last) { SetSeenRun(country, y, first, last, layer); });
}

void BRPCVisibilityMask::FillLayer(int layer) {
    std::fill_n(words_.begin() + static_cast<std::ptrdiff_t>(layer * cells_), cells_, uint16_t{0xFFFF});
}

void BRPCVisibilityMask::ClearLayer(int layer) {
    std::fill_n(words_.begin() + static_cast<std::ptrdiff_t>(layer * cells_), cells_, uint16_t{0});
}

void BRPCVisibilityMask::KeepOnly(int country) {
    // The country's bit taken as a byte: side 8 keeps nothing.
    const uint16_t keep = static_cast<uint8_t>(1u << country);
    for (uint16_t& w : words_) w &= keep;
}

void BRPCVisibilityMask::ClearSides(uint16_t sides) {
    const uint16_t keep = static_cast<uint16_t>(~sides);
    for (uint16_t& w : words_) w &= keep;
}

bool BRPCVisibilityMask::IsVisibleInLayers(int country, int col, int row, int layerBits) const {
    // Without layered recon all sight is in layer 0, so layerBits is ignored.
    if (!IsLayered()) return IsVisible(country, col, row, 0);
    const uint16_t mask = AllianceMask(country);
    const int bits = layerBits & 0xFF;
    for (int i = 0; i < 5; ++i)
        if ((bits >> i & 1) && (Word(i, col, row) & mask)) return true;
    return false;
}
