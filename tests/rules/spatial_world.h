/*
 * Tests fill World's lands, types and weapons with plain structs; Commit turns them into
 * comma-separated lines and passes the bytes to the game's readers. A field that the line writers
 * leave out does not reach the game this way. Commit and Map come before Troop, because Troop
 * reads the committed weapon and enters itself in the map's occupancy. Country and Rule write
 * straight into the game.
 */
#pragma once
// A small game for the spatial rules: master records written as data-file lines and read by
// the game's own loaders, a map, countries and troops placed with consistent occupancy.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

namespace spatial {

// Columns missing from the map are written empty, and keys at or beyond count are dropped. A count
// of 4 with "a" in column 0 and "b" in column 2 gives "a,,b," and the line end.
inline std::string Csv(int count, const std::map<int, std::string>& cols) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i) line += ',';
        auto it = cols.find(i);
        if (it != cols.end()) line += it->second;
    }
    return line + "\r\n";
}

inline std::string N(int v) { return std::to_string(v); }
inline const char* Yes() { return "○"; }

inline std::string LandLine(const BRPCLand& l) {
    std::map<int, std::string> c{
        {0, l.name[0] ? l.name : "L"}, {1, N(l.number)}, {2, kLandKindNames[l.kind]}};
    // Move costs start at column 3 and evasion at column 21, so kMoveTypeCount may be at most 18
    // or the blocks would overlap.
    for (int i = 0; i < kMoveTypeCount; ++i) c[3 + i] = N(l.moveCost[i]), c[21 + i] = N(l.evasion[i]);
    c[39] = N(l.durability);
    c[40] = N(l.captureDurability);
    // Each mask spreads over five columns, one per bit. The shift binds before the &, so a
    // refuelMask of 0x05 marks columns 41 and 43.
    for (int b = 0; b < 5; ++b) {
        if (l.refuelMask >> b & 1) c[41 + b] = Yes();
        if (l.rearmMask >> b & 1) c[46 + b] = Yes();
        if (l.supplyMask >> b & 1) c[51 + b] = Yes();
        if (l.fourthMask >> b & 1) c[56 + b] = Yes();
        c[61 + b] = N(l.searchRadius[b]);
    }
    c[66] = N(l.stowCapacity);
    c[67] = N(l.income);
    for (int b = 0; b < 7; ++b)
        if (l.flags >> b & 1) c[70 + b] = Yes();
    return Csv(kLandColumns, c);
}

// Commit names the type records with this same function, so a weapon line and its type record
// carry the same text, such as T6.
inline std::string TypeName(int i) {
    std::string name = "T";
    return name += N(i);
}

