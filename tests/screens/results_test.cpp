// The results report: the graph axes and averaged lines, the page machine with its buttons and
// timers, the campaign roster's order and scrolling, and the staff roll.
#include <cstring>
#include <string>
#include <vector>

#include "screens/results_dialog.h"
#include "screens/results_graph.h"
#include "screens/title.h"
#include "tests/windows/windows_fixture.h"

namespace wintest {
namespace {

// ---- Axes and lines --------------------------------------------------------------------------

TEST(ResultAxes, TurnAxisPicksTheFirstMaximumNotBelowTheTurn) {
    struct Case {
        int turn, maximum, tick, label;
    };
    // The pairs lie on both sides of each limit: 50 still fits the first row and 51 takes the
    // next. Above 1000 there is no larger row, so turn 5000 stays on the 1000-turn axis.
    for (const Case& c : std::vector<Case>{{0, 50, 1, 10},
                                           {50, 50, 1, 10},
                                           {51, 100, 1, 10},
                                           {101, 250, 5, 50},
                                           {250, 250, 5, 50},
                                           {251, 500, 10, 50},
                                           {999, 1000, 10, 50},
                                           {1000, 1000, 10, 50},
                                           {5000, 1000, 10, 50}}) {
        const BRPCAxisSteps s = TurnAxisFor(c.turn);
        EXPECT_EQ(s.maximum, c.maximum) << c.turn;
        EXPECT_EQ(s.tick, c.tick) << c.turn;
        EXPECT_EQ(s.label, c.label) << c.turn;
    }
}

// The largest value picks the first row that can hold it: 800 fits its row exactly, 801 moves on
// to 2000. Past the last row the axis stays at 1000000, and larger values run out of the graph.
TEST(ResultAxes, ValueAxisRowsAtTheirBoundaries) {
    struct Case {
        int64_t largest;
        int maximum, tick, label;
    };
    for (const Case& c : std::vector<Case>{{0, 50, 1, 10},
                                           {50, 50, 1, 10},
                                           {51, 100, 1, 10},
                                           {800, 800, 10, 50},
                                           {801, 2000, 20, 100},
                                           {4001, 5000, 50, 200},
                                           {1000000, 1000000, 10000, 100000},
                                           {1000001, 1000000, 10000, 100000}}) {
        const BRPCAxisSteps s = ValueAxisFor(c.largest);
        EXPECT_EQ(s.maximum, c.maximum) << c.largest;
        EXPECT_EQ(s.tick, c.tick) << c.largest;
        EXPECT_EQ(s.label, c.label) << c.largest;
    }
    // Every row's ticks fit a whole number of pixels.
    for (const BRPCAxisSteps& r : ValueAxisTable()) EXPECT_GT(r.tick * 400 / r.maximum, 0) << r.maximum;
}

// byTurn is indexed by turn and then by country. Records start zeroed, so countries missing from a
// row, and the other kinds of value, are 0.
std::vector<BRPCHistory> History(const std::vector<std::vector<int>>& byTurn, int kind) {
    std::vector<BRPCHistory> h;
    for (const auto& turn : byTurn) {
        BRPCHistory r{};
        for (size_t c = 0; c < turn.size(); ++c) r.values[c][kind] = turn[c];
        h.push_back(r);
    }
    return h;
}

TEST(ResultGraph, OneTurnDrawsNothingAndEachLaterTurnOneSegmentPerCountry) {
    // A segment joins two records, so a single one gives none even with all eight countries
    // switched on by 0xFF.
    EXPECT_TRUE(BuildGraphSegments(History({{5, 7}}, kHistIncome), kHistIncome, 0xFF, 50, 50).empty());
    // The mask 0x03 shows countries 0 and 1; the two 50s are the turn and value maxima. On 500 by
    // 400 pixels a turn is 10 wide and a unit 8 high, so 10 lies at y = 400 - 80 = 320, 20 at 240
    // and 0 on the base line at 400.
    const auto segments =
        BuildGraphSegments(History({{10, 0}, {20, 0}, {0, 0}}, kHistIncome), kHistIncome, 0x03, 50, 50);
    // Country 1 is 0 on both sides of both segments: nothing; country 0 climbs and falls.
    EXPECT_EQ(segments, (std::vector<BRPCGraphSegment>{{0, 0, 320, 10, 240}, {0, 10, 240, 20, 400}}));
}

TEST(ResultGraph, SwitchedOffCountriesAndValuesAboveTheMaximum) {
    // Country 1 is 0 in the first record only. One end above zero is enough for a segment, so the
    // full mask gives three.
    const auto h = History({{5000, 0, 2000000}, {5000, 3000, 2000000}}, kHistForce);
    const auto off = BuildGraphSegments(h, kHistForce, 0x01, 50, 1000000);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].country, 0);
    const auto all = BuildGraphSegments(h, kHistForce, 0x07, 50, 1000000);
    ASSERT_EQ(all.size(), 3u);
    // 2000000 on an axis of 1000000 is 800 pixels high, so y is -400. The value is not cut off at
    // the maximum; clipping is left to the drawing.
    EXPECT_EQ(all[2].y0, 400 - 800);  // twice the maximum leaves through the top
}

