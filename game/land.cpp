/*
 * Turns one split line of the terrain file into a BRPCLand. ParseLandLine reads the columns by
 * fixed position, and MaskColumns folds each group of five marks into a bit mask. Nothing is kept
 * between calls.
 */
#include "game/land.h"

#include "game/textreader.h"

// The position is the stored kind number, so the order must match BRPCLandKind: 道路 at 9 is
// kLandRoad, and IsBuilding relies on the kinds after it being buildings.
const char* const kLandKindNames[kLandKindCount] = {
    "基本地形", "河川", "深い河", "凍結河川", "雪原",         "浅瀬",     "海",   "トーチカ", "荒地",
    "道路",     "建物", "首都",   "大都市",   "中都市",       "小都市",   "空港", "港",       "工場",
    "基地",     "橋",   "油田",   "原発",     "ミサイル基地", "兵器工場", "ダム", "トンネル", "要塞",
};

namespace {

// Five "○" columns (prefix test) as category bits 0-4.
uint16_t MaskColumns(const std::vector<char*>& f, size_t first) {
    // Marks in the first and third columns give binary 00101, which is 5.
    uint16_t mask = 0;
    for (int c = 0; c < 5; ++c) {
        if (IsYesMark(CsvField(f, first + c), true)) mask |= static_cast<uint16_t>(1u << c);
    }
    return mask;
}

}  // namespace

BRPCLand ParseLandLine(const std::vector<char*>& f) {
    auto num = [&](size_t i) { return ParseNumber(CsvField(f, i)); };
    BRPCLand l;
    CopyName(l.name, sizeof l.name, CsvField(f, 0));
    l.number = static_cast<uint8_t>(num(1));
    l.kind = static_cast<uint8_t>(LookUpName(CsvField(f, 2), kLandKindNames, kLandKindCount, 0));
    // The two tables lie one after the other: move costs in columns 3-20, evasion in 21-38.
    for (int t = 0; t < kMoveTypeCount; ++t) {
        l.moveCost[t] = static_cast<uint8_t>(num(3 + t));
        l.evasion[t] = static_cast<uint8_t>(num(21 + t));
    }
    l.durability = static_cast<uint8_t>(num(39));
    l.captureDurability = static_cast<uint8_t>(num(40));
    l.refuelMask = MaskColumns(f, 41);
    l.rearmMask = MaskColumns(f, 46);
    l.supplyMask = MaskColumns(f, 51);
    l.fourthMask = MaskColumns(f, 56);
    for (int k = 0; k < kLayerCount; ++k) l.searchRadius[k] = static_cast<uint8_t>(num(61 + k));
    // A building has six stow slots; a larger count would address slots it does not have.
    const uint8_t stow = static_cast<uint8_t>(num(66));
    l.stowCapacity = stow > kMaxStowCapacity ? kMaxStowCapacity : stow;
    l.income = static_cast<uint16_t>(num(67));
    l.miniMapColour = static_cast<uint16_t>(num(68));
    l.picture = static_cast<uint16_t>(num(69));
    static const uint8_t kFlagBits[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    // Column 70 sets bit 0x01 and column 76 sets 0x40, in the order of the terrain flag bits.
    for (int i = 0; i < 7; ++i) {
        if (IsYesMark(CsvField(f, 70 + i))) l.flags |= kFlagBits[i];
    }
    return l;
}
