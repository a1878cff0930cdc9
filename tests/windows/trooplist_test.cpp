// The troop list: what each row shows, the header sorting, the dissolve command against the
// rules, and the rename dialog with Shift-JIS names.

#include <cstring>
#include <string>

#include "game/game.h"
#include "game/troop.h"
#include "mainwindow/main_messages.h"
#include "tests/windows/popup_fixture.h"
#include "w32/ui/controls.h"
#include "w32/ui/msgbox.h"
#include "windows/info_messages.h"
#include "windows/main_services.h"
#include "windows/renametroop.h"
#include "windows/trooplist.h"

namespace {

using namespace popuptest;

// Covers the troop list from its data to its dialogs: MakeTroopRow turns a handle into texts and
// colours, the window sorts and counts the handles, and its buttons lead to locating, renaming and
// dissolving a troop. A handle holds the side in its low 16 bits and the slot above them. Most
// window tests fill slots of side 0 first, then call Open, then send the messages a user's action
// would cause. The sort key and direction are static and outlive a window, so SetUp resets them.
// The first test keeps two sets of message numbers equal, because sender and receiver use
// different ones.
TEST(InfoMessages, EqualTheMainWindowsNumbers) {
    EXPECT_EQ(BRPCInfoMsg::ListRefresh, BRPCMsg::ListRefresh);
    EXPECT_EQ(BRPCInfoMsg::ListRebuild, BRPCMsg::ListRebuild);
    EXPECT_EQ(BRPCInfoMsg::TroopListShowCountry, BRPCMsg::TroopListShowCountry);
    EXPECT_EQ(BRPCInfoMsg::MainCloseTroopList, BRPCMsg::MainCloseTroopList);
    EXPECT_EQ(BRPCInfoMsg::MainCloseCountryInfo, BRPCMsg::MainCloseCountryInfo);
    EXPECT_EQ(BRPCInfoMsg::MainCloseConditionInfo, BRPCMsg::MainCloseConditionInfo);
    EXPECT_EQ(BRPCInfoMsg::MainCloseLandList, BRPCMsg::MainCloseLandList);
    EXPECT_EQ(BRPCInfoMsg::MainCloseLandMoveTable, BRPCMsg::MainCloseLandMoveTable);
    EXPECT_EQ(BRPCInfoMsg::MainCloseLandAvoidTable, BRPCMsg::MainCloseLandAvoidTable);
    EXPECT_EQ(BRPCInfoMsg::MainCloseTransportTable, BRPCMsg::MainCloseTransportTable);
}

class Services : public BRPCMainServices {
public:
    explicit Services(HWND main) : main_(main) {}
    HWND MainWindowHandle() override { return main_; }
    void SelectAndCentreTroop(int list, int index) override {
        locatedList = list;
        locatedIndex = index;
    }
    void RefreshInfoPanelTroop() override { ++panelRefreshes; }
    // The places start at -1, which is no list or slot, so that a call for list 0, slot 0 can be
    // told from no call.
    int locatedList = -1, locatedIndex = -1, panelRefreshes = 0;

private:
    HWND main_;
};

class TroopListTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        BRPCWeapon w = fixture::Weapon("infantry", 0, 3, 8, 10);
        // Full fuel of 100 makes the fuel figures in the row test percentages as well.
        w.armSets[0].fuel = 100;
        // Master data is read once: re-read it with the extra weapon.
        infantry = world.AddWeapon(w);
        world.Commit();
        // Both are static and would carry the sorting of one test into the next.
        BRPCTroopListWindow::rememberedKey = 0;
        BRPCTroopListWindow::rememberedDescending = 0;
    }
    void TearDown() override {
        if (window && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
        window = nullptr;
        PopupTest::TearDown();
    }
    // Places the troop in list 0, the side on which the window opens, and returns the record
    // itself so that a test can go on to set flags, strength or objective in it.
    BRPCTroop& Named(int slot, const char* name, int weapon, int col, int row) {
        BRPCTroop& t = world.Troop(0, slot, weapon, col, row);
        std::strncpy(t.name, name, sizeof t.name - 1);
        return t;
    }
    // The services need the main window's handle, so they are made here and not with the fixture.
    // Opening again replaces them, so the earlier window has to be destroyed first.
    void Open() {
        services.emplace(main->GetHandle());
        window = new BRPCTroopListWindow(&*main, G(), *services);
    }
    int Count() const {
        return static_cast<int>(SendMessageA(window->ListBox()->GetHandle(), LB_GETCOUNT, 0, 0));
    }
    // LB_SETCURSEL sends no selection notice to the parent, unlike a user's click, so the buttons
    // are updated by hand.
    void Select(int item) {
        SendMessageA(window->ListBox()->GetHandle(), LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        window->UpdateButtons();
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(window->GetHandle(), id)) != 0; }
    // Takes the slot from the upper half of each handle: 2 << 16 is slot 2 of list 0. The result
    // is the order in which the rows are shown.
    std::vector<int> Slots() {
        std::vector<int> out;
        for (int32_t h : G().GetTroopOrder(0)) out.push_back(h >> 16);
        return out;
    }

    int infantry = 0;
    std::optional<Services> services;
    BRPCTroopListWindow* window = nullptr;
};