TEST(ResultGraph, TurnsSharingAPixelAreAveragedOverTheLongestHistory) {
    // 1001 records (turns 0-1000) on the 1000-turn axis: x = t / 2, so turns 2k - 1 and 2k meet.
    std::vector<std::vector<int>> turns;
    // Even turns hold 300 and odd turns 100, so each pair sharing a pixel has the mean 200.
    for (int t = 0; t <= 1000; ++t) turns.push_back({t % 2 ? 100 : 300});
    // With a value maximum of 400 on 400 pixels a value is its own height: turn 0 lies at y = 400
    // - 300 = 100 and each mean at 200. The 1001 records fall on x 0 to 500, which makes 500
    // segments.
    const auto s = BuildGraphSegments(History(turns, kHistUnits), kHistUnits, 0x01, 1000, 400);
    ASSERT_EQ(s.size(), 500u);
    // Turn 1 shares x 0 with turn 0 (whose point is drawn as it is): it joins turn 2 at x 1.
    EXPECT_EQ(s[0], (BRPCGraphSegment{0, 0, 100, 1, 200}));
    for (size_t i = 1; i < s.size(); ++i) {
        EXPECT_EQ(s[i].x1, static_cast<int>(i) + 1);
        EXPECT_EQ(s[i].y1, 200) << i;  // the mean of 100 and 300
    }
    // Large values stay exact: 64-bit heights.
    EXPECT_EQ(GraphHeight(1000000, 1000000), 400);
    // 2147483647 x 400 / 1000000 is 858993 after truncation. The product is far beyond 32 bits, so
    // the multiplication has to be done wider.
    EXPECT_EQ(GraphHeight(2147483647, 1000000), 858993);
}

