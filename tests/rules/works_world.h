/*
 * Sets up a ready board for rule tests. World's constructor fills the definition tables of the
 * shared spatial world, commits them, creates the map and countries, and hands the game services
 * that record what they are told. Its helpers then write troops, buildings and pillboxes straight
 * into the game's tables, so no build command has to run first. Tests name lands and weapons by
 * the enum values, which are positions in those tables.
 */
#pragma once
// A small map for the building, merge, split, engineering and jamming commands: plain land
// where pillboxes may be built, a river that may be bridged, a town, a capital and (optionally)
// a large city; a tank, an engineer (works and ECM arms, weapon type 38) and a missile.

#include "rules/battle_display.h"
#include "rules/buildings.h"
#include "tests/rules/spatial_world.h"

namespace works {

// Values are positions in World's land list, so a new land needs the same place in both.
// kLargeCity is a valid index only in a world built with largeCity true.
enum Land { kPlain = 0, kRiver, kPillboxLand, kWaste, kBridge, kTown, kCapital, kLargeCity };
enum Weapon { kTank = 0, kEngineer = 1, kMissile = 2 };
// Type of the tank alone: the engineer (38) and the missile (34) overwrite it, so the zone radius
// set in the constructor does not reach them.
constexpr int kZocType = 5;

inline BRPCLand MakeLand(uint8_t kind, int durability, int capture, int picture, uint8_t flags = 0) {
    BRPCLand l = spatial::UniformLand(1, kind);
    l.durability = static_cast<uint8_t>(durability);
    l.captureDurability = static_cast<uint8_t>(capture);
    l.picture = static_cast<uint16_t>(picture);
    l.flags = flags;
    return l;
}

inline BRPCWeapon Tank() {
    BRPCWeapon w;
    w.layer = 2;
    w.moveType = 2;
    w.weaponType = kZocType;
    w.machines = 5;
    w.machineStrength = 10;
    w.flags = kWeaponHard;
    w.defence[2] = 20;
    w.defence[5] = 20;
    w.arms[0].range = 1;
    w.arms[0].hitPower = 10;
    w.arms[0].attack[2] = 60;
    w.arms[0].attack[5] = 60;
    w.arms[0].strike = 3;
    w.arms[0].flags = 0x01 | 0x08 | 0x10 | 0x80;
    w.arms[0].kind = kArmNormal;
    w.armSets[0].ammo[0] = 10;
    w.armSets[0].fuel = 100;
    return w;
}

struct World {
    spatial::World w;
    BRPCRecordingBattleServices* battle = nullptr;
    BRPCRecordingWorksServices notices;

    explicit World(bool largeCity = true) {
        w.lands = {MakeLand(kLandBasic, 0, 0, 1, kLandPillboxBuildable),
                   MakeLand(kLandRiver, 0, 0, 2, kLandBridgeBuildable),
                   MakeLand(kLandPillbox, 10, 0, 20),
                   MakeLand(kLandWasteland, 0, 0, 30),
                   MakeLand(kLandBridge, 8, 2, 40),
                   MakeLand(kLandBuilding, 20, 5, 50),
                   MakeLand(kLandCapital, 50, 20, 60)};
        if (largeCity) w.lands.push_back(MakeLand(kLandLargeCity, 30, 10, 70));
        w.types[kZocType].zocRadius[2] = 2;
        w.weapons.push_back(Tank());
        BRPCWeapon eng = Tank();
        eng.weaponType = 38;
        eng.flags = kWeaponHard | 0x100;
        eng.arms[1].kind = kArmWorks;
        eng.arms[1].strike = 0;
        eng.arms[2].kind = kArmEcm;
        eng.arms[2].range = 2;
        eng.armSets[0].ammo[1] = 5;
        eng.armSets[0].ammo[2] = 3;
        w.weapons.push_back(eng);
        BRPCWeapon missile = Tank();
        missile.weaponType = 34;
        missile.machines = 1;
        missile.arms[0].kind = kArmWarhead;
        missile.arms[0].strike = 4;
        w.weapons.push_back(missile);
        // Commit comes first because its land lines have no picture; CommitPictures then reads the
        // lands in again with one. In the opposite order the lines without pictures would be read
        // last.
        w.Commit();
        CommitPictures();
        w.Map(9, 9);
        w.Rule(12);          // experience gains
        w.Country(0, 1);     // human
        w.Country(1);        // computer enemy
        w.Country(2, 2, 1);  // allied with 0
        // Alliance is a bit mask and both sides name each other: country 2 has bit 0 for country
        // 0, and here country 0 gets 1 << 2 = 4 for country 2.
        w.Country(0, 1, 1 << 2);
        G().TurnState().viewer = 0;
        auto services = std::make_unique<BRPCRecordingBattleServices>(G());
        battle = services.get();
        battleOwner = std::move(services);
        G().SetBattleServices(battle);
        G().SetWorksServices(&notices);
        battle->mainWindowShown = false;
        G().PushHistoryRecord(BRPCHistory{});
        G().Settings().playSe = true;
        // No troops stand on the map yet. A test that adds some and depends on sight has to
        // recompute visibility again.
        G().RecomputeVisibility();
    }

