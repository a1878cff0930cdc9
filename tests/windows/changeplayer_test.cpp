// The change player dialog: what each country's box offers, and that only OK stores the kinds.

#include "game/game.h"
#include "tests/windows/popup_fixture.h"
#include "w32/ui/controls.h"
#include "windows/changeplayer.h"

namespace {

using namespace popuptest;

class ChangePlayerTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Country 2 keeps its computer player while being out of the game, which gives a box that
        // must be shown but not changed.
        world.Country(2, 2).participation = 2;  // destroyed
    }
};

TEST_F(ChangePlayerTest, BoxesFollowTheCountriesAndOkStoresTheChoice) {
    BRPCChangePlayerDialog dialog(&*main, G());
    const int result = RunModal(dialog, [&](HWND h) {
        struct Case {
            int country;
            int count;
            int selection;
            bool enabled;
        };
        // A country in play offers two entries, human at 0 and computer at 1, one below the stored
        // kinds 1 and 2. Countries 2 and 3 have a single entry and a disabled box.
        for (const Case& c :
             {Case{0, 2, 0, true}, Case{1, 2, 1, true}, Case{2, 1, 0, false}, Case{3, 1, 0, false}}) {
            HWND combo = GetDlgItem(h, 1008 + c.country);
            EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), c.count) << c.country;
            EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.country;
            EXPECT_EQ(IsWindowEnabled(combo) != 0, c.enabled) << c.country;
        }
        SendMessageA(GetDlgItem(h, 1008), CB_SETCURSEL, 1, 0);  // human -> computer
        SendMessageA(GetDlgItem(h, 1009), CB_SETCURSEL, 0, 0);  // computer -> human
        // Clearing the selection makes the box report -1. Storing selection + 1 would then turn
        // the kind into 0, but the check below expects 2 to survive.
        SendMessageA(GetDlgItem(h, 1010), CB_SETCURSEL, -1, 0);
        PostMessageA(h, WM_COMMAND, 1006, 0);
        return false;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(G().GetCountry(0).player, 2);
    EXPECT_EQ(G().GetCountry(1).player, 1);
    EXPECT_EQ(G().GetCountry(2).player, 2);  // destroyed: kept
    EXPECT_EQ(G().GetCountry(3).player, 0);
}

TEST_F(ChangePlayerTest, CancelCloseAndRightClickStoreNothing) {
    for (UINT m :
         {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_RBUTTONDOWN)}) {
        BRPCChangePlayerDialog dialog(&*main, G());
        const int result = RunModal(dialog, [&](HWND h) {
            SendMessageA(GetDlgItem(h, 1008), CB_SETCURSEL, 1, 0);
            // Only WM_COMMAND needs an identifier, 1007 for cancel; the other two messages close
            // the dialog by themselves.
            PostMessageA(h, m, m == WM_COMMAND ? 1007 : 0, 0);
            return false;
        });
        EXPECT_EQ(result, 0);
        // The box was switched to computer, so a kind still at 1 proves that nothing is stored
        // before OK.
        EXPECT_EQ(G().GetCountry(0).player, 1);
    }
}

}  // namespace