TEST_F(TroopListTest, RowShowsFiguresWithWarningColours) {
    struct Case {
        int strength, fatigue, fuel;
        const char* machines;
        COLORREF machineColour, fatigueColour, fuelColour;
    };
    // 8 machines of 10 points per unit; full fuel 100.
    const Case cases[] = {
        {80, 0, 100, " 8", kRowBlack, kRowBlack, kRowBlack},
        {50, 24, 51, " 5", kRowBlack, kRowBlack, kRowBlack},
        {40, 25, 50, " 4", kRowOrange, kRowOrange, kRowOrange},
        {20, 36, 26, " 2", kRowRed, kRowOrange, kRowOrange},
        {15, 37, 25, " 2", kRowRed, kRowRed, kRowRed},
    };
    // The cases sit on both sides of the limits. Machines are strength divided by 10, rounded up,
    // so 15 gives 2; of 8 machines, 5 is black, 4 orange and 2 red. Fatigue turns orange at 25 and
    // red at 37. Fuel is orange from 50 down to 26 and red at 25.
    for (const Case& c : cases) {
        BRPCTroop& t = Named(0, "第一歩兵", infantry, 2, 3);
        t.strength = static_cast<uint8_t>(c.strength);
        t.fatigue = static_cast<uint16_t>(c.fatigue);
        t.fuel = static_cast<uint16_t>(c.fuel);
        // Handle 0 is slot 0 of side 0, and the row numbers count from 1, hence the \"  1\" below.
        const std::vector<int32_t> list{0};
        const BRPCTroopRow r = MakeTroopRow(G(), &list, 0);
        SCOPED_TRACE(c.strength);
        EXPECT_EQ(r.kind, BRPCTroopRowKind::Troop);
        EXPECT_EQ(r.number.text, "  1");
        EXPECT_EQ(r.col.text, "  2");
        EXPECT_EQ(r.row.text, "  3");
        EXPECT_EQ(r.troopName.text, "第一歩兵");
        EXPECT_EQ(r.weaponName.text, "infantry");
        EXPECT_EQ(r.machines.text, c.machines);
        EXPECT_EQ(r.machines.colour, c.machineColour);
        EXPECT_EQ(r.fatigue.colour, c.fatigueColour);
        EXPECT_EQ(r.fuel.colour, c.fuelColour);
    }
}

TEST_F(TroopListTest, RowStatusAndTheOtherKindsOfRow) {
    struct Case {
        uint16_t flags;
        const char* text;
        COLORREF colour;
    };
    // Being carried decides the text and having acted decides the colour: stowed and acted
    // together keep the stowed text but in red. Aboard comes before stowed when both flags are
    // set.
    const Case cases[] = {{0, "", kRowBlack},
                          {kTroopActed, "行動済", kRowRed},
                          {kTroopStowed, "収納中", kRowBlack},
                          {kTroopStowed | kTroopActed, "収納中", kRowRed},
                          {kTroopCarrying, "搭載中", kRowBlack},
                          {kTroopAboard | kTroopStowed, "搭乗中", kRowBlack}};
    // Three slots of side 0. The third is left without a troop and serves as the empty row further
    // down.
    const std::vector<int32_t> list{0, 1 << 16, 2 << 16};
    for (const Case& c : cases) {
        Named(0, "a", tank, 0, 0).flags = c.flags;
        const BRPCTroopRow r = MakeTroopRow(G(), &list, 0);
        EXPECT_EQ(r.status.text, c.text);
        EXPECT_EQ(r.status.colour, c.colour);
    }
    BRPCTroop& waiting = Named(1, "後続", tank, 1, 1);
    // With this presence the troop exists but has not appeared: its status says so, its column and
    // fatigue give way to dashes and its name turns grey.
    waiting.SetPresence(1000);
    const BRPCTroopRow w = MakeTroopRow(G(), &list, 1);
    EXPECT_EQ(w.kind, BRPCTroopRowKind::NotYetAppeared);
    EXPECT_EQ(w.status.text, "未登場");
    EXPECT_EQ(w.col.text, "---");
    EXPECT_EQ(w.fatigue.text, "--");
    EXPECT_EQ(w.troopName.colour, kRowGrey);
    const BRPCTroopRow e = MakeTroopRow(G(), &list, 2);
    EXPECT_EQ(e.kind, BRPCTroopRowKind::Empty);
    EXPECT_EQ(e.number.text, "  3");
    EXPECT_EQ(e.status.text, "------");
    EXPECT_EQ(e.fuel.text, "---");
    // An item past the list (the 40 rows of a new window) shows only its number.
    const BRPCTroopRow past = MakeTroopRow(G(), nullptr, 39);
    EXPECT_EQ(past.kind, BRPCTroopRowKind::Empty);
    EXPECT_EQ(past.number.text, " 40");
    // A handle of a side beyond the lists is an empty row, not a read outside them.
    const std::vector<int32_t> bad{(5 << 16) | 200};
    EXPECT_EQ(MakeTroopRow(G(), &bad, 0).kind, BRPCTroopRowKind::Empty);
}

