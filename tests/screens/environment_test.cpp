// The settings dialog: settings shown and stored, the groups a box enables, the volume sliders
// heard at once and put back by Cancel.
#include "game/game.h"
#include "screens/environment_dialog.h"
#include "tests/screens/screens_fixture.h"

namespace screentest {
namespace {

// Checks the conversion between volumes and slider positions, then drives the settings dialog with
// scripted steps and compares the game's settings before and after. RunEnvironmentSettings is
// modal, so Script has to be called first; it answers true for OK and false for Cancel.
TEST(EnvironmentVolume, SliderPositionsAndVolumes) {
    struct Case {
        int volume, slider, stored;
    } cases[] = {
        {0, 3000, 0}, {-10000, 0, -10000}, {-3000, 0, -10000}, {-5000, 0, -10000}, {-1200, 1800, -1200}};
    // The position is the volume plus 3000, held at 0 from below: -1200 gives 1800. Position 0
    // turns back into -10000, so -3000 and -5000 do not survive the round trip.
    for (const Case& c : cases) {
        EXPECT_EQ(VolumeToSlider(c.volume), c.slider) << c.volume;
        EXPECT_EQ(SliderToVolume(VolumeToSlider(c.volume)), c.stored) << c.volume;
    }
}

class EnvironmentTest : public ScreenTest {};

TEST_F(EnvironmentTest, OkStoresTheControlsAndABoxDisablesItsGroup) {
    BRPCGame& g = MakeGame();
    // A reference to the game's own settings, so the checks after the dialog see what OK stored.
    BRPCEnvironment& e = g.Settings();
    e.showFight = true;
    e.fightOnReal = false;
    e.mapOnLabel = false;
    e.troopMoveAnim = 1;
    e.waveVolume = -5000;
    Script({[] {
                HWND d = GetActiveWindow();
                EXPECT_EQ(IsDlgButtonChecked(d, 1004), BST_CHECKED);
                EXPECT_EQ(IsDlgButtonChecked(d, 1023), BST_CHECKED);
                EXPECT_FALSE(Enabled(d, 1010));
                EXPECT_EQ(SendDlgItemMessageA(d, 1025, TBM_GETPOS, 0, 0), 0);
                ClickItem(d, 1002);  // off: both battle groups disabled, their states kept
            },
            [] {
                HWND d = GetActiveWindow();
                EXPECT_FALSE(Enabled(d, 1003));
                EXPECT_FALSE(Enabled(d, 1006));
                ClickItem(d, 1024);
                ClickItem(d, BRPCEnvironmentDialog::kOkId);
            }});
    EXPECT_TRUE(RunEnvironmentSettings(owner.get(), g, &services));
    EXPECT_FALSE(e.showFight);
    EXPECT_FALSE(e.fightOnReal);
    // 1023 was checked for the value 1; the click on 1024 makes it 2.
    EXPECT_EQ(e.troopMoveAnim, 2);
    EXPECT_EQ(e.waveVolume, -10000);  // between -10000 and -3000: stored as silence
}

TEST_F(EnvironmentTest, CancelLeavesTheSettingsAndPutsTheVolumesBack) {
    BRPCGame& g = MakeGame();
    g.Settings().waveVolume = -1000;
    g.Settings().seVolume = -2000;
    // A copy, since a reference would follow any change the dialog makes and the comparison would
    // prove nothing.
    const BRPCEnvironment before = g.Settings();
    Script({[] {
        HWND d = GetActiveWindow();
        HWND slider = GetDlgItem(d, BRPCEnvironmentDialog::kWaveSliderId);
        SendMessageA(slider, TBM_SETPOS, TRUE, 100);
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message of a drag
        // is sent by hand.
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 100), reinterpret_cast<LPARAM>(slider));
        ClickItem(d, 1013);
        ClickItem(d, BRPCEnvironmentDialog::kCancelId);
    }});
    EXPECT_FALSE(RunEnvironmentSettings(owner.get(), g, &services));
    EXPECT_EQ(g.Settings().waveVolume, before.waveVolume);
    EXPECT_EQ(g.Settings().seVolume, before.seVolume);
    EXPECT_EQ(g.Settings().playSe, before.playSe);
}

}  // namespace
}  // namespace screentest
