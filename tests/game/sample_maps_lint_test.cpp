// Checks the shipped sample maps and campaign against the shipped master data, as a player would
// meet them: every unit can stand where it starts, every missile base has a missile to fire, the
// civilians cannot be produced, and the maps use more than one production type.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/campaign.h"
#include "game/datafile.h"
#include "game/game.h"
#include "tests/support/shipped_game.h"
#include "w32/sys/codepage.h"

namespace {

using fixture::QuietGame;
using fixture::ShippedSetup;

// Names in the game data are Shift-JIS, so failure messages convert them to UTF-8 before printing.
std::string Utf8(const char* sjis) { return w32::cp::ToUtf8(sjis); }

// Each sample: the maps and the campaign's stages, each loaded into the game in turn.
struct Sample {
    std::string name;
    std::vector<uint8_t> image;
};

// The three maps come first, then the campaign stages, whose trace names count from 1: index 0
// becomes "campaign stage 1". The loop stops at the first stage for which GetCampaignScenarioImage
// returns null.
std::vector<Sample> Samples() {
    const std::string dir = std::string(BRK_PROGRAM_DIR) + "/map/";
    std::vector<Sample> out;
    for (const char* f : {"duel.hxm", "front.hxm", "continent.hxm"}) {
        Sample s{f, {}};
        ReadDataFile(dir + f, s.image);
        out.push_back(std::move(s));
    }
    std::vector<uint8_t> campaign;
    ReadDataFile(dir + "campaign.hxc", campaign);
    for (int stage = 0; stage < kCampaignEntrySlots - 1; ++stage) {
        size_t size = 0;
        const uint8_t* image = GetCampaignScenarioImage(stage, campaign.data(), campaign.size(), size);
        if (!image) break;
        // The bytes are copied, so a sample stays valid after the local campaign buffer is gone.
        out.push_back(
            {"campaign stage " + std::to_string(stage + 1), std::vector<uint8_t>(image, image + size)});
    }
    return out;
}

class SampleMaps : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<QuietGame>(ShippedSetup()); }
    std::unique_ptr<QuietGame> game;
};

TEST_F(SampleMaps, EveryUnitStartsWhereItsMovementTypeCanStand) {
    const std::vector<Sample> samples = Samples();
    // Three maps plus at least two stages. Without this floor, a campaign that yields no stage
    // would only shorten the list and the loop would still pass.
    ASSERT_GE(samples.size(), 5u);
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(game->LoadScenarioImage(s.image.data(), s.image.size()));
        for (int list = 0; list < kSideLists; ++list) {
            const BRPCTroopList& l = game->Troops().List(list);
            for (int k = 0; k < l.count; ++k) {
                const BRPCTroop& t = l.slots[k];
                // Cargo is left out because it does not stand on the hex itself: infantry aboard a
                // ship at sea would fail a check of its own movement type.
                if (!t.InUse() || t.Presence() != 1 || (t.flags & (kTroopAboard | kTroopStowed))) continue;
                const BRPCWeapon& w = game->TroopWeapon(t);
                // A cost of 0 or less counts as ground this movement type cannot enter.
                EXPECT_GT(game->GetMoveCost(t.col, t.row, w.moveType), 0)
                    << Utf8(t.name) << " (" << Utf8(w.name) << ") at " << int(t.col) << "," << int(t.row)
                    << " on " << Utf8(game->GetLand(game->TerrainAt(t.col, t.row).terrain).name);
            }
        }
    }
}

TEST_F(SampleMaps, EveryMissileBaseStocksAMissile) {
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(game->LoadScenarioImage(s.image.data(), s.image.size()));
        for (int i = 0; i < game->BuildingCount(); ++i) {
            const BRPCBuilding& b = game->GetBuilding(i);
            if (game->BuildingLand(b).kind != kLandMissileBase) continue;
            EXPECT_GT(b.missileWeapon, 0) << b.col << "," << b.row;
            // missileWeapon holds the weapon index plus one, with 0 for none, so 5 means
            // GetWeapon(4) and a value equal to the weapon count is the last weapon. The assert
            // ends the test before a larger value is used as an index.
            ASSERT_LE(b.missileWeapon, game->GetWeaponCount());
            EXPECT_GT(b.missileStock, 0) << b.col << "," << b.row;
            EXPECT_EQ(game->GetWeapon(b.missileWeapon - 1).weaponType, 34) << b.col << "," << b.row;
        }
    }
}

TEST_F(SampleMaps, CiviliansAreNotProducibleAndTheMapsUseSeveralProductionTypes) {
    // This set grows from sample to sample, so the check inside the loop knows only the civilians
    // met so far. The last loop applies the full set to every master production type.
    std::set<int> civilianWeapons;
    std::set<std::string> productTypes;
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(game->LoadScenarioImage(s.image.data(), s.image.size()));
        const BRPCTroopList& civ = game->Troops().List(kCivilianList);
        for (int k = 0; k < civ.count; ++k)
            if (civ.slots[k].InUse()) civilianWeapons.insert(civ.slots[k].weapon);
        for (int c = 0; c < kCountryCount; ++c) {
            // A country without a player takes no part in the map, so its production type is
            // neither checked nor counted.
            if (game->GetCountry(c).player == 0) continue;
            const BRPCProductType& t = game->GetCountryProductType(c);
            EXPECT_FALSE(t.IsEmpty()) << "country " << c << " can produce nothing";
            productTypes.insert(t.name);
            for (int w : civilianWeapons)
                EXPECT_FALSE(t.Allows(w)) << "country " << c << " produces " << Utf8(game->GetWeapon(w).name);
        }
    }
    EXPECT_GT(productTypes.size(), 1u) << "every country of every map uses one production type";
    // An empty set would let both loops over it pass without comparing anything.
    ASSERT_FALSE(civilianWeapons.empty());
    for (int n = 0; n < game->GetMasterProductTypeCount(); ++n)
        for (int w : civilianWeapons)
            EXPECT_FALSE(game->GetProductType(n).Allows(w))
                << "type " << n << " produces " << Utf8(game->GetWeapon(w).name);
}

}  // namespace
