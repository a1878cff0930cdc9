/*
 * Checks the notices that animate a gauge (building damage and repair, occupation, pillbox damage)
 * and the game end notice. A gauge goes from the before state to the after state in steps of 40
 * ms, then waits and closes itself with 1, or with 0 when told to close. The Run helper drives it
 * on the manual clock, and each test then reads the step count, width, colour and picture row from
 * the finished object. The game end notice also changes the shared wave volume while it is up and
 * has to put it back.
 */
#include <memory>

#include "framework/sound.h"
#include "tests/windows/popup_fixture.h"
#include "windows/gaugenotice.h"
#include "windows/main_services.h"

namespace popuptest {
namespace {

class GaugeNoticeTest : public PopupTest {
protected:
    // A city terrain of number 17 (row 2) with a full durability of full; the master lists are read again.
    int AddCity(int full) {
        BRPCLand city = fixture::Land("city", 11);
        city.number = 17;
        city.durability = static_cast<uint8_t>(full);
        const int index = world.AddLand(city);
        world.Commit();
        return index;
    }
    // Builds a building record with all other fields zero. A negative terrain stands for the
    // fixture's own city; the values are cut to a byte, so they must stay within 0 to 255.
    BRPCBuilding City(int durability, int occupation, int owner, int terrain = -1) {
        BRPCBuilding b{};
        b.terrain = static_cast<uint8_t>(terrain < 0 ? cityLand : terrain);
        b.owner = static_cast<uint8_t>(owner);
        b.durability = static_cast<uint8_t>(durability);
        b.occupation = static_cast<uint8_t>(occupation);
        return b;
    }
    // Runs a gauge to its end on the manual clock, one 40 ms step an idle; clicks, when given,
    // are posted at those idle counts. Answers the result.
    int Run(BRPCGaugeNotice& notice, std::vector<int> clicksAt = {}) {
        int idles = 0;
        return RunModal(notice, [&](HWND h) {
            for (int at : clicksAt)
                if (at == idles) PostMessageA(h, WM_LBUTTONDOWN, 0, 0);
            // The longest gauge tested takes 100 steps, so 1000 idles is far beyond a regular end.
            if (++idles > 1000) {  // a gauge that never ends: close it, so the case fails
                PostMessageA(h, WM_CLOSE, 0, 0);
                return false;
            }
            // Once the gauge is closing, one jump of 3000 ms covers the final wait. Before that
            // the clock moves a single step.
            test::AdvanceTime(notice.IsClosing() ? 3000 : 40);
            return true;
        });
    }
};

TEST_F(GaugeNoticeTest, BackgroundRowOfTheTerrainNumber) {
    // Numbers 15 to 35 give the number less 15, as in 17 to row 2 and 35 to row 20. Those outside
    // that range fall back to row 3.
    const int cases[][2] = {{14, 3}, {15, 0}, {17, 2}, {31, 16}, {35, 20}, {36, 3}, {0, 3}, {255, 3}};
    for (const auto& c : cases) EXPECT_EQ(BRPCGaugeNotice::RowOfTerrain(c[0]), c[1]) << c[0];
}

TEST_F(GaugeNoticeTest, DamageAndRepairStepOnePercentAStepThenClose) {
    struct Case {
        const char* name;
        int full, before, after, repair;
        int steps;
    };
    const Case cases[] = {
        {"destroyed", 100, 100, 0, 0, 100},
        {"repaired", 100, 40, 70, 1, 30},
        {"unchanged", 100, 60, 60, 0, 0},
        // 200 and 199 of 255 are both 78 %: a still gauge that closes, never an endless one.
        {"same percent", 255, 200, 199, 0, 0},
        {"no full value", 0, 5, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int city = AddCity(c.full);
        // The after state is passed first and the before state second.
        BRPCBuildingDamageNotice notice(&*main, G(), City(c.after, 0, 2, city), City(c.before, 0, 2, city),
                                        c.repair);
        EXPECT_EQ(Run(notice), 1);
        // Steps are counted in percent of the full value: 40 to 70 of 100 takes 30. With a full
        // value of 0 there is nothing to divide by, and the gauge runs the whole 100 steps.
        EXPECT_EQ(notice.StepCount(), c.steps);
        EXPECT_EQ(notice.BarColour(), 2);
        EXPECT_EQ(notice.PictureRow(), 2);
        // The bar is 128 wide at 100 percent and rounds down: 70 percent gives 8960 / 100 = 89.
        EXPECT_EQ(notice.GaugeWidth(), notice.GaugeValue() * 128 / 100);
    }
}

TEST_F(GaugeNoticeTest, AClickFinishesTheGaugeAndASecondCloses) {
    BRPCBuildingDamageNotice notice(&*main, G(), City(0, 0, 1), City(100, 0, 1), 0);
    // Idles count from 0, so three steps of 40 ms have passed when the click of idle 3 is posted.
    // The click of the next idle closes the notice.
    EXPECT_EQ(Run(notice, {3, 4}), 1);
    EXPECT_EQ(notice.StepCount(), 3);  // three steps, then the jump to the end
    EXPECT_EQ(notice.GaugeValue(), 0);
}

TEST_F(GaugeNoticeTest, OccupationFallsByOneAStepOrStandsStillWithoutItsRule) {
    G().RulesInForce().SetRule(5, 1);
    {
        BRPCOccupationNotice notice(&*main, G(), City(100, 30, 2), City(100, 40, 2));
        EXPECT_EQ(Run(notice), 1);
        EXPECT_EQ(notice.StepCount(), 10);
        // Here the scale is the occupation before, 40, and not 100: 30 * 128 / 40 = 96.
        EXPECT_EQ(notice.GaugeWidth(), 30 * 128 / 40);
    }
    G().RulesInForce().SetRule(5, 0);
    {
        BRPCOccupationNotice notice(&*main, G(), City(100, 30, 2), City(100, 40, 2));
        EXPECT_EQ(Run(notice), 1);
        EXPECT_EQ(notice.StepCount(), 0);
        EXPECT_EQ(notice.GaugeWidth(), 128);
        // Without the rule the colour comes from the current country plus one, not from the
        // building's owner, and the bar stays full.
        EXPECT_EQ(notice.BarColour(), G().GetCurrentCountry() + 1);
    }
}

TEST_F(GaugeNoticeTest, TheCloseCommandAnswersZero) {
    // Both states are equal, so the gauge has nothing to step through; the 0 comes from the close
    // command.
    BRPCPillbox before{0, 0, 50, 0}, after{0, 0, 50, 0};
    BRPCPillboxDamageNotice notice(&*main, G(), after, before);
    EXPECT_EQ(notice.PictureRow(), 19);
    EXPECT_EQ(RunModal(notice,
                       [](HWND h) {
                           PostMessageA(h, WM_CLOSE, 0, 0);
                           return false;
                       }),
              0);
}

class GameEndNoticeTest : public PopupTest {};

TEST_F(GameEndNoticeTest, ReasonsFourToSevenShareOnePicture) {
    // Pictures lie 268 apart: reason 3 starts at 804, and from reason 4 on the offset stays at 4 *
    // 268 = 1072.
    const int cases[][2] = {{0, 0}, {1, 268}, {2, 536}, {3, 804}, {4, 1072}, {5, 1072}, {7, 1072}};
    for (const auto& c : cases) EXPECT_EQ(BRPCGameEndNotice::PictureY(c[0]), c[1]) << c[0];
}

TEST_F(GameEndNoticeTest, TheFanfareLowersTheMusicWhileItIsUpAndPutsItBack) {
    struct Services : BRPCMainServices {
        kwCSound* sound = nullptr;
        kwCSound* Sound() override { return sound; }
    } services;
    kwCSound sound(main->GetHandle());
    services.sound = &sound;
    struct Case {
        bool playSe;
        int volume, during, delay;
    };
    // The volume drops by 1000, from -2000 to -3000, but not below -10000: -9500 would otherwise
    // reach -10500. With sound effects off it is left alone and the notice closes after 5000 ms
    // instead of 12500.
    for (const Case& c : {Case{true, -2000, -3000, 12500}, Case{true, -9500, -10000, 12500},
                          Case{false, -2000, -2000, 5000}}) {
        SCOPED_TRACE(c.volume);
        G().Settings().playSe = c.playSe;
        G().Settings().waveVolume = c.volume;
        BRPCGameEndNotice notice(&*main, G(), &services, 0, 2);
        int seen = 0;
        uint64_t started = 0;
        const int result = RunModal(notice, [&](HWND) {
            if (!started) started = GetTickCount() + 1;
            // Read while the notice is still up, before the clock lets it close.
            seen = G().Settings().waveVolume;
            test::AdvanceTime(static_cast<uint64_t>(notice.CloseDelay()));
            return true;
        });
        EXPECT_EQ(result, 0);  // its own timer
        EXPECT_EQ(notice.CloseDelay(), c.delay);
        EXPECT_EQ(seen, c.during);
        EXPECT_EQ(G().Settings().waveVolume, c.volume);
        // A negative index means that sound 1 is no longer found once the notice has closed.
        EXPECT_LT(sound.FindIndex(1), 0);
    }
}

TEST_F(GameEndNoticeTest, AClickClosesWithOne) {
    G().Settings().playSe = false;
    // Runs without any services, with sound effects switched off beforehand.
    BRPCGameEndNotice notice(&*main, G(), nullptr, 1, 0);
    EXPECT_EQ(RunModal(notice,
                       [](HWND h) {
                           PostMessageA(h, WM_RBUTTONDOWN, 0, 0);
                           return false;
                       }),
              1);
}

}  // namespace
}  // namespace popuptest
