// File layouts of the scenario records and the troop-list link check.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "game/records.h"
#include "game/trooplists.h"

namespace {

// Serialises a record through its own Write, so the tests see the file layout and not the layout
// in memory.
template <class T>
std::vector<uint8_t> Bytes(const T& rec) {
    std::vector<uint8_t> out;
    LeWriter w(out);
    rec.Write(w);
    return out;
}

// Clears the whole object, padding included, so bytes not set by a test are zero. It goes through
// a void pointer and suits only plain data records.
template <class T>
T Zeroed() {
    T t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    return t;
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more
    // shifted by 24 would not fit an int. The bytes FE FF FF FF give -2.
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
}

// Each record must write exactly its kSize bytes; one byte more or less would move whatever
// follows it in a file.
TEST(Records, SerialisedSizes) {
    EXPECT_EQ(Bytes(Zeroed<BRPCTroop>()).size(), BRPCTroop::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCCountry>()).size(), BRPCCountry::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCBuilding>()).size(), BRPCBuilding::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCPillbox>()).size(), BRPCPillbox::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCPlace>()).size(), BRPCPlace::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCTurnState>()).size(), BRPCTurnState::kSize);
    EXPECT_EQ(Bytes(Zeroed<BRPCCivilianSettings>()).size(), BRPCCivilianSettings::kSize);
    std::vector<uint8_t> rules;
    LeWriter w(rules);
    WriteRules(w, BRPCRules{});
    EXPECT_EQ(rules.size(), BRPCRules::kSize);
}

TEST(Records, TroopFieldsAtTheirOffsets) {
    auto t = Zeroed<BRPCTroop>();
    t.state = 232;
    std::strcpy(t.name, "歩兵");
    t.weapon = 0x1234;
    t.strength = 7;
    t.col = 3;
    t.row = 4;
    t.ammo[4] = 9;
    t.fuel = 0xBEEF;
    t.flags = 0x8004;
    t.cargo[0] = 0x8003;
    t.cargo[5] = 0x0102;
    t.carrier = 0x0A0B;
    t.target3 = 0x7777;
    t.reload = 5;
    t.carrierList = 2;
    t.pending = 3;
    t.missionCounter = 0xCAFE;
    // Low bytes come first. The arrays have no gaps: cargo words take two bytes each from offset
    // 56, so slot 5 is at 56 + 5 * 2 = 66.
    const auto b = Bytes(t);
    EXPECT_EQ(b[0], 232);
    EXPECT_EQ(U16At(b, 36), 0x1234);
    EXPECT_EQ(b[38], 7);
    EXPECT_EQ(b[39], 3);
    EXPECT_EQ(b[40], 4);
    EXPECT_EQ(b[46], 9);
    EXPECT_EQ(U16At(b, 48), 0xBEEF);
    EXPECT_EQ(U16At(b, 50), 0x8004);
    EXPECT_EQ(U16At(b, 56), 0x8003);
    EXPECT_EQ(U16At(b, 66), 0x0102);
    EXPECT_EQ(U16At(b, 68), 0x0A0B);
    EXPECT_EQ(U16At(b, 78), 0x7777);
    EXPECT_EQ(b[80], 5);
    EXPECT_EQ(b[85], 2);
    EXPECT_EQ(b[86], 3);
    EXPECT_EQ(U16At(b, 90), 0xCAFE);
    // 1000 does not fit the state byte; 232 is its low part, 1000 - 3 * 256, and is read back as
    // 1000.
    EXPECT_EQ(t.Presence(), 1000);

    BRPCTroop back;
    LeReader r(b);
    back.Read(r);
    EXPECT_TRUE(r.Ok());
    // The object read into is not cleared first, so Read has to fill every field that Write puts
    // out. Comparing serialised bytes keeps padding out of the comparison.
    EXPECT_EQ(Bytes(back), b);
}

