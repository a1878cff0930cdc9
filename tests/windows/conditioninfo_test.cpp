// The condition charts: scale ladders, the building and unit counts (with bad owners and fog of
// war), the history lines against the game's records, and the page switching of the window.

#include "game/game.h"
#include "game/history.h"
#include "tests/windows/popup_fixture.h"
#include "windows/conditioninfo.h"
#include "windows/info_messages.h"
#include "windows/main_services.h"

namespace {

using namespace popuptest;

class ConditionInfoTest : public PopupTest {
protected:
    // Pushes one record per value, oldest first, with every other figure left at zero.
    void Record(std::initializer_list<int> values, int country, int statistic) {
        for (int v : values) {
            BRPCHistory h{};
            h.values[country][statistic] = v;
            G().PushHistoryRecord(h);
        }
    }
    std::array<bool, 8> all{true, true, true, true, true, true, true, true};
};

TEST(ConditionScales, LaddersTakeTheFirstValueNotBelowTheQuantity) {
    struct Case {
        const std::vector<int>* ladder;
        int fallback, quantity, scale;
    };
    // A quantity equal to a step keeps that step (800 gives 800), one above it takes the next (41
    // gives 100), and one beyond the last step takes the fallback (20001 gives 20000).
    const Case cases[] = {{&kBuildingBarLadder, 20000, 0, 40},        {&kBuildingBarLadder, 20000, 41, 100},
                          {&kBuildingBarLadder, 20000, 20001, 20000}, {&kUnitBarLadder, 10000, 1, 40},
                          {&kUnitBarLadder, 10000, 1001, 10000},      {&kTurnLadder, 1000, 1000, 1000},
                          {&kIncomeLadder, 100000, 8001, 10000},      {&kMachineLadder, 20000, 800, 800}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleFromLadder(*c.ladder, c.fallback, c.quantity), c.scale) << c.quantity;
}

TEST_F(ConditionInfoTest, BuildingCountsSkipOwnersOutsideTheCountries) {
    EXPECT_EQ(MapBuildingGroupTotals(G()), (std::array<int, 5>{0, 0, 0, 0, 0}));
    G().TerrainAt(1, 1).terrain = static_cast<uint8_t>(cityLand);
    G().TerrainAt(2, 2).terrain = static_cast<uint8_t>(cityLand);
    G().TerrainAt(3, 3).terrain = static_cast<uint8_t>(cityLand);
    // The owner byte is the country number plus one, so 1 is country 0 and 42 would index far
    // outside the eight countries. All three buildings count for the map, but only the first for a
    // holder.
    world.Building(1, 1, 1);
    world.Building(2, 2, 0);   // neutral
    world.Building(3, 3, 42);  // a bad owner byte from a file
    EXPECT_EQ(MapBuildingGroupTotals(G())[4], 3);
    const auto held = HeldBuildingGroups(G());
    EXPECT_EQ(held[0][4], 1);
    int others = 0;
    for (int i = 1; i < 8; ++i)
        for (int g = 0; g < 5; ++g) others += held[i][g];
    EXPECT_EQ(others, 0);
}

TEST_F(ConditionInfoTest, UnitsCountEnemiesOnlyAsTheViewerSeesThem) {
    world.Troop(0, 0, tank, 0, 0);
    world.Troop(1, 0, tank, 3, 3);
    // Viewer 8 is none of the countries 0 to 7, so even country 0's own unit goes uncounted.
    G().TurnState().viewer = 8;
    const auto none = CountedUnitGroups(G());
    EXPECT_EQ(none[0], (std::array<int, 6>{}));
    G().TurnState().viewer = 0;
    auto counts = CountedUnitGroups(G());
    int own = 0, enemy = 0;
    for (int g = 0; g < 6; ++g) {
        own += counts[0][g];
        enemy += counts[1][g];
    }
    EXPECT_EQ(own, 1);
    // The expected count comes from the game's own sight check, so the test does not depend on
    // sight ranges.
    EXPECT_EQ(enemy, G().IsTroopSeenBy(0, 1, 0) ? 1 : 0);
    // Bit n of the alliance mask stands for country n.
    G().GetCountry(0).alliance = 1 << 1;  // an ally's units all count
    counts = CountedUnitGroups(G());
    enemy = 0;
    for (int g = 0; g < 6; ++g) enemy += counts[1][g];
    EXPECT_EQ(enemy, 1);
}

TEST_F(ConditionInfoTest, HistoryLinesSeedAverageAndClamp) {
    Record({0}, 0, kHistIncome);
    EXPECT_TRUE(HistoryLineSegments(G(), kHistIncome, 40, 100, all).empty());  // one record seeds only
    // Without clearing, the record pushed above would stay the oldest one and seed the next line.
    G().ClearHistory();
    // Turn scale 1000: records 1-4 fall into column 0, record 5 opens column 1 with their average.
    Record({0, 10, 20, 30, 40, 50}, 0, kHistKills);
    auto s = HistoryLineSegments(G(), kHistKills, 1000, 100, all);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].country, 0);
    EXPECT_EQ(s[0].x1, 0);
    EXPECT_EQ(s[0].h1, 0);
    EXPECT_EQ(s[0].x2, 1);
    // The first record only seeds the line. The other five average (10 + 20 + 30 + 40 + 50) / 5 =
    // 30, which on a scale of 100 is 60 of the chart's 200 pixels.
    EXPECT_EQ(s[0].h2, (150 / 5) * 200 / 100);
    G().ClearHistory();
    // Turn scale 40: every record a column 5 pixels on; values above the scale reach the top.
    Record({0, 0, 500}, 2, kHistLosses);
    s = HistoryLineSegments(G(), kHistLosses, 40, 100, all);
    ASSERT_EQ(s.size(), 1u);  // the flat start at 0 is not drawn
    EXPECT_EQ(s[0].x1, 5);
    EXPECT_EQ(s[0].x2, 10);
    // 500 on a scale of 100 would be 1000 pixels high; it is cut to 200.
    EXPECT_EQ(s[0].h2, 200);
    std::array<bool, 8> hidden = all;
    hidden[2] = false;
    EXPECT_TRUE(HistoryLineSegments(G(), kHistLosses, 40, 100, hidden).empty());
}