// Page 8 is the roster and is stepped over in both directions when there is none. Past either end
// the result is -1, which is also what stops the two loops here.
TEST(ResultPages, NextAndPreviousWithAndWithoutRoster) {
    std::vector<int> forward, back;
    for (int p = 0; p >= 0; p = NextResultPage(p, false)) forward.push_back(p);
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    for (int p = 9; p >= 0; p = PreviousResultPage(p, false)) back.push_back(p);
    EXPECT_EQ(back, (std::vector<int>{9, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(NextResultPage(7, true), 8);
    EXPECT_EQ(NextResultPage(8, true), 9);
    EXPECT_EQ(PreviousResultPage(9, true), 8);
    EXPECT_EQ(NextResultPage(9, true), -1);
    EXPECT_EQ(PreviousResultPage(0, true), -1);
}

TEST(ResultStaffRoll, ScrollPositionsInTheThreeStretches) {
    struct Case {
        int n;
        BRPCStaffRollDraw draw;
    };
    // A draw holds the strip's first row, height and y, then the closing part's height and y. Two
    // rows a step rise through a window 520 high: step 1 shows 2 rows at 518, step 260 fills it.
    // The strip is 2160 long, so at 1200 it begins at 2 x 1200 - 520 = 1880 with 280 rows left,
    // and the closing part follows at y 280. That part grows to 80 rows and stops at y 200 while
    // the strip runs out at 1340.
    for (const Case& c : std::vector<Case>{{1, {0, 2, 518, 0, 0}},
                                           {259, {0, 518, 2, 0, 0}},
                                           {260, {0, 520, 0, 0, 0}},
                                           {1080, {1640, 520, 0, 0, 0}},
                                           {1081, {1642, 518, 0, 2, 518}},
                                           {1200, {1880, 280, 0, 80, 280}},
                                           {1300, {2080, 80, 0, 80, 200}},
                                           {1340, {2160, 0, 0, 80, 200}}}) {
        EXPECT_EQ(StaffRollDraw(c.n), c.draw) << c.n;
    }
}

// White over white at step 8 shows the difference. The report adds 255 x 8 / 16 = 127 twice and
// gets 254, while the title adds first and shifts 4080 by 4 to get 255.
TEST(ResultStaffRoll, CrossFadeTruncatesEachTermUnlikeTheTitle) {
    // The report: a(16 - s)/16 + b s/16, each term truncated; the title: (b l + a(16 - l)) >> 4.
    EXPECT_EQ(ResultFadeChannel(255, 255, 8), 254u);
    // At the ends one term is zero and the other exact, so the fade starts and finishes without a
    // rounding loss.
    EXPECT_EQ(ResultFadeChannel(0, 255, 16), 255u);
    EXPECT_EQ(ResultFadeChannel(255, 0, 0), 255u);
    const BRPCPixelFormat f{32, 0xFF0000, 0xFF00, 0xFF};
    uint32_t a = 0x00FFFFFF, b = 0x00FFFFFF, d = 0;
    ASSERT_TRUE(CrossFadePixels(f, reinterpret_cast<uint8_t*>(&d), 4, reinterpret_cast<const uint8_t*>(&a), 4,
                                reinterpret_cast<const uint8_t*>(&b), 4, 1, 1, 8, false));
    EXPECT_EQ(d & 0xFF, 255u);
}

// ---- The dialog ------------------------------------------------------------------------------

class MusicServices : public FakeMainServices {
public:
    // The sign keeps the loop flag: a looped track is recorded as its number, one played once as
    // the negative number. The positive numbers expected below therefore also demand looping.
    void RequestBgm(int track, bool loop) override { music.push_back(loop ? track : -track); }
    void StopBgm() override { ++stops; }
    std::vector<int> music;
    int stops = 0;
};

// A global because CountSleep is a plain function without access to the fixture; SetUp resets it
// for each test.
int g_sleeps = 0;
// Counts without waiting or moving the test clock, so the music fade takes no time in the timer
// calculations.
void CountSleep(uint64_t) { ++g_sleeps; }

class ResultTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        world.G().SetDataFolder(BRK_PROGRAM_DIR);
        music.main = owner->GetHandle();
        g_sleeps = 0;
        // Turns 0 to 3: country 0 grows from 3 to 6 buildings and country 1 stays at 2. Four
        // records are enough for the graph pages to have lines.
        for (int t = 0; t <= 3; ++t) {
            BRPCHistory h{};
            h.values[0][kHistBuildings] = 3 + t;
            h.values[1][kHistBuildings] = 2;
            world.G().PushHistoryRecord(h);
        }
        world.G().TurnState().turn = 3;
    }
    // Runs the report with the steps; each step sees the dialog's window.
    int Run(BRPCResultDialog& d, std::vector<std::function<void(HWND)>> list) {
        // Each step is copied into its wrapper, and the handle is asked for only when the step
        // runs: the window does not exist until Create().
        std::vector<std::function<void()>> wrapped;
        for (auto& step : list) wrapped.push_back([&d, step] { step(d.GetHandle()); });
        Script(std::move(wrapped));
        d.Create();
        return d.GetResult();
    }
    static void Press(HWND h, int id) { SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // False for a control that does not exist as well as for a hidden one. IsWindowVisible also
    // looks at the parents, so the dialog itself must be showing.
    static bool Shown(HWND h, int id) { return IsWindowVisible(GetDlgItem(h, id)) != FALSE; }
    ProductionWorld world;
    MusicServices music;
};

TEST_F(ResultTest, PagesButtonsAndTimersFromTheSummaryToTheEnd) {
    world.G().GetCountry(1).result = 100;  // the computer's country lost; the human's plays on
    BRPCResultDialog d(owner.get(), world.G(), music);
    d.SetSleep(CountSleep);
    std::vector<std::string> seen;
    auto look = [&](HWND h) {
        // One string per page: the page number, P if 1002 is enabled, N, L and T if 1001, 1003 and
        // 1004 are visible, then the numbers of the running timers 1 and 2. "9PL2" is the end page
        // with timer 2 running and neither next button nor toggle.
        seen.push_back(std::to_string(d.Page()) + (Enabled(h, 1002) ? "P" : "") +
                       (Shown(h, 1001) ? "N" : "") + (Shown(h, 1003) ? "L" : "") +
                       (Shown(h, 1004) ? "T" : "") + (d.IsTimerRunning(1) ? "1" : "") +
                       (d.IsTimerRunning(2) ? "2" : ""));
    };
    std::vector<std::function<void(HWND)>> steps;
    steps.push_back([&](HWND h) {
        look(h);
        Press(h, 1001);
    });
    // The first step leaves page 0, so these seven see pages 1 to 7, and the last press goes on to
    // page 9.
    for (int i = 0; i < 7; ++i)
        steps.push_back([&](HWND h) {
            look(h);
            Press(h, 1001);
        });
    steps.push_back([&](HWND h) {
        look(h);
        Press(h, 1002);  // back from the end page to page 7: no roster
    });
    steps.push_back([&](HWND h) {
        look(h);
        Press(h, 1001);
    });
    // 1003 on the end page closes the report with result 1, in contrast to the 0 of a right click.
    steps.push_back([&](HWND h) { Press(h, 1003); });
    EXPECT_EQ(Run(d, steps), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"0N", "1PNT1", "2PNT1", "3PNT1", "4PNT1", "5PNT1", "6PNT1",
                                              "7PNT1", "9PL2", "7PNT1"}));
    EXPECT_FALSE(d.IsDefeat());
    // Track 9 is asked for once although the end page is reached twice: the report went back
    // before the staff roll had replaced the music.
    EXPECT_EQ(music.music, (std::vector<int>{9}));
    EXPECT_EQ(music.stops, 1);
    EXPECT_TRUE(boxes.empty());
}

