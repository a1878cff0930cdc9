#pragma once
// Small hand-built scenarios for rule tests: master records written as their text lines and fed
// to the game's own readers, an ASCII map, countries and troops placed in code. Header-only, so
// every test suite that links the game can use it.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

namespace fixture {

inline const char* Yes(bool b) { return b ? "○" : ""; }

// A land.dat line for a terrain record (77 columns).
inline std::string LandLine(const BRPCLand& l) {
    std::vector<std::string> c(kLandColumns);
    c[0] = l.name;
    c[1] = std::to_string(l.number);
    c[2] = kLandKindNames[l.kind];
    for (int t = 0; t < kMoveTypeCount; ++t) {
        c[3 + t] = std::to_string(l.moveCost[t]);
        c[21 + t] = std::to_string(l.evasion[t]);
    }
    c[39] = std::to_string(l.durability);
    c[40] = std::to_string(l.captureDurability);
    const uint16_t masks[4] = {l.refuelMask, l.rearmMask, l.supplyMask, l.fourthMask};
    for (int m = 0; m < 4; ++m)
        for (int b = 0; b < 5; ++b) c[41 + 5 * m + b] = Yes((masks[m] >> b) & 1);
    for (int k = 0; k < kLayerCount; ++k) c[61 + k] = std::to_string(l.searchRadius[k]);
    c[66] = std::to_string(l.stowCapacity);
    c[67] = std::to_string(l.income);
    c[68] = std::to_string(l.miniMapColour);
    c[69] = std::to_string(l.picture);
    for (int i = 0; i < 7; ++i) c[70 + i] = Yes((l.flags >> i) & 1);
    std::string line;
    for (size_t i = 0; i < c.size(); ++i) line += (i ? "," : "") + c[i];
    return line;
}

// A weapon.dat line for a weapon record (194 columns); its type is named "T<n>".
inline std::string WeaponLine(const BRPCWeapon& w) {
    static const int kClassOfColumn[6] = {0, 1, 2, 5, 3, 4};
    static const char* const kCarried[9] = {"なし", "艦載機", "VTOL", "ヘリ",          "重車両",
                                            "車両", "軽車両", "歩兵", "ホバークラフト"};
    static const uint8_t kCarriedBits[9] = {0, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    static const char* const kTransport[8] = {"なし",     "輸送機", "VTOL",   "輸送ヘリ",
                                              "輸送車両", "輸送艦", "揚陸艦", "ホバークラフト"};
    static const uint16_t kFlags[10] = {0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
                                        0x0100, 0x1000, 0x0400, 0x0800, 0x2000};
    static const uint16_t kSupply[9] = {0x0002, 0x0001, 0x0004, 0x0100, 0x0200,
                                        0x0400, 0x0800, 0x1000, 0x2000};
    static const uint16_t kArmFlags[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40, 0x80};
    std::vector<std::string> c(kWeaponColumns);
    auto n = [](int v) { return std::to_string(v); };
    c[0] = w.name;
    c[1] = Yes(w.available == 1);
    c[2] = n(w.spare1);
    c[3] = kLayerNames[w.layer];
    c[4] = kMoveTypeNames[w.moveType];
    c[5] = kRoleNames[w.role];
    c[6] = "T" + n(w.weaponType);
    c[7] = n(w.machines);
    c[8] = n(w.machineStrength);
    for (int i = 0; i < 10; ++i) c[9 + i] = Yes(w.flags & kFlags[i]);
    for (int k = 0; k < kLayerCount; ++k) c[19 + k] = n(w.searchRadius[k]);
    c[24] = n(w.price);
    for (int b = 0; b < kCargoBayCount; ++b) {
        std::string bits;
        for (int i = 0; i < 8; ++i) bits += (w.cargoBay[b] & (0x80 >> i)) ? '1' : '0';
        c[25 + b] = bits;
    }
    c[31] = kCarried[0];
    for (int i = 0; i < 9; ++i)
        if (kCarriedBits[i] == w.carriedClass) c[31] = kCarried[i];
    c[32] = w.transportClass < 8 ? kTransport[w.transportClass] : "";
    for (int i = 0; i < 6; ++i) c[33 + i] = n(w.defence[kClassOfColumn[i]]);
    for (int i = 0; i < 9; ++i) c[39 + i] = Yes(w.supplyBy & kSupply[i]);
    c[48] = n(w.spare2);
    c[49] = n(w.fixedArmSet);
    c[50] = n(w.transformTo);
    c[51] = n(w.missileWeapon);
    c[52] = n(w.reloadTurns);
    for (int a = 0; a < kArmCount; ++a) {
        const BRPCArm& arm = w.arms[a];
        const int at = 53 + 20 * a;
        c[at] = arm.name;
        c[at + 1] = n(arm.range);
        c[at + 2] = n(arm.hitPower);
        for (int i = 0; i < 6; ++i) c[at + 3 + i] = n(arm.attack[kClassOfColumn[i]]);
        c[at + 9] = n(arm.attack[6]);
        c[at + 10] = n(arm.strike);
        c[at + 11] = arm.kind < kArmKindCount ? kArmKindNames[arm.kind] : "";
        c[at + 12] = n(arm.weight);
        for (int i = 0; i < 7; ++i) c[at + 13 + i] = Yes(arm.flags & kArmFlags[i]);
    }
    for (int k = 0; k < kArmSetCount; ++k) {
        const BRPCArmSet& s = w.armSets[k];
        const int at = 153 + 9 * k;
        for (int i = 0; i < kArmCount; ++i) c[at + i] = n(s.ammo[i]);
        c[at + 5] = n(s.move);
        c[at + 6] = n(s.fastMove);
        c[at + 7] = n(s.reduction);
        c[at + 8] = n(s.fuel);
    }
    c[189] = n(w.picture);
    c[190] = n(w.spare4);
    c[191] = n(w.moveAnimation);
    c[192] = n(w.icon);
    c[193] = n(w.icon16);
    std::string line;
    for (size_t i = 0; i < c.size(); ++i) line += (i ? "," : "") + c[i];
    return line;
}

inline std::vector<uint8_t> Lines(const std::vector<std::string>& lines) {
    std::vector<uint8_t> b;
    for (const std::string& l : lines) {
        b.insert(b.end(), l.begin(), l.end());
        b.push_back('\r');
        b.push_back('\n');
    }
    return b;
}

// A terrain of a kind, passable for every movement type at cost 1.
inline BRPCLand Land(const char* name, int kind) {
    BRPCLand l;
    std::strncpy(l.name, name, sizeof l.name - 1);
    l.kind = static_cast<uint8_t>(kind);
    for (uint8_t& m : l.moveCost) m = 1;
    return l;
}

// A weapon of a layer and type with one machine count and strength; available; arm set 0 with
// fuel 50 and move 5.
inline BRPCWeapon Weapon(const char* name, int layer, int type, int machines, int machineStrength) {
    BRPCWeapon w;
    std::strncpy(w.name, name, sizeof w.name - 1);
    w.available = 1;
    w.layer = static_cast<uint8_t>(layer);
    w.weaponType = static_cast<uint8_t>(type);
    w.machines = static_cast<uint8_t>(machines);
    w.machineStrength = static_cast<uint8_t>(machineStrength);
    w.price = 10;
    w.armSets[0].move = 5;
    w.armSets[0].fastMove = 8;
    w.armSets[0].fuel = 50;
    return w;
}

// What Country gives every country taking part.
struct ScenarioOptions {
    int troopLimit = 100;
};

// A game object with no files, pictures or settings, and master data given in code.
class Scenario {
  public:
    Scenario() : Scenario(ScenarioOptions{}) {}
    explicit Scenario(const ScenarioOptions& options) : options_(options) {
        BRPCGameSetup setup;
        setup.loadMasterData = false;
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(setup);
        std::vector<std::string> types;
        for (int i = 0; i < 57; ++i) types.push_back("T" + std::to_string(i) + ",0,0,0,0,0");
        game->ReadWeaponTypes(Lines(types));
        game->RulesInForce().SetRule(17, 1);
        game->TurnState().current = kNoCountry;
        game->TurnState().viewer = 8;
        // A test never writes autosaves into the build tree (nor waits on a failed one's box).
        game->SetAutosaveWriter([](const std::string&) { return true; });
    }

    // Master data; call Commit after the last one (indexes follow the order of the calls).
    int AddLand(const BRPCLand& l) {
        lands_.push_back(LandLine(l));
        return static_cast<int>(lands_.size()) - 1;
    }
    int AddWeapon(const BRPCWeapon& w) {
        weapons_.push_back(WeaponLine(w));
        return static_cast<int>(weapons_.size()) - 1;
    }
    void Commit() {
        game->ReadLands(Lines(lands_));
        game->ReadWeapons(Lines(weapons_));
    }

    // An ASCII map, one string a row; legend maps a character to a terrain index ('=' marks a
    // road on terrain 0 unless the legend names it).
    void Map(const std::vector<std::string>& rows, const std::map<char, int>& legend) {
        const int h = static_cast<int>(rows.size());
        const int w = h ? static_cast<int>(rows[0].size()) : 0;
        game->SetMapSize(w, h);
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                BRPCTerrainCell& cell = game->TerrainAt(c, r);
                const char ch = rows[r][c];
                auto it = legend.find(ch);
                cell.terrain = static_cast<uint8_t>(it != legend.end() ? it->second : 0);
                cell.road = (ch == '=' && it == legend.end()) ? 1 : 0;
            }
        }
    }