TEST_F(ConditionInfoTest, PageButtonsSwitchAndThePageIsKept) {
    class Services : public BRPCMainServices {
    public:
        explicit Services(HWND h) : h_(h) {}
        HWND MainWindowHandle() override { return h_; }
        HWND h_;
    } services(main->GetHandle());
    // The page is a static member shared by all windows of this class, so it is set before the
    // test and put back to 0 at its end for whatever runs next.
    BRPCConditionInfoWindow::selectedPage = 0;
    auto* window = new BRPCConditionInfoWindow(&*main, G(), services);
    HWND h = window->GetHandle();
    ASSERT_TRUE(IsWindow(h));
    RECT cr{};
    GetClientRect(h, &cr);
    EXPECT_EQ(cr.right, 254);
    EXPECT_EQ(cr.bottom, 258);
    SendMessageA(h, WM_COMMAND, 1002, 0);
    EXPECT_EQ(BRPCConditionInfoWindow::selectedPage, 2);
    SendMessageA(h, BRPCInfoMsg::ListRefresh, 0, 0);
    SendMessageA(h, WM_CLOSE, 0, 0);
    // Closing only notifies the main window, which is why the test destroys the window itself
    // afterwards.
    EXPECT_TRUE(WaitFor([&] { return main->Saw(BRPCInfoMsg::MainCloseConditionInfo); }));
    DestroyWindow(h);
    // A second window that starts on page 2 shows that the page outlives the window in which it
    // was chosen.
    window = new BRPCConditionInfoWindow(&*main, G(), services);
    EXPECT_EQ(BRPCConditionInfoWindow::selectedPage, 2);
    DestroyWindow(window->GetHandle());
    BRPCConditionInfoWindow::selectedPage = 0;
}

}  // namespace