TEST(Records, CountryBuildingAndTurnStateOffsets) {
    auto c = Zeroed<BRPCCountry>();
    c.troopLimit = 1200;
    c.funds = 99999999;
    c.priceRate = 100;
    c.targetCountry = 8;
    c.spending = 0x01020304;
    c.buildingsLost = -2;
    auto cb = Bytes(c);
    EXPECT_EQ(U16At(cb, 24), 1200);
    // Offset 26 is not a multiple of four: fields follow one another without alignment, so a plain
    // copy of the struct could not stand in for Write.
    EXPECT_EQ(I32At(cb, 26), 99999999);
    EXPECT_EQ(cb[34], 100);
    EXPECT_EQ(U16At(cb, 52), 8);
    EXPECT_EQ(I32At(cb, 66), 0x01020304);
    EXPECT_EQ(I32At(cb, 86), -2);

    auto bld = Zeroed<BRPCBuilding>();
    bld.col = 70000;
    // Stow entries are two 16-bit words each, starting at offset 12, so entry 5 lies at 12 + 5 * 4
    // = 32. The column, 70000, needs the full 32 bits.
    bld.stow[5] = {3, 999};
    bld.missileWeapon = 12;
    bld.initialOwner = 4;
    auto bb = Bytes(bld);
    EXPECT_EQ(I32At(bb, 2), 70000);
    EXPECT_EQ(U16At(bb, 32), 3);
    EXPECT_EQ(U16At(bb, 34), 999);
    EXPECT_EQ(U16At(bb, 38), 12);
    EXPECT_EQ(bb[43], 4);

    auto ts = Zeroed<BRPCTurnState>();
    ts.current = 9;
    ts.viewer = 8;
    ts.leadCountry = 2;
    ts.hqMask = 0x81;
    ts.importantAtStart[0] = -1;
    ts.transportLost[8] = 0x55;
    auto tb = Bytes(ts);
    EXPECT_EQ(U16At(tb, 4), 9);
    EXPECT_EQ(tb[8], 8);
    EXPECT_EQ(U16At(tb, 32), 2);
    EXPECT_EQ(tb[35], 0x81);
    EXPECT_EQ(U16At(tb, 36), 0xFFFF);
    EXPECT_EQ(U16At(tb, 106), 0x55);
}

TEST(Records, ShortBufferReadFails) {
    // The buffer lacks only the last byte, the high half of missionCounter at offsets 90 and 91.
    // The fields are filled all the same, so a caller has to ask Ok() before using them.
    std::vector<uint8_t> b(BRPCTroop::kSize - 1, 0xAA);
    BRPCTroop t;
    LeReader r(b);
    t.Read(r);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(t.missionCounter, 0x00AA);  // the missing byte reads as zero
}

TEST(Records, CargoSlotsAndDrop) {
    auto t = Zeroed<BRPCTroop>();
    t.flags = kTroopCarrying;
    t.SetCargo(0, 4);
    t.SetCivilianCargo(1, 4);
    int list = 2;
    // Slots store the index plus one, so that 0 can mean empty; index 4 comes back as 5. The list
    // argument works both ways: ordinary cargo leaves the caller's own list in place, civilian
    // cargo replaces it with 8.
    EXPECT_EQ(t.GetCargo(0, list), 5);
    EXPECT_EQ(list, 2);
    EXPECT_EQ(t.GetCargo(1, list), 5);
    EXPECT_EQ(list, 8);
    EXPECT_TRUE(t.CarriesCivilians());
    // Both slots hold index 4, so the list number decides which one is cleared. Here the index is
    // zero-based, unlike the value from GetCargo.
    t.DropCargo(8, 4);
    EXPECT_EQ(t.cargo[1], 0);
    EXPECT_EQ(t.cargo[0], 5);
    EXPECT_TRUE(t.flags & kTroopCarrying);
    // The carrying flag goes only with the last cargo; after the first drop it was still set.
    t.DropCargo(2, 4);
    EXPECT_FALSE(t.flags & kTroopCarrying);
}

