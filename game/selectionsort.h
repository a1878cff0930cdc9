#pragma once
// The selection sort shared by the lists that the game orders by a comparator.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// For each position in turn the later elements are scanned; an element replaces the current
// pick whenever before(pick, element) answers false; the final pick is swapped into place.
inline void SelectionSortIndexes(std::vector<int32_t>& list,
                                 const std::function<bool(int32_t, int32_t)>& before) {
    for (size_t i = 0; i < list.size(); ++i) {
        size_t pick = i;
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (!before(list[pick], list[j])) pick = j;
        }
        std::swap(list[i], list[pick]);
    }
}