// The reveal timer adds five columns every 50 ms, so ten ticks give 50. The toggle must not
// restart the reveal.
TEST_F(ResultTest, TheGraphRevealsFiveColumnsATickAndAToggleKeepsTheWidth) {
    BRPCResultDialog d(owner.get(), world.G(), music);
    int afterTen = -1, afterToggle = -1;
    uint8_t shownAfter = 0;
    bool stopped = false;
    Run(d, {[&](HWND h) { Press(h, 1001); },
            [&](HWND) {
                // One tick of clock, then the messages: each pass lets the timer fire once.
                for (int i = 0; i < 10; ++i) {
                    test::AdvanceTime(50);
                    test::PumpUntilIdle();
                }
                afterTen = d.RevealWidth();
            },
            [&](HWND h) {
                Press(h, 1005);  // country 1 off
                afterToggle = d.RevealWidth();
                shownAfter = d.ShownCountries();
                // Together with the first ten these make 110 ticks, enough for 550 columns. The
                // width must stop at 500 and the timer with it.
                for (int i = 0; i < 100; ++i) {
                    test::AdvanceTime(50);
                    test::PumpUntilIdle();
                }
                stopped = !d.IsTimerRunning(1);
            },
            [&](HWND h) { SendMessageA(h, WM_RBUTTONDOWN, 0, 0); }});
    EXPECT_EQ(afterTen, 50);
    EXPECT_EQ(afterToggle, 50);
    // Both countries of the game start switched on, 0x03, and the press clears the bit of country
    // 1.
    EXPECT_EQ(shownAfter, 0x01);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(d.RevealWidth(), 500);
    EXPECT_EQ(d.GetResult(), 0);  // a right click closes with 0
}

