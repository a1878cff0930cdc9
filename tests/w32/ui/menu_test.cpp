/*
 * Drives popup menus, menu objects, a menu bar and accelerator tables, and checks both the return
 * values and the messages the owner window gets. TrackPopupMenu runs its own loop, so a test first
 * queues its input with Script, whose steps run in that loop's idle moments, and then opens the
 * menu. The handler and the seen list of the fixture show what arrived and in which order. A
 * command chosen without TPM_RETURNCMD arrives only after the menu call has returned, so such a
 * test drops the script and pumps before it looks for WM_COMMAND.
 */
#include <string>

#include "ui_fixture.h"

namespace uitest {
namespace {

using MenuTest = UiTest;

// The separator takes a position too: 101 is at 0, the separator at 1, the grayed 102 at 2 and 103
// at 3. The caller destroys the menu.
HMENU ThreeItems() {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 101, "移動(&M)\tF2");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING | MF_GRAYED, 102, "攻撃(&A)");
    AppendMenuA(m, MF_STRING, 103, "待機(&W)");
    return m;
}

// Item i's centre on screen for a popup opened at (x, y): 1 px border, 18 px items, 8 px separators.
POINT ItemAt(int x, int y, int i) {
    // For i = 3 the loop adds 18, 8 and 18 to the border, so top is 45 and a popup at (200, 150)
    // gives (230, 204). The sums fit only a menu whose separator is at position 1, as in
    // ThreeItems.
    int top = 1;
    for (int k = 0; k < i; ++k) top += k == 1 ? 8 : 18;
    return POINT{x + 30, y + top + (i == 1 ? 4 : 9)};
}

TEST_F(MenuTest, ExitMenuLoopIsSentBeforeTheCommandArrives) {
    HWND owner = Parent();
    HMENU m = ThreeItems();
    std::vector<UINT> order;
    handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_INITMENUPOPUP || msg == WM_EXITMENULOOP || msg == WM_COMMAND || msg == WM_ENTERMENULOOP)
            order.push_back(msg);
        // False leaves the answer to DefWindowProcA; the handler only takes notes.
        return false;
    };
    Script({[&] {
        POINT p = ItemAt(200, 150, 3);
        test::MouseMove(p.x, p.y);
        test::Click(p.x, p.y);
    }});
    EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTBUTTON, 200, 150, 0, owner, nullptr));
    order.push_back(0);  // TrackPopupMenu returned here
    // The script goes before the pump: its idle callback posts WM_QUIT once it has run dry for
    // more than three idle moments.
    test::OnIdle(nullptr);
    test::PumpUntilIdle();
    // The 0 ahead of WM_COMMAND shows that the command was not delivered from inside
    // TrackPopupMenu.
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, 0, WM_COMMAND}));
    auto cmds = Seen(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(LOWORD(cmds[0].wParam), 103);
    DestroyMenu(m);
}