    // A country taking part: player kind 1 human, 2 computer.
    BRPCCountry& Country(int i, int player, uint8_t alliance = 0) {
        BRPCCountry& c = game->GetCountry(i);
        c.player = static_cast<uint8_t>(player);
        c.participation = player ? 1 : 0;
        c.alliance = alliance;
        c.troopLimit = static_cast<uint16_t>(options_.troopLimit);
        c.priceRate = 100;
        return c;
    }

    // A troop in play at full strength with arm set 0, standing on its weapon's layer.
    BRPCTroop& Troop(int list, int slot, int weapon, int col, int row) {
        BRPCTroop& t = *game->GetTroop(list, slot);
        std::memset(static_cast<void*>(&t), 0, sizeof t);
        t.state = 1;
        t.weapon = static_cast<uint16_t>(weapon);
        t.col = static_cast<uint8_t>(col);
        t.row = static_cast<uint8_t>(row);
        t.strength = static_cast<uint8_t>(game->FullStrength(t));
        t.SetArmSet(*game, 0);
        BRPCTroopList& l = game->Troops().List(list);
        if (l.count <= slot) l.count = slot + 1;
        const int listWord = list >= kMissileListBase ? list : list + 1;
        game->SetHexTroop(col, row, game->TroopWeapon(t).GetLayer(), listWord, slot);
        return t;
    }