// The toggle of country c has id 1004 + c. Only countries 0 and 1 take part here, so 1006 is never
// created and the mask of shown countries starts as 0x03.
TEST_F(ResultTest, CountriesOutsideTheGameHaveNoToggle) {
    BRPCResultDialog d(owner.get(), world.G(), music);
    bool t0 = false, t1 = false, t2 = true;
    RECT r0{}, r1{};
    Run(d, {[&](HWND h) {
            Press(h, 1001);
            t0 = GetDlgItem(h, 1004) != nullptr;
            t1 = GetDlgItem(h, 1005) != nullptr;
            t2 = GetDlgItem(h, 1006) != nullptr;
            GetWindowRect(GetDlgItem(h, 1004), &r0);
            GetWindowRect(GetDlgItem(h, 1005), &r1);
            SendMessageA(h, WM_CLOSE, 0, 0);
        }});
    EXPECT_TRUE(t0);
    EXPECT_TRUE(t1);
    EXPECT_FALSE(t2);
    // Toggles stand side by side at a pitch of 18 pixels.
    EXPECT_EQ(r1.left - r0.left, 18);
    EXPECT_EQ(d.ShownCountries(), 0x03);
}

TEST_F(ResultTest, StaffRollAfterAFinalVictoryFadesTheMusicAndBackBringsTheVictoryTrack) {
    world.G().GetCountry(1).result = 100;
    world.G().Settings().playBgm = true;
    // Volume 0 is where the fade starts, so this setting determines the number of sleeps counted
    // below.
    world.G().Settings().waveVolume = 0;
    BRPCResultDialog d(owner.get(), world.G(), music);
    d.SetSleep(CountSleep);
    // Steps of 10 ms divide the 50 and 80 ms timer periods, so ticks fall due at their exact time
    // and the counters below can be predicted.
    auto advance = [](int ms) {
        for (int t = 0; t < ms; t += 10) {
            test::AdvanceTime(10);
            test::PumpUntilIdle();
        }
    };
    int phaseBefore = -1, counterAfterWait = -1, sleepsAfterFirst = -1;
    bool replaced = false;
    int counterAfterFade = -1, phaseAfterFade = -1, phaseAtEnd = -1;
    std::vector<std::function<void(HWND)>> steps;
    // Seven presses reach page 7 and the eighth the end page, since this game has no roster.
    for (int i = 0; i < 8; ++i) steps.push_back([](HWND h) { Press(h, 1001); });
    steps.push_back([&](HWND) {
        phaseBefore = d.StaffPhase();
        // Stops 10 ms before the 5000 ms wait is over; the 20 ms that follow carry the clock
        // across it.
        advance(4990);
        counterAfterWait = d.StaffCounter();  // still waiting
        advance(20);
        sleepsAfterFirst = g_sleeps;
        replaced = d.MusicReplaced();
        // The tick that ends the wait already counts as the first, and fifteen periods of 80 ms
        // bring the counter to 16. The extra 40 ms put the check between two ticks and not on the
        // edge of one.
        advance(15 * 80 + 40);
        counterAfterFade = d.StaffCounter();
        advance(80);
        phaseAfterFade = d.StaffPhase();
        // 1340 scroll steps of 50 ms, with two periods to spare, bring the roll to its final
        // phase.
        advance(1340 * 50 + 100);
        phaseAtEnd = d.StaffPhase();
    });
    // Leaving the end page after the music was replaced asks for track 9 again, the third entry in
    // the list below.
    steps.push_back([](HWND h) { Press(h, 1002); });
    steps.push_back([](HWND h) { Press(h, 1001); });  // back on the end page: armed again
    steps.push_back([&](HWND h) {
        // Coming back must start from the beginning, with phase and counter at 0 and the timer
        // running, although the roll had already finished.
        EXPECT_EQ(d.StaffPhase(), 0);
        EXPECT_EQ(d.StaffCounter(), 0);
        EXPECT_TRUE(d.IsTimerRunning(2));
        SendMessageA(h, WM_CLOSE, 0, 0);
    });
    Run(d, steps);
    EXPECT_EQ(phaseBefore, 0);
    EXPECT_EQ(counterAfterWait, 0);
    // 0, -100 and so on to -4000 are 41 volumes, with one sleep for each.
    EXPECT_EQ(sleepsAfterFirst, 41);  // from volume 0 down to -4000 in steps of 100
    EXPECT_TRUE(replaced);
    EXPECT_EQ(counterAfterFade, 16);
    EXPECT_EQ(phaseAfterFade, 1);
    EXPECT_EQ(phaseAtEnd, 2);
    EXPECT_EQ(music.music, (std::vector<int>{9, 12, 9}));
}