TEST_F(MenuTest, GrayedItemsAndOutsideClicksChooseNothing) {
    HWND owner = Parent();
    HMENU m = ThreeItems();
    Script({[&] {
                POINT p = ItemAt(200, 150, 2);
                test::Click(p.x, p.y);  // grayed: the menu stays open
            },
            [&] { test::Click(10, 10); }});
    // TPM_RETURNCMD makes the chosen id the return value and sends no WM_COMMAND, so 0 means
    // nothing was chosen.
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 0);
    // Down twice skips the separator and lands on the grayed item, which Enter cannot choose;
    // the mnemonic then chooses "待機".
    Script({[&] { test::KeyDown(VK_DOWN); }, [&] { test::KeyDown(VK_DOWN); },
            [&] { test::KeyDown(VK_RETURN); }, [&] { test::Type("w"); }});
    // Getting 103 also shows that Enter on the grayed item left the loop running, or the "w" would
    // have found no menu.
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 103);
    test::OnIdle(nullptr);
    test::PumpUntilIdle();
    EXPECT_TRUE(Seen(WM_COMMAND).empty());
    DestroyMenu(m);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredOnceAndDrawnWithState) {
    HWND owner = Parent();
    HMENU m = CreatePopupMenu();
    // With MF_OWNERDRAW the text argument is a plain value that comes back as itemData, so a small
    // number can stand in place of a pointer.
    AppendMenuA(m, MF_OWNERDRAW, 201, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0xAB)));
    AppendMenuA(m, MF_OWNERDRAW | MF_GRAYED, 202, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0xCD)));
    int measured = 0;
    std::vector<std::pair<UINT, UINT>> draws;
    handler = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
        if (msg == WM_MEASUREITEM) {
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            EXPECT_EQ(mi->CtlType, ODT_MENU);
            mi->itemWidth = 100;
            mi->itemHeight = 30;
            ++measured;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            EXPECT_EQ(di->CtlType, ODT_MENU);
            EXPECT_EQ(di->itemData, di->itemID == 201 ? 0xABu : 0xCDu);
            draws.push_back({di->itemID, di->itemState});
            return true;
        }
        return false;
    };
    // The second opening must reuse the sizes from the first, which the count of measured checks.
    for (int run = 0; run < 2; ++run) {
        Script({[&] {
                    // The middle of item 201: the popup's top at 150, 1 px of border and half of
                    // the 30 px the handler gave as height. Moving there selects the item.
                    POINT p{230, 150 + 1 + 15};
                    test::MouseMove(p.x, p.y);
                },
                [&] { test::KeyDown(VK_ESCAPE); }});
        EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 0);
    }
    EXPECT_EQ(measured, 2);  // once per item, not per opening
    bool sawSelected = false, sawGrayed = false;
    // An item can be drawn several times in different states, so one draw with the wanted flag is
    // enough.
    for (auto& [id, st] : draws) {
        sawSelected = sawSelected || (id == 201 && (st & ODS_SELECTED));
        sawGrayed = sawGrayed || (id == 202 && (st & ODS_GRAYED));
    }
    EXPECT_TRUE(sawSelected);
    EXPECT_TRUE(sawGrayed);
    DestroyMenu(m);
}

TEST_F(MenuTest, SubMenusOpenOnHoverAndRebuildAtInitMenuPopup) {
    HWND owner = Parent();
    HMENU sub = CreatePopupMenu();
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 1, "一");
    AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "部隊(&U)");
    // The sub-menu starts empty and gets its item just before it shows. The count check keeps a
    // second WM_INITMENUPOPUP from adding the item again.
    handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (msg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wp) == sub && GetMenuItemCount(sub) == 0)
            AppendMenuA(sub, MF_STRING, 77, "新しい項目");
        return false;
    };
    Script({[&] { test::Type("u"); },  // opens the sub-menu by its mnemonic, first item selected
            [&] { test::KeyDown(VK_RETURN); }});
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 150, 0, owner, nullptr), 77);
    DestroyMenu(m);
    // Destroying a menu destroys the sub-menus attached to it, so sub needs no call of its own.
    EXPECT_FALSE(IsMenu(sub));
}