TEST(Records, ExperienceRanks) {
    struct Case {
        int points, rank, progress, done, size;
    };
    // Ranks begin at 0, 200, 500, 1000, 1700 and 2500 points, and the bar length is the width of
    // the rank divided by ten. For 350 points that is 150 of 300, so 50 percent and 15 of 30. Rank
    // 5 has no next step and shows a full bar.
    const Case cases[] = {
        {0, 0, 0, 0, 20},      {199, 0, 99, 19, 20},  {200, 1, 0, 0, 30},       {350, 1, 50, 15, 30},
        {1699, 3, 99, 69, 70}, {2499, 4, 99, 79, 80}, {2500, 5, 100, 100, 100}, {2550, 5, 100, 100, 100},
    };
    for (const Case& c : cases) {
        auto t = Zeroed<BRPCTroop>();
        t.experience = static_cast<uint16_t>(c.points);
        // Starting from -1 proves that both outputs are written, also at 0 points.
        int done = -1, size = -1;
        GetExperienceProgressPoints(t, done, size);
        EXPECT_EQ(GetExperienceRank(t), c.rank) << c.points;
        EXPECT_EQ(GetExperienceProgress(t), c.progress) << c.points;
        EXPECT_EQ(done, c.done) << c.points;
        EXPECT_EQ(size, c.size) << c.points;
    }
    EXPECT_STREQ(GetExperienceRankName(0), "Ｅ");
    EXPECT_STREQ(GetExperienceRankName(5), "★");
}

class TroopLinks : public ::testing::Test {
protected:
    // Puts a troop into use and raises the count of its list far enough to include it. Slots below
    // it are not touched, so Use(3, 7) makes the count 8 while slots 0 to 6 may stay unused.
    BRPCTroop& Use(int list, int slot) {
        BRPCTroop* t = lists.Get(list, slot);
        t->state = 1;
        if (lists.List(list).count <= slot) lists.List(list).count = slot + 1;
        return *t;
    }
    BRPCTroopLists lists;
};

TEST_F(TroopLinks, BadLinksAreCleared) {
    BRPCTroop& carrier = Use(0, 0);
    Use(0, 1);
    carrier.SetCargo(0, 1);          // fine
    // List 0 has two troops in use, so index 5 points at nothing even though the slot can be
    // addressed.
    carrier.SetCargo(1, 5);          // beyond the count
    carrier.cargo[2] = 0x7FFF;       // far beyond the list
    carrier.SetCivilianCargo(3, 0);  // civilian list is empty
    BRPCTroop& aboard = *lists.Get(0, 1);
    aboard.carrierList = 1;
    aboard.carrier = 1;
    BRPCTroop& stray = Use(1, 0);
    stray.carrierList = 10;  // no such list
    stray.carrier = 1;
    // Links that lead nowhere are cleared and the check still succeeds; it refuses only structures
    // that clearing dead links does not settle, such as those in the next test.
    ASSERT_TRUE(lists.ValidateLinks());
    EXPECT_EQ(carrier.cargo[0], 2);
    EXPECT_EQ(carrier.cargo[1], 0);
    EXPECT_EQ(carrier.cargo[2], 0);
    EXPECT_EQ(carrier.cargo[3], 0);
    EXPECT_EQ(aboard.carrier, 1);
    EXPECT_EQ(stray.carrierList, 0);
    EXPECT_EQ(stray.carrier, 0);
}

TEST_F(TroopLinks, CyclesAndDoubleCargoAreRefused) {
    // Three troops carry one another in a ring: 0 holds 1, 1 holds 2 and 2 holds 0.
    Use(0, 0).SetCargo(0, 1);
    Use(0, 1).SetCargo(0, 2);
    Use(0, 2).SetCargo(0, 0);
    EXPECT_FALSE(lists.ValidateLinks());

    // Without this the ring from the case before would be refused again and hide the result of the
    // next one.
    lists.ClearAll();
    Use(3, 7).SetCargo(0, 7);  // carries itself
    EXPECT_FALSE(lists.ValidateLinks());

    lists.ClearAll();
    Use(2, 0).SetCargo(0, 2);
    Use(2, 1).SetCargo(0, 2);
    // The shared cargo must itself be in use. Otherwise both links would point past the count and
    // be cleared, and the double claim would go unnoticed.
    Use(2, 2);
    EXPECT_FALSE(lists.ValidateLinks());
}