TEST_F(ResultTest, ADefeatShowsTheEndPageWithoutStaffRollAndWithoutMusicFadeWhenOff) {
    world.G().GetCountry(0).result = 100;  // the human's country lost
    BRPCResultDialog d(owner.get(), world.G(), music);
    bool armed = true;
    Run(d, {[&](HWND h) {
            // The presses run inside one step: each SendMessageA has finished its page change
            // before the next begins.
            for (int i = 0; i < 8; ++i) Press(h, 1001);
            armed = d.IsTimerRunning(2);
            SendMessageA(h, WM_CLOSE, 0, 0);
        }});
    EXPECT_TRUE(d.IsDefeat());
    // Timer 2 drives the staff roll, so on the end page of a defeat it must not run. The music is
    // track 10 instead of 9.
    EXPECT_FALSE(armed);
    EXPECT_EQ(music.music, (std::vector<int>{10}));
}

// ---- Campaign roster -------------------------------------------------------------------------

class RosterTest : public ResultTest {
protected:
    // A roster needs a campaign, its last scenario and a victory; country 1's result and the
    // campaign state supply them. Tests must place their troops before they construct the dialog,
    // because the constructor gathers the roster.
    void SetUp() override {
        ResultTest::SetUp();
        world.G().GetCountry(1).result = 100;
        world.G().SetCampaign(1, 1);
        world.G().CampaignState().player = 0;
    }
    BRPCTroop& Troop(int slot, int weapon, int experience) {
        // Slots 0 to 11 each get a field of their own on a 4 by 3 block: slot 5 stands at 1, 1.
        // From slot 12 on the positions would repeat.
        BRPCTroop& t = world.Troop(0, slot, weapon, slot % 4, slot / 4 % 3);
        t.experience = static_cast<uint16_t>(experience);
        return t;
    }
};

// The keys apply in this order: layer, header before troops, rank from high to low, weapon type
// from low to high. RosterHeader takes layer and row, RosterTroop country and slot.
TEST_F(RosterTest, CompareOrdersByLayerRankAndWeaponTypeWithHeadersAbove) {
    Troop(0, kTank, 0);     // ground, type 3, rank E
    Troop(1, kScout, 0);    // ground, type 0, rank E
    Troop(2, kTank, 2500);  // ground, rank ★
    Troop(3, kFighter, 0);  // high air
    const BRPCGame& g = world.G();
    struct Case {
        uint32_t a, b;
        bool before;
    };
    // Some pairs appear in both directions, and just one direction may be true, as sorting with
    // this comparison requires.
    for (const Case& c :
         std::vector<Case>{{RosterTroop(0, 3), RosterTroop(0, 0), true},  // lower layer first
                           {RosterTroop(0, 2), RosterTroop(0, 0), true},  // higher rank first
                           {RosterTroop(0, 1), RosterTroop(0, 0), true},  // lower weapon type first
                           {RosterTroop(0, 0), RosterTroop(0, 1), false},
                           {RosterHeader(2, 0), RosterTroop(0, 0), true},   // a header above its layer
                           {RosterHeader(2, 0), RosterTroop(0, 3), false},  // and below a lower layer
                           {RosterTroop(0, 0), RosterHeader(2, 3), false},
                           {RosterTroop(0, 3), RosterHeader(2, 3), true},
                           {RosterHeader(0, 3), RosterHeader(2, 0), true},
                           {RosterHeader(2, 1), RosterHeader(2, 0), false}}) {
        EXPECT_EQ(CompareRosterEntries(g, c.a, c.b), c.before) << std::hex << c.a << " " << c.b;
    }
}