TEST_F(TroopListTest, OpensOnTheHumanCountryWithItsLimitAndCount) {
    // Slots 0 and 3 leave a gap, so the figure 2 in the caption must come from counting troops and
    // not from the last slot in use. The list box still has a row for each of the 100 slots.
    Named(0, "a", tank, 0, 0);
    Named(3, "b", tank, 1, 0);
    Open();
    ASSERT_TRUE(IsWindow(window->GetHandle()));
    EXPECT_EQ(window->ShownSide(), 0);
    EXPECT_EQ(Count(), 100);
    char text[64] = {};
    GetWindowTextA(GetDlgItem(window->GetHandle(), 1015), text, sizeof text);
    EXPECT_STREQ(text, "部隊数   2/100");
    RECT cr{};
    GetClientRect(window->GetHandle(), &cr);
    EXPECT_EQ(cr.right, 742);
    // The message carries the side to show in wParam; the list goes to side 8 and back to side 0.
    SendMessageA(window->GetHandle(), BRPCInfoMsg::TroopListShowCountry, 8, 0);
    EXPECT_EQ(window->ShownSide(), 8);
    SendMessageA(window->GetHandle(), BRPCInfoMsg::TroopListShowCountry, 0, 0);
    // The close box asks the main window to close the list.
    SendMessageA(window->GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window->GetHandle()));
    EXPECT_TRUE(WaitFor([&] { return main->Saw(BRPCMsg::MainCloseTroopList); }));
}

TEST_F(TroopListTest, UnitLimitFromAFileAboveTheListCapacityIsBounded) {
    // A limit above the capacity must be cut to kTroopSlotsPerList in both the rows and the order,
    // since a handle past the last slot would have no troop record behind it.
    world.Country(0, 1).troopLimit = 1500;
    Open();
    EXPECT_EQ(Count(), kTroopSlotsPerList);
    EXPECT_EQ(G().GetTroopOrder(0).size(), static_cast<size_t>(kTroopSlotsPerList));
}

