#pragma once
// A snapshot of where the troops in play stand (present, no pending state, on the map), by map
// row, for the questions that look only near a hex: the ZOC pass of many movement ranges
// computed while no troop moves. The owner of a snapshot keeps it only while the troop lists
// do not change; a range computed without one scans the lists itself.

#include <cstdint>
#include <vector>

class BRPCGame;

class BRPCTroopsInPlay {
public:
    struct Entry {
        uint16_t list;  // 0-8 or 100-107
        uint16_t index;
        uint8_t col;
        uint8_t side;  // country of the list, 8 the civilians
    };
    explicit BRPCTroopsInPlay(const BRPCGame& game);

    int Height() const { return static_cast<int>(rows_.size()); }
    const std::vector<Entry>& Row(int row) const { return rows_[row]; }
    int Count() const { return count_; }

private:
    std::vector<std::vector<Entry>> rows_;
    int count_ = 0;
};