    BRPCGame& G() { return w.G(); }

    // The land lines again with their picture column, which the shared line writer leaves out.
    void CommitPictures() {
        constexpr int kPictureColumn = 69;
        std::string text;
        for (const BRPCLand& l : w.lands) {
            std::string line = spatial::LandLine(l);
            size_t at = 0;
            // After 69 commas the position is the first character of column 69, counted from 0.
            // The line must hold that many: a failed find gives npos, and npos + 1 wraps to 0,
            // back to the front.
            for (int i = 0; i < kPictureColumn; ++i) at = line.find(',', at) + 1;
            line.insert(at, std::to_string(l.picture));
            text += line;
        }
        G().ReadLands(spatial::Bytes(text));
    }

    int Troop(int list, int weapon, int col, int row, int strength = -1) {
        const int slot = w.Troop(list, weapon, col, row);
        if (strength >= 0) G().GetTroop(list, slot)->strength = static_cast<uint8_t>(strength);
        return slot;
    }
    BRPCTroop& T(int list, int slot) { return *G().GetTroop(list, slot); }

    void Act(int list, int slot) {
        G().actingList = list;
        G().actingIndex = slot;
    }

    // A building of a land on (col, row), owner + 1; returns its index.
    int Building(int land, int col, int row, int owner1) {
        BRPCBuilding b{};
        b.terrain = static_cast<uint8_t>(land);
        b.owner = static_cast<uint8_t>(owner1);
        b.col = col;
        b.row = row;
        b.durability = G().GetLand(land).durability;
        b.occupation = G().GetLand(land).captureDurability;
        G().Buildings().push_back(b);
        G().TerrainAt(col, row).terrain = static_cast<uint8_t>(land);
        // Cells hold the index plus 1: the first building writes 1 here while the method returns
        // 0.
        G().CellAt(col, row).building = static_cast<uint16_t>(G().Buildings().size());
        return static_cast<int>(G().Buildings().size()) - 1;
    }

    // The value is the pillbox's own and need not equal the land's durability of 10. Unlike in
    // Building, the cell gets no index.
    void Pillbox(int col, int row, int value) {
        G().TerrainAt(col, row).terrain = kPillboxLand;
        G().Pillboxes().push_back(BRPCPillbox{col, row, static_cast<uint8_t>(value), 0});
    }

    // Clears the dirty-hex grid so a test sees only what the command marks.
    void ClearDirty() {
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c) G().DirtyHexes()->Clear(c, r);
    }
    bool Dirty(int col, int row) { return G().DirtyHexes()->IsMarked(col, row); }

private:
    std::unique_ptr<BRPCRecordingBattleServices> battleOwner;
};

}  // namespace works