TEST_F(TroopListTest, HeaderClicksSortToggleAndAreRemembered) {
    // Slots 0 to 2 hold c, a and b, and the limit of 5 leaves slots 3 and 4 empty. By name that
    // gives 1, 2, 0, with the empty ones after them.
    Named(0, "c", tank, 3, 0);
    Named(1, "a", tank, 1, 0);
    Named(2, "b", tank, 2, 0);
    world.Country(0, 1).troopLimit = 5;
    Open();
    HWND h = window->GetHandle();
    SendMessageA(h, WM_COMMAND, 1005, 0);  // troop name
    EXPECT_EQ(Slots(), (std::vector<int>{1, 2, 0, 3, 4}));
    EXPECT_FALSE(window->Descending());
    SendMessageA(h, WM_COMMAND, 1005, 0);  // again: descending, empty slots stay below
    EXPECT_TRUE(window->Descending());
    EXPECT_EQ(Slots(), (std::vector<int>{0, 2, 1, 3, 4}));
    SendMessageA(h, WM_COMMAND, 1001, 0);  // another header: ascending
    EXPECT_FALSE(window->Descending());
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3, 4}));
    SendMessageA(h, WM_COMMAND, 1001, 0);  // number descending reverses all slots
    EXPECT_EQ(Slots(), (std::vector<int>{4, 3, 2, 1, 0}));
    // A reopened list takes the key and direction over.
    DestroyWindow(h);
    window = nullptr;
    Open();
    // Key 0 belongs to header 1001, the last one clicked; it outlives the destroyed window
    // together with the direction.
    EXPECT_EQ(BRPCTroopListWindow::rememberedKey, 0);
    EXPECT_TRUE(window->Descending());
    EXPECT_EQ(Slots(), (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST_F(TroopListTest, ButtonsFollowTheSelectionAndTheTurn) {
    Named(0, "a", tank, 0, 0);
    Open();
    // Without a selection none of the four commands has a troop to work on.
    for (int id : {1011, 1012, 1013, 1014}) EXPECT_FALSE(Enabled(id)) << id;
    Select(0);
    EXPECT_TRUE(Enabled(1011));
    EXPECT_TRUE(Enabled(1013));
    EXPECT_FALSE(Enabled(1012));  // the game is not waiting for the player
    // Commands 1012 and 1014 need the player's turn as well as a troop, so both the waiting flag
    // and the phase are set. Changing them sends no message to the window, hence the call to
    // UpdateButtons.
    G().Requests().waitingForPlayer = true;
    G().TurnState().phase = 5;
    window->UpdateButtons();
    EXPECT_TRUE(Enabled(1012));
    EXPECT_TRUE(Enabled(1014));
    Select(1);  // an empty slot
    for (int id : {1011, 1012, 1013, 1014}) EXPECT_FALSE(Enabled(id)) << id;
    Select(0);
    // Built as a list box reports a double click to its parent: control number in the low word,
    // notification in the high word. The window must pass list 0, slot 0 on to the services.
    SendMessageA(window->GetHandle(), WM_COMMAND, MAKEWPARAM(1000, LBN_DBLCLK), 0);
    EXPECT_EQ(services->locatedList, 0);
    EXPECT_EQ(services->locatedIndex, 0);
    G().Requests().waitingForPlayer = false;
}

TEST_F(TroopListTest, DisbandQuestionsInTheirOrder) {
    Named(0, "a", tank, 0, 0);
    EXPECT_EQ(DisbandQuestion(G(), 0, 0), "部隊を解散します。\n最後の部隊ですがよろしいですか？");
    // The objective brings up the victory condition question for slot 1. Slot 0 now has company,
    // so the same call that warned of the last troop gives the plain question.
    Named(1, "b", tank, 1, 0).objective = 2;
    EXPECT_EQ(DisbandQuestion(G(), 0, 1), "部隊を解散します。\n勝敗条件が設定されていますがよろしいですか？");
    EXPECT_EQ(DisbandQuestion(G(), 0, 0), "部隊を解散します。\nよろしいですか？");
}

TEST_F(TroopListTest, DissolveThroughTheListRunsTheRulesDisband) {
    Named(0, "a", tank, 0, 0);
    Named(1, "b", tank, 1, 0);
    G().CreateDirtyHexGrid();
    G().TurnState().phase = 5;
    G().Requests().waitingForPlayer = true;
    Open();
    std::vector<std::string> captions;
    int answer = IDNO;
    // The answer is captured by reference, so setting it to IDYES later changes the reply without
    // a new policy.
    SetMessageBoxPolicy([&](HWND, const char*, const char* caption, UINT) {
        captions.push_back(caption);
        return answer;
    });
    Select(1);
    SendMessageA(window->GetHandle(), WM_COMMAND, 1014, 0);
    EXPECT_EQ(G().CountTroopsOnMap(0), 2);  // answered no
    // The troop in a human command cannot be dissolved from the list.
    G().commandMode = 1;
    // Together with the command mode these mark slot 1, the selected troop, as the one in command,
    // so this attempt must be turned down.
    G().actingList = 0;
    G().actingIndex = 1;
    SendMessageA(window->GetHandle(), WM_COMMAND, 1014, 0);
    G().commandMode = 0;
    answer = IDYES;
    SendMessageA(window->GetHandle(), WM_COMMAND, 1014, 0);
    EXPECT_EQ(G().CountTroopsOnMap(0), 1);
    // One caption for each attempt: the question answered no, the notice in place of a question
    // for the troop in command, and the question answered yes.
    EXPECT_EQ(captions, (std::vector<std::string>{"解散確認", "注意", "解散確認"}));
    EXPECT_FALSE(Enabled(1014));  // the slot is empty now
    G().Requests().waitingForPlayer = false;
}

TEST_F(TroopListTest, SizingSnapsToWholeRowsWithinTheSidesRows) {
    world.Country(0, 1).troopLimit = 10;
    Open();
    HWND h = window->GetHandle();
    RECT wr{};
    GetWindowRect(h, &wr);
    RECT cr{};
    GetClientRect(h, &cr);
    // The height around the rows is the window's frame, two borders and 36 pixels; a row is 18
    // pixels high. Working from measured values keeps the test independent of the system's frame
    // size.
    const int frame = (wr.bottom - wr.top) - cr.bottom;
    const int chrome = frame + 2 * GetSystemMetrics(SM_CYBORDER) + 36;
    // Three rows and 10 pixels over, 64 in all, must snap down to 54. The dragged edge moves and
    // the opposite one stays at 0.
    RECT drag{0, 0, 800, chrome + 18 * 3 + 10};
    SendMessageA(h, WM_SIZING, WMSZ_BOTTOM, reinterpret_cast<LPARAM>(&drag));
    EXPECT_EQ(drag.bottom - drag.top, chrome + 18 * 3);
    EXPECT_EQ(drag.top, 0);
    // Dragged by the top edge, the 5 surplus pixels are taken off there: the top goes from 100 to
    // 105 and the bottom stays.
    RECT top{0, 100, 800, 100 + chrome + 5};
    SendMessageA(h, WM_SIZING, WMSZ_TOP, reinterpret_cast<LPARAM>(&top));
    EXPECT_EQ(top.top, 100 + 5);
    MINMAXINFO info{};
    SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The limit of 10 troops caps the height at 10 rows, or 180 pixels, plus the surroundings.
    // Equal least and greatest widths mean that the window can be sized in height alone.
    EXPECT_EQ(info.ptMaxTrackSize.y, chrome + 18 * 10);
    EXPECT_EQ(info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
}

// ---- Rename -----------------------------------------------------------------------------------

TEST(RenameTroop, CleansTheNameToTheEditLimit) {
    struct Case {
        std::string in, out;
    };
    std::string full;  // 16 double-byte characters: exactly 32 bytes
    // Relies on string literals being compiled as Shift-JIS, where the character takes 2 bytes: 16
    // times 2 is 32. In an encoding with 3 bytes per character the limits below would not fit.
    for (int i = 0; i < 16; ++i) full += "戦";
    const Case cases[] = {
        {"   ", ""},
        {"　　", ""},
        {"戦車隊  　", "戦車隊"},
        {"  先頭", "  先頭"},
        {full, full},
        {full + "車", full},
        {"a" + full, "a" + full.substr(0, 30)},  // the 16th character would cross byte 32
        {std::string(40, 'z'), std::string(32, 'z')},
    };
    // Trailing spaces of either width are cut and leading ones kept. The limit counts bytes but
    // does not split a character: one single-byte letter and 15 double-byte characters make 31
    // bytes, and byte 32 stays unused.
    for (const Case& c : cases) EXPECT_EQ(CleanTroopName(c.in), c.out) << c.in;
    BRPCTroop t{};
    // Filled without a terminator, so the comparison holds only if StoreTroopName ends the 32-byte
    // name itself.
    std::memset(t.name, 'q', sizeof t.name);
    StoreTroopName(t, full);
    EXPECT_EQ(std::string(t.name), full);
}

TEST_F(TroopListTest, RenameDialogStoresTheNameOrRefusesBlank) {
    Named(0, "旧名", tank, 0, 0);
    struct Case {
        const char* typed;
        int result;
        const char* stored;
        int boxes;
    };
    const Case cases[] = {{"新しい名前　 ", 1, "新しい名前", 0}, {"  　", 0, "旧名", 1}};
    for (const Case& c : cases) {
        boxes = 0;
        // Put back for each case, since an accepted name has replaced it.
        StoreTroopName(*G().GetTroop(0, 0), "旧名");
        BRPCRenameTroopDialog dialog(&*main, G(), 0, 0);
        int step = 0;
        const int result = RunModal(dialog, [&](HWND h) {
            // The first call checks the old name, types the new one and presses the confirm
            // button. Returning true asks for another call, which is needed when a blank name is
            // refused and the dialog stays open.
            if (step++ == 0) {
                char current[64] = {};
                GetWindowTextA(GetDlgItem(h, 1002), current, sizeof current);
                EXPECT_STREQ(current, "旧名");
                SetWindowTextA(GetDlgItem(h, 1002), c.typed);
                SendMessageA(h, WM_COMMAND, 1000, 0);
                return true;
            }
            // A refused name leaves the dialog open; then it is cancelled.
            SendMessageA(h, WM_COMMAND, 1001, 0);
            return false;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(G().GetTroop(0, 0)->name, c.stored);
        EXPECT_EQ(boxes, c.boxes);
    }
}

}  // namespace
