#pragma once
// Selection sort of (index, key) pairs, as the computer player and the troop lists order them.

#include <cstdint>
#include <utility>
#include <vector>

struct BRPCIndexKey {
    uint16_t index;
    uint32_t key;
};

// Whether the first key is below the second, as unsigned numbers.
inline bool CompareKeyAscending(uint32_t a, uint32_t b) { return a < b; }

// For each position the later items are scanned; an item replaces the current pick whenever
// before(pick key, item key) answers false; the final pick is swapped into place.
template <class Before>
void SortIndexKeyPairs(std::vector<BRPCIndexKey>& items, Before before) {
    for (size_t i = 0; i < items.size(); ++i) {
        size_t pick = i;
        for (size_t j = i + 1; j < items.size(); ++j)
            if (!before(items[pick].key, items[j].key)) pick = j;
        std::swap(items[i], items[pick]);
    }
}
