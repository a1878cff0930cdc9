// Pictures of the results report, the production type list and the editor for a person to look
// at, saved as BMP files into BRK_SCREENSHOT_DIR (default: the temp folder). Off by default:
//   test_screens --gtest_also_run_disabled_tests --gtest_filter='*ResultScreenshot*'
#include <cstdlib>
#include <filesystem>

#include "framework/bitmapbutton.h"
#include "screens/producttype_editor.h"
#include "screens/producttype_list.h"
#include "screens/results_dialog.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Each picture is taken in a step that runs while the dialog's Create() is busy, after Ticks has
// moved the test clock to the wanted moment. Nothing is compared, so a wrong picture does not fail
// the test.
class ResultScreenshotTest : public ScreenTest {
protected:
    std::string Out(const char* name) {
        const char* dir = std::getenv("BRK_SCREENSHOT_DIR");
        return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name)
            .string();
    }
    // Time moves in n short steps with the messages handled after each, so timers fire along the
    // way and not once after a single long jump.
    static void Ticks(int n, int ms) {
        for (int i = 0; i < n; ++i) {
            test::AdvanceTime(ms);
            test::PumpUntilIdle();
        }
    }
};

TEST_F(ResultScreenshotTest, DISABLED_ReportPagesAndProductTypes) {
    kwCButtonData data;
    // Button strips are loaded from the program's bmp folder. The setting outlives the dialogs, so
    // the test's last line puts the default back.
    data.stripPath = [](const char* file) { return ProgramDir() + "bmp/" + file; };
    SetButtonData(data);
    BRPCGame& g = MakeGame();
    ASSERT_TRUE(g.LoadScenarioFile(ProgramDir() + "map/duel.hxm"));
    g.SetDataFolder(temp.string() + "/");
    g.ClearHistory();
    for (int t = 0; t <= 60; ++t) {
        BRPCHistory h{};
        // The remainder gives each country its own saw-tooth: at turn 10 country 0 has 4 + 20 % 17
        // = 7 and country 1 has 4 + 30 % 17 + 1 = 18.
        for (int c = 0; c < 8; ++c) h.values[c][kHistBuildings] = 4 + (t * (c + 2)) % 17 + c;
        g.PushHistoryRecord(h);
    }
    // Matches the last of the 61 records, which stand for turns 0 to 60.
    g.TurnState().turn = 60;
    ShowWindow(owner->GetHandle(), SW_SHOW);
    test::SetSleepAdvancesClock(true);  // the staff roll's music fade sleeps on the clock
    BRPCResultDialog report(owner.get(), g, services);
    Script({[&] { test::SaveBmp(test::Compose(), Out("brk_result0.bmp")); },
            [&] {
                SendMessageA(report.GetHandle(), WM_COMMAND, 1001, 0);
                // 100 ticks of 50 ms at five columns each uncover the graph's full width of 500.
                Ticks(100, 50);
                test::SaveBmp(test::Compose(), Out("brk_result1.bmp"));
            },
            [&] {
                // From page 1 seven presses lead over pages 2 to 7 to the end page 9; there is no
                // roster page yet.
                for (int i = 0; i < 7; ++i) SendMessageA(report.GetHandle(), WM_COMMAND, 1001, 0);
                test::PumpUntilIdle();
                test::SaveBmp(test::Compose(), Out("brk_result9.bmp"));
                // 5200 ms outlast the staff roll's wait of 5000 ms. The next two calls cover the
                // cross-fade in 80 ms steps and some 600 scroll steps of 50 ms.
                Ticks(520, 10);
                Ticks(15, 80);
                Ticks(600, 50);
                test::SaveBmp(test::Compose(), Out("brk_staffroll.bmp"));
                // With 800 more steps the roll is beyond its last one, 1340, so the picture shows
                // the resting end.
                Ticks(800, 50);
                test::SaveBmp(test::Compose(), Out("brk_staffend.bmp"));
            },
            [&] { PostMessageA(report.GetHandle(), WM_CLOSE, 0, 0); }});
    report.Create();

    // A won campaign's last scenario: the roster page of the player's troops.
    g.SetCampaign(1, 1);
    g.CampaignState().player = 0;
    // Experience from 0 to 1500 spreads the six troops over different ranks. It must be set before
    // the dialog is constructed, because the roster is gathered there.
    for (int i = 0; i < 6; ++i) g.GetTroop(0, i)->experience = static_cast<uint16_t>(300 * i);
    BRPCResultDialog roster(owner.get(), g, services);
    Script({[&] {
                // With a roster the eighth press stops at page 8 and not at 9.
                for (int i = 0; i < 8; ++i) SendMessageA(roster.GetHandle(), WM_COMMAND, 1001, 0);
                Ticks(300, 50);
                test::SaveBmp(test::Compose(), Out("brk_roster.bmp"));
            },
            [&] { PostMessageA(roster.GetHandle(), WM_CLOSE, 0, 0); }});
    roster.Create();
    g.SetCampaign(0, 0);

    BRPCProductType t;
    std::strcpy(t.name, "機甲");
    for (int w = 0; w < 40; ++w) t.SetAllowed(w, true);
    g.SetUserProductType(0, t);
    BRPCProductListDialog list(owner.get(), g, &services, 0);
    // The empty first step gives the list a round of messages to paint itself before the picture
    // is taken.
    Script({[&] {}, [&] { test::SaveBmp(test::Compose(), Out("brk_productlist.bmp")); },
            [&] { PostMessageA(list.GetHandle(), WM_CLOSE, 0, 0); }});
    list.Create();
    BRPCProductEditDialog editor(owner.get(), g, &services, 0);
    Script({[&] {
                SendMessageA(GetDlgItem(editor.GetHandle(), 1016), LB_SETSEL, TRUE, 1);
                // Asks for a repaint that shows the new selection; the picture waits for the next
                // step so that the paint can happen first.
                InvalidateRect(editor.GetHandle(), nullptr, TRUE);
            },
            [&] { test::SaveBmp(test::Compose(), Out("brk_productedit.bmp")); },
            [&] { PostMessageA(editor.GetHandle(), WM_CLOSE, 0, 0); }});
    editor.Create();
    SetButtonData(kwCButtonData{});
}

}  // namespace
}  // namespace screentest