TEST_F(TroopLinks, CountsAboveTheListAreHeld) {
    // A count read from outside may exceed the 1000 slots of a list. It is cut down before loops
    // rely on it, also for a list number as high as 105.
    lists.List(4).count = 1500;
    lists.List(105).count = 60000;
    EXPECT_TRUE(lists.ValidateLinks());
    EXPECT_EQ(lists.List(4).count, 1000);
    EXPECT_EQ(lists.List(105).count, 1000);
}

}  // namespace

#include "game/indexkeysort.h"

namespace {

// With the ascending comparator an equal key replaces the pick (a selection sort, not stable).
TEST(IndexKeySort, AscendingWithTies) {
    std::vector<BRPCIndexKey> items{{0, 5}, {1, 2}, {2, 5}, {3, 0xFFFFFFFFu}, {4, 2}};
    // The first pass picks the later key 2, index 4, and swaps it with index 0, which lands at the
    // end. In the third pass index 0 is the later key 5 and so comes before index 2. The largest
    // key must end up last, so keys compare as unsigned.
    SortIndexKeyPairs(items, CompareKeyAscending);
    std::vector<int> order;
    for (const BRPCIndexKey& it : items) order.push_back(it.index);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 0, 2, 3}));
}

}  // namespace

#include <random>

namespace {

// Random link words: whatever survives the check is a forest, so every walk up the carriers
// from any troop ends within the troop count.
TEST(TroopLinksFuzz, SurvivorsFormAForest) {
    // The fixed seed makes every run test the same 200 rounds.
    std::mt19937 gen(7);
    int accepted = 0;
    for (int round = 0; round < 200; ++round) {
        BRPCTroopLists lists;
        for (int list = 0; list < 9; ++list) {
            // Twelve slots are prepared but at most eleven are counted, so some links lead to
            // troops that exist beyond the count.
            lists.List(list).count = static_cast<int>(gen() % 12);
            for (int s = 0; s < 12; ++s) {
                BRPCTroop& t = *lists.Get(list, s);
                t.state = static_cast<uint8_t>(gen() % 3 == 0 ? 0 : 1);
                // About one word in ten is filled, with an index that is often too high and now
                // and then with the top bit set. More links would make nearly every round fail on
                // a ring or a double claim.
                for (uint16_t& c : t.cargo)
                    c = gen() % 10 == 0 ? static_cast<uint16_t>(gen() % 20 | (gen() % 5 == 0 ? 0x8000 : 0))
                                       : 0;
            }
        }
        if (!lists.ValidateLinks()) continue;
        ++accepted;
        std::map<std::pair<int, int>, std::pair<int, int>> parent;
        for (int list = 0; list < 9; ++list)
            for (int s = 0; s < lists.List(list).count; ++s)
                for (int i = 0; i < kCargoSlots; ++i) {
                    const BRPCTroop& t = *lists.Get(list, s);
                    if (!t.cargo[i]) continue;
                    // Starts as the carrier's own list, which GetCargo changes when the slot holds
                    // civilians.
                    int cl = list;
                    const int idx = t.GetCargo(i, cl) - 1;
                    ASSERT_TRUE(lists.IsUsedSlot(cl, idx));
                    // emplace reports false when the troop already has a carrier, so this line
                    // catches double cargo.
                    ASSERT_TRUE(parent.emplace(std::pair{cl, idx}, std::pair{list, s}).second);
                }
        for (const auto& [node, up] : parent) {
            auto cur = node;
            int steps = 0;
            while (parent.count(cur) && steps <= 108) cur = parent[cur], ++steps;
            // Nine lists of twelve slots give 108 troops at most. A longer walk must have met a
            // troop twice, and the same limit in the loop keeps a ring from running forever.
            ASSERT_LE(steps, 108);
        }
    }
    // Refused rounds are skipped, so without this count the test could pass without having checked
    // a single forest.
    EXPECT_GT(accepted, 20);
}

}  // namespace