TEST_F(MenuTest, MenuObjectsByPositionAndCommand) {
    HMENU m = CreateMenu();
    // Ids 40001 to 40006 go in. Each deletion at position 3 moves the later items up, so the loop
    // leaves 40001 to 40003.
    for (UINT i = 0; i < 6; ++i) AppendMenuA(m, MF_STRING, 40001 + i, "x");
    while (GetMenuItemCount(m) > 3) DeleteMenu(m, 3, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemCount(m), 3);
    EXPECT_EQ(GetMenuItemID(m, 2), 40003u);
    EXPECT_EQ(GetMenuItemID(m, 3), 0xFFFFFFFFu);
    // The return value is the state before the change: 0 for an item that was not checked.
    EXPECT_EQ(CheckMenuItem(m, 40002, MF_BYCOMMAND | MF_CHECKED), 0u);
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoA(m, 40002, FALSE, &mi));
    EXPECT_TRUE(mi.fState & MFS_CHECKED);
    // MIIM_STATE replaces the whole state, so setting only MFS_GRAYED also removes the check mark.
    // The TRUE below makes 1 a position, which is item 40002 again.
    mi.fState = MFS_GRAYED;
    ASSERT_TRUE(SetMenuItemInfoA(m, 1, TRUE, &mi));
    EXPECT_EQ(GetMenuState(m, 40002, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 40002, MF_ENABLED), MFS_GRAYED);
    EXPECT_EQ(EnableMenuItem(m, 49999, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_FALSE(DeleteMenu(m, 9, MF_BYPOSITION));
    EXPECT_EQ(GetSubMenu(m, 0), nullptr);
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(static_cast<uintptr_t>(0x1234))), -1);
    InsertMenuA(m, 0, MF_BYPOSITION | MF_STRING, 40100, "先頭");
    EXPECT_EQ(GetMenuItemID(m, 0), 40100u);
    EXPECT_TRUE(DestroyMenu(m));
    EXPECT_FALSE(DestroyMenu(m));
}

TEST_F(MenuTest, MenuTableAndBarTracking) {
    RegisterMenuTemplate(
        102,
        {{"ファイル(&F)", 0, 0, {{"開く", 40001, 0, {}}, {"", 0, MF_SEPARATOR, {}}, {"終了", 40002, 0, {}}}},
         {"表示(&V)", 0, 0, {{"地図", 40010, MF_CHECKED, {}}}}});
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(102));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), 3);
    HWND w = CreateWindowExA(0, "UiParent", "地図", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300,
                             nullptr, bar, nullptr, nullptr);
    test::PumpUntilIdle();
    EXPECT_EQ(GetMenu(w), bar);
    RECT wr, cr;
    GetWindowRect(w, &wr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    GetClientRect(w, &cr);
    // The bar sits just above the client area; its first item starts at the left.
    POINT file{wr.left + 20, origin.y - 10};
    // The script must be in place before the press that opens the popup. "終了" is centred 36 px
    // below the client top: 1 for the border, 18 for the first item, 8 for the separator and 9 for
    // half an item.
    Script({[&] {
        // The popup opened below the bar item; its third item is "終了".
        POINT exitItem{file.x + 10, origin.y + 1 + 18 + 8 + 9};
        test::MouseMove(exitItem.x, exitItem.y);
        test::Click(exitItem.x, exitItem.y);
    }});
    test::MouseDown(0, file.x, file.y);
    test::OnIdle(nullptr);
    test::PumpUntilIdle();
    auto cmds = Seen(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(LOWORD(cmds[0].wParam), 40002);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(555)), nullptr);
    DestroyWindow(w);
}

TEST_F(MenuTest, AcceleratorsSendCommands) {
    HWND w = Parent();
    RegisterAcceleratorTable(130, {{FVIRTKEY, VK_F1, 40032}, {FVIRTKEY | FCONTROL, 'S', 40002}});
    HACCEL acc = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(130));
    ASSERT_NE(acc, nullptr);
    // The messages are built by hand and passed straight in, so neither the focus nor the queue
    // matters here.
    MSG f1{w, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_TRUE(TranslateAcceleratorA(w, acc, &f1));
    MSG s{w, WM_KEYDOWN, 'S', 0, 0, {}};
    EXPECT_FALSE(TranslateAcceleratorA(w, acc, &s));  // needs Ctrl
    MSG up{w, WM_KEYUP, VK_F1, 0, 0, {}};
    EXPECT_FALSE(TranslateAcceleratorA(w, acc, &up));
    // No pump is needed, because TranslateAcceleratorA sends the command before it returns.
    auto cmds = Seen(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    // The high word is 1 for an accelerator, where a menu choice has 0.
    EXPECT_EQ(cmds[0].wParam, MAKEWPARAM(40032, 1));
    EXPECT_TRUE(DestroyAcceleratorTable(acc));
    EXPECT_FALSE(TranslateAcceleratorA(w, acc, &f1));
}

}  // namespace
}  // namespace uitest