TEST_F(RosterTest, TheRosterGroupsTroopsUnderTheirLayersHeadersAndScrollsRound) {
    Troop(0, kTank, 0);
    Troop(1, kFighter, 600);
    Troop(2, kScout, 0);
    world.G().GetTroop(0, 3)->pending = 1;  // arriving later: still on the roster
    world.G().GetTroop(0, 3)->weapon = kScout;
    world.G().GetTroop(0, 3)->experience = 200;  // rank D: before the other ground troops
    // Troops are looked for up to this count, so 5 covers slot 3, which was filled by hand, and
    // the empty slot 4, which must not show up.
    world.G().Troops().List(0).count = 5;        // slot 4 stays empty
    BRPCResultDialog d(owner.get(), world.G(), music);
    // Each layer with troops opens with four header rows; layer 1 has no troops and so no header.
    // On the ground rank D puts slot 3 first. Slots 2 and 0 share rank E, so the scout, type 0,
    // comes before the tank, type 3.
    const std::vector<uint32_t> expected = {RosterHeader(0, 0), RosterHeader(0, 1), RosterHeader(0, 2),
                                            RosterHeader(0, 3), RosterTroop(0, 1),  RosterHeader(2, 0),
                                            RosterHeader(2, 1), RosterHeader(2, 2), RosterHeader(2, 3),
                                            RosterTroop(0, 3),  RosterTroop(0, 2),  RosterTroop(0, 0)};
    EXPECT_EQ(d.Roster(), expected);
    // -1 is a real result here, so the wrap values start at 0; otherwise a step that never ran
    // would look like a finished wrap.
    int page = -1, wrapPosition = 0, wrapCursor = 0;
    Run(d, {[&](HWND h) {
                for (int i = 0; i < 8; ++i) Press(h, 1001);
                page = d.Page();
                EXPECT_TRUE(d.IsTimerRunning(3));
            },
            [&](HWND) {
                // Length 12 x 20 + 400 = 640: a block at 400, the wrap at 640.
                for (int i = 0; i < 640; ++i) {
                    test::AdvanceTime(50);
                    test::PumpUntilIdle();
                    if (i == 400) {
                        EXPECT_EQ(d.RosterCursor(), 20);
                    }
                }
                // The 640 ticks just complete one round, after which position and cursor are both
                // back at -1.
                wrapPosition = d.RosterPosition();
                wrapCursor = d.RosterCursor();
            },
            [&](HWND h) {
                Press(h, 1001);
                // Leaving the roster page must stop its scroll timer.
                EXPECT_FALSE(d.IsTimerRunning(3));
                EXPECT_EQ(d.Page(), 9);
                SendMessageA(h, WM_CLOSE, 0, 0);
            }});
    EXPECT_EQ(page, 8);
    EXPECT_EQ(wrapPosition, -1);
    EXPECT_EQ(wrapCursor, -1);
}

TEST_F(RosterTest, NoRosterWithoutTroopsOrWhenAnotherScenarioFollows) {
    // No dialog is opened here: the roster is ready after construction. The first has a won
    // campaign but no troops, the second a troop but no campaign, so each lack alone leaves the
    // roster empty.
    BRPCResultDialog none(owner.get(), world.G(), music);
    EXPECT_TRUE(none.Roster().empty());
    Troop(0, kTank, 0);
    world.G().SetCampaign(0, 0);
    BRPCResultDialog notCampaign(owner.get(), world.G(), music);
    EXPECT_TRUE(notCampaign.Roster().empty());
}

}  // namespace
}  // namespace wintest