    // A troop carried by another (same list unless the cargo is a civilian).
    BRPCTroop& Aboard(int list, int slot, int weapon, int carrierList, int carrierSlot) {
        BRPCTroop& carrier = *game->GetTroop(carrierList, carrierSlot);
        BRPCTroop& t = *game->GetTroop(list, slot);
        std::memset(static_cast<void*>(&t), 0, sizeof t);
        t.state = 1;
        t.weapon = static_cast<uint16_t>(weapon);
        t.col = carrier.col;
        t.row = carrier.row;
        t.strength = static_cast<uint8_t>(game->FullStrength(t));
        t.flags = kTroopAboard;
        t.carrierList = static_cast<uint8_t>(carrierList + 1);
        t.carrier = static_cast<uint16_t>(carrierSlot + 1);
        BRPCTroopList& l = game->Troops().List(list);
        if (l.count <= slot) l.count = slot + 1;
        for (int i = 0; i < kCargoSlots; ++i) {
            if (carrier.cargo[i] != 0) continue;
            if (list == kCivilianList)
                carrier.SetCivilianCargo(i, slot);
            else
                carrier.SetCargo(i, slot);
            break;
        }
        carrier.flags |= kTroopCarrying;
        return t;
    }

    // A building on a hex, with its terrain's full durability.
    BRPCBuilding& Building(int col, int row, int owner1) {
        BRPCBuilding b;
        std::memset(&b, 0, sizeof b);
        b.terrain = game->TerrainAt(col, row).terrain;
        b.owner = static_cast<uint8_t>(owner1);
        b.initialOwner = b.owner;
        b.col = col;
        b.row = row;
        b.durability = game->GetLand(b.terrain).durability;
        game->Buildings().push_back(b);
        game->CellAt(col, row).building = static_cast<uint16_t>(game->Buildings().size());
        return game->Buildings().back();
    }

    BRPCGame& G() { return *game; }
    std::unique_ptr<BRPCGame> game;

  private:
    ScenarioOptions options_;
    std::vector<std::string> lands_;
    std::vector<std::string> weapons_;
};

}  // namespace fixture