inline std::string WeaponLine(const BRPCWeapon& w) {
    std::map<int, std::string> c{{0, w.name[0] ? w.name : "W"},
                                 {1, Yes()},
                                 {3, kLayerNames[w.layer]},
                                 {4, kMoveTypeNames[w.moveType]},
                                 {5, kRoleNames[w.role]},
                                 {6, TypeName(w.weaponType)},
                                 {7, N(w.machines)},
                                 {8, N(w.machineStrength)}};
    // The entry's position gives the column, not the size of the bit: 0x1000 goes to column 15,
    // ahead of 0x0400 in column 16.
    const uint16_t flagCols[10] = {0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                   0x0100, 0x1000, 0x0400, 0x0800, 0x2000};
    for (int i = 0; i < 10; ++i)
        if (w.flags & flagCols[i]) c[9 + i] = Yes();
    for (int i = 0; i < 5; ++i) c[19 + i] = N(w.searchRadius[i]);
    c[24] = N(w.price);
    // The columns do not follow the array order: columns 36, 37 and 38 hold defence[5], defence[3]
    // and defence[4]. The arms' attack columns use the same table.
    const int defenceClass[6] = {0, 1, 2, 5, 3, 4};
    for (int i = 0; i < 6; ++i) c[33 + i] = N(w.defence[defenceClass[i]]);
    c[49] = N(w.fixedArmSet);
    c[50] = N(w.transformTo);
    c[51] = N(w.missileWeapon);
    for (int a = 0; a < kArmCount; ++a) {
        const BRPCArm& arm = w.arms[a];
        // Twenty columns per arm: arm 1 starts at 73 and its strike is column 83.
        const int b = 53 + 20 * a;
        c[b] = "A";
        c[b + 1] = N(arm.range);
        c[b + 2] = N(arm.hitPower);
        for (int i = 0; i < 6; ++i) c[b + 3 + i] = N(arm.attack[defenceClass[i]]);
        c[b + 9] = N(arm.attack[6]);
        c[b + 10] = N(arm.strike);
        // A kind past the end of the name table writes a dash instead of reading outside the
        // table.
        c[b + 11] = arm.kind < kArmKindCount ? kArmKindNames[arm.kind] : "-";
        c[b + 12] = N(arm.weight);
        const uint16_t armFlags[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40, 0x80};
        for (int i = 0; i < 7; ++i)
            if (arm.flags & armFlags[i]) c[b + 13 + i] = Yes();
    }
    for (int k = 0; k < kArmSetCount; ++k) {
        const BRPCArmSet& s = w.armSets[k];
        // Nine columns per arm set: set 1 starts at 162 and its fuel is column 170.
        const int b = 153 + 9 * k;
        for (int i = 0; i < 5; ++i) c[b + i] = N(s.ammo[i]);
        c[b + 5] = N(s.move);
        c[b + 6] = N(s.fastMove);
        c[b + 7] = N(s.reduction);
        c[b + 8] = N(s.fuel);
    }
    return Csv(kWeaponColumns, c);
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// 56 weapon types named T0-T55 with the given ZOC radii (default 0).
struct World {
    std::vector<BRPCLand> lands;
    std::vector<BRPCWeaponType> types = std::vector<BRPCWeaponType>(56);
    std::vector<BRPCWeapon> weapons;
    std::unique_ptr<BRPCGame> game;

    World() {
        BRPCGameSetup setup;
        setup.programFolder = "/nonexistent/";
        setup.loadMasterData = false;
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(setup);
    }

    // Reads the master records into the game; call after filling lands, types and weapons.
    void Commit() {
        std::string l, t, w;
        for (const BRPCLand& x : lands) l += LandLine(x);
        for (size_t i = 0; i < types.size(); ++i) {
            std::map<int, std::string> c{{0, TypeName(static_cast<int>(i))}};
            for (int k = 0; k < 5; ++k) c[1 + k] = N(types[i].zocRadius[k]);
            t += Csv(kWeaponTypeColumns, c);
        }
        for (const BRPCWeapon& x : weapons) w += WeaponLine(x);
        // Types are read before weapons because each weapon line refers to its type by name.
        game->ReadLands(Bytes(l));
        game->ReadWeaponTypes(Bytes(t));
        game->ReadWeapons(Bytes(w));
    }

    BRPCGame& G() { return *game; }

    void Map(int width, int height, int land = 0) {
        game->SetMapSize(width, height);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                game->TerrainAt(c, r) = BRPCTerrainCell{static_cast<uint8_t>(land), 0, 0, 0};
        game->CreateSpatialGrids();
        game->CreateDirtyHexGrid();
    }

    // Country i takes part, played by `player`, allied with the sides in `allies` (its own bit
    // is always set).
    void Country(int i, int player = 2, uint8_t allies = 0) {
        BRPCCountry& c = game->GetCountry(i);
        c.player = static_cast<uint8_t>(player);
        c.participation = 1;
        c.alliance = static_cast<uint8_t>(allies | (1u << i));
        c.troopLimit = 1000;
    }

    void Rule(int i, int v = 1) { game->RulesInForce().SetRule(i, static_cast<uint8_t>(v)); }

    // Places a troop of full strength with its arm set 0 loaded; returns its slot.
    int Troop(int list, int weapon, int col, int row) {
        BRPCTroopList& l = game->Troops().List(list);
        const int slot = l.count++;
        BRPCTroop& t = l.slots[slot];
        t = BRPCTroop{};
        t.state = 1;
        t.weapon = static_cast<uint16_t>(weapon);
        const BRPCWeapon& w = game->GetWeapon(weapon);
        // The product must fit in 8 bits: 5 machines of strength 10 give 50, but anything above
        // 255 would wrap.
        t.strength = static_cast<uint8_t>(w.machines * w.machineStrength);
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
        for (int i = 0; i < kArmCount; ++i) t.ammo[i] = w.armSets[0].ammo[i];
        t.fuel = w.armSets[0].fuel;
        // A country's list is entered as list + 1, so list 0 becomes 1; missile list numbers are
        // entered unchanged.
        const int listWord = list >= kMissileListBase ? list : list + 1;
        game->SetHexTroop(col, row, w.layer, listWord, slot);
        return slot;
    }
};

// Land with cost c for every movement type.
inline BRPCLand UniformLand(int cost, uint8_t kind = 0) {
    BRPCLand l;
    l.kind = kind;
    for (int i = 0; i < kMoveTypeCount; ++i) l.moveCost[i] = static_cast<uint8_t>(cost);
    return l;
}

}  // namespace spatial
