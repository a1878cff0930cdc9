#include "rules/hex_walk.h"

#include <climits>
#include <vector>

namespace {

std::vector<BRPCWalkStep> BuildTable(int parity) {
    std::vector<BRPCWalkStep> out;
    // Walk around a centre far from any edge, on a row of the given parity.
    const int centre = 64;
    const int row = centre + parity;
    auto add = [&](int c, int r, int d, int s, int t) {
        out.push_back({static_cast<int8_t>(c - centre), static_cast<int8_t>(r - row), static_cast<uint8_t>(d),
                       static_cast<uint8_t>(s), static_cast<uint8_t>(t)});
    };
    add(centre, row, 0, 0, 0);
    for (int d = 1; d <= kWalkTableRadius; ++d) WalkHexRing(INT_MAX / 2, INT_MAX / 2, centre, row, d, add);
    return out;
}

}  // namespace

const BRPCWalkStep* HexWalkTable(int rowParity) {
    static const std::vector<BRPCWalkStep> tables[2] = {BuildTable(0), BuildTable(1)};
    return tables[rowParity & 1].data();
}
