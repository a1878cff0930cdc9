// The main window's one entry to the table windows: the kinds line up with the main window's,
// and every kind makes a shown window.

#include "game/game.h"
#include "mainwindow/subsystems.h"
#include "tests/windows/popup_fixture.h"
#include "windows/main_services.h"
#include "windows/tablewindows.h"

namespace {

using namespace popuptest;
using Kind = BRPCInfoWindows::Kind;

// Ties the two enums of table windows together and opens a window of each kind. The asserts
// compare the numbers at compile time, so a value of one enum can be cast to the other; the test
// then goes through CreateTableWindow by number and checks visibility and window class.
static_assert(static_cast<int>(BRPCTableWindowKind::TroopList) == static_cast<int>(Kind::TroopList));
static_assert(static_cast<int>(BRPCTableWindowKind::CountryInfo) == static_cast<int>(Kind::CountryInfo));
static_assert(static_cast<int>(BRPCTableWindowKind::ConditionInfo) == static_cast<int>(Kind::ConditionInfo));
static_assert(static_cast<int>(BRPCTableWindowKind::LandList) == static_cast<int>(Kind::LandList));
static_assert(static_cast<int>(BRPCTableWindowKind::LandMoveTable) == static_cast<int>(Kind::LandMoveTable));
static_assert(static_cast<int>(BRPCTableWindowKind::LandAvoidTable) ==
              static_cast<int>(Kind::LandAvoidTable));
static_assert(static_cast<int>(BRPCTableWindowKind::TransportTable) ==
              static_cast<int>(Kind::TransportTable));

class TableWindowsTest : public PopupTest {};

TEST_F(TableWindowsTest, EveryKindMakesAShownWindowOfItsClass) {
    BRPCMainServices services;
    const char* classes[] = {"BRPC_TROOPLISTWINDOW_CNAME",        "BRPC_COUNTRYINFOWINDOW_CNAME",
                             "BRPC_CONDITIONINFOWINDOW_CNAME",    "BRPC_LANDLISTWINDOW_CNAME",
                             "BRPC_LANDMOVELISTWINDOW_CNAME",     "BRPC_LANDAVOIDLISTWINDOW_CNAME",
                             "BRPC_LANDTRANSPORTLISTWINDOW_CNAME"};
    // The class names stand in the order of the kinds' numbers, 0 to 6, since k is both the kind
    // and the index. A further kind needs its name in the array and a higher bound here.
    for (int k = 0; k < 7; ++k) {
        kwCWindow* w = CreateTableWindow(static_cast<BRPCTableWindowKind>(k), &*main, G(), services);
        // Stops at a null window, because the next lines use the pointer.
        ASSERT_NE(w, nullptr) << k;
        EXPECT_TRUE(IsWindowVisible(w->GetHandle())) << k;
        EXPECT_EQ(w->GetClassName(), classes[k]);
        DestroyWindow(w->GetHandle());
    }
}

}  // namespace
