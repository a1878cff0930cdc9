// Pictures of the title and the new-game list for a person to look at, saved as BMP files into
// BRK_SCREENSHOT_DIR (default: the temp folder). Off by default: run with
//   test_screens --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
#include <cstdlib>
#include <filesystem>

#include "screens/newgame_dialog.h"
#include "screens/rule_dialogs.h"
#include "screens/title.h"
#include "tests/screens/screens_fixture.h"
#include "w32/sys/mmtimer.h"

namespace screentest {
namespace {

// Drives the title, the new-game list and the rule-set dialog in turn and saves a composed picture
// of each; apart from the title's creation nothing is asserted. The title is stepped by hand on
// the virtual clock, while the two dialogs run modal loops, so their pictures come from Script
// steps set up before Create.
class ScreenshotTest : public ScreenTest {
protected:
    std::string Out(const char* name) {
        const char* dir = std::getenv("BRK_SCREENSHOT_DIR");
        return (std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / name)
            .string();
    }
};

TEST_F(ScreenshotTest, DISABLED_TitleNewGameListAndRuleSet) {
    BRPCGame& g = MakeGame();
    auto* title = new BRPCTitle(owner.get(), g, services);
    ASSERT_TRUE(title->Create());
    // Up to 60 steps of 500 ms give the video 30 virtual seconds to end; with no video phase the
    // loop is skipped.
    for (int i = 0; i < 60 && title->InVideoPhase(); ++i) {
        test::AdvanceTime(500);
        test::PumpUntilIdle();
    }
    const uint32_t t0 = timeGetTime();
    // The times rise from one fixed start, so the animation passes its earlier stages before the
    // 7000 ms frame that is saved.
    for (uint32_t t : {2000u, 3000u, 5000u, 7000u}) title->AnimateStep(t0 + t);
    InvalidateRect(title->GetHandle(), nullptr, FALSE);
    test::PumpUntilIdle();
    test::SaveBmp(test::Compose(), Out("brk_title.bmp"));
    DestroyWindow(title->GetHandle());
    test::PumpUntilIdle();

    kwCProfile key("Environment", "NewGamePath");
    key.WriteString((ProgramDir() + "map").c_str());
    BRPCNewGameDialog list(owner.get(), g, &services, 0);
    Script({[&] {
                RECT r{};
                GetWindowRect(GetDlgItem(list.GetHandle(), 1001), &r);
                test::MouseMove(r.left + 20, r.top + 10);
            },
            [&] { test::SaveBmp(test::Compose(), Out("brk_newgame.bmp")); },
            [&] { PostMessageA(list.GetHandle(), WM_CLOSE, 0, 0); }});
    list.Create();

    BRPCRuleSetDialog rules(owner.get(), g, g.GetRuleClass(4).rules);
    // The empty first step uses up one idle moment, so the picture is taken at the second.
    Script({[&] {}, [&] { test::SaveBmp(test::Compose(), Out("brk_ruleset.bmp")); },
            [&] { PostMessageA(rules.GetHandle(), WM_CLOSE, 0, 0); }});
    rules.Create();
}

}  // namespace
}  // namespace screentest
