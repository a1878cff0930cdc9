// Engineering works: building a pillbox on the troop's hex and a bridge on a neighbouring hex.
#include "game/game.h"

namespace {

// One round of the troop's first loaded engineering arm.
void UseEngineeringRound(const BRPCGame& g, BRPCTroop& t) {
    // The slot test comes first because a negative slot stands for no such arm. The round test
    // keeps the count from going below zero.
    const int slot = t.FindEngineeringSlot(g);
    if (slot >= 0 && t.ammo[slot] > 0) --t.ammo[slot];
}

// Bridge picture offset by the direction from the builder (6: not a neighbour).
int BridgePictureOffset(int dir) {
    // Directions three apart share a picture: 1 and 4 give 0, 2 and 5 give 1, 0 and 3 give 2.
    switch (dir) {
        case 1:
        case 4:
            return 0;
        case 2:
        case 5:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

void BRPCGame::BuildPillbox() {
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    if (!IsOnMap(t.col, t.row)) return;
    BRPCTerrainCell& cell = TerrainAt(t.col, t.row);
    // Judged on the old terrain, so it has to come before the cell is overwritten. A refusal costs
    // neither a round nor experience.
    if (!(GetLand(cell.terrain).flags & kLandPillboxBuildable)) return;
    const int land = GetPillboxLand();
    cell.terrain = static_cast<uint8_t>(land);
    cell.picture = GetLand(land).picture;
    t.AddWorkExperience(*this);
    pillboxes_.push_back(BRPCPillbox{t.col, t.row, GetLand(land).durability, 0});
    UseEngineeringRound(*this, t);
    MarkHexDirty(t.col, t.row);
}

void BRPCGame::BuildBridge(int col, int row) {
    if (!IsOnMap(col, row)) return;
    BRPCTroop& t = *GetTroop(actingList, actingIndex);
    BRPCTerrainCell& cell = TerrainAt(col, row);
    if (!(GetLand(cell.terrain).flags & kLandBridgeBuildable)) return;
    const int land = GetBridgeLand();
    const BRPCLand& bridge = GetLand(land);
    cell.terrain = static_cast<uint8_t>(land);
    int dir = 0;
    while (dir < 6 && !(Neighbor(t.col, t.row, dir).col == col && Neighbor(t.col, t.row, dir).row == row))
        ++dir;
    cell.picture = static_cast<uint16_t>(bridge.picture + BridgePictureOffset(dir));
    cell.river = 0;
    t.AddWorkExperience(*this);
    BRPCBuilding b{};
    b.terrain = static_cast<uint8_t>(land);
    // Owners count from one because 0 means neutral: list 2 is stored as owner 3.
    b.owner = static_cast<uint8_t>(actingList + 1);
    b.col = col;
    b.row = row;
    b.durability = bridge.durability;
    b.occupation = bridge.captureDurability;
    buildings_.push_back(b);
    // Taken after the push, so the size is the new building's number counted from one. The first
    // building gives 1, and readers subtract one to index the list.
    CellAt(col, row).building = static_cast<uint16_t>(buildings_.size());
    UseEngineeringRound(*this, t);
    MarkHexDirty(col, row);
}
