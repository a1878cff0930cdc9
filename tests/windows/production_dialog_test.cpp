// The production dialog driven by clicks against the real rules: what it lists and in which
// order, producing one unit, queueing into a building's storage, and the refusals.
#include "windows/production_dialog.h"

#include "tests/windows/windows_fixture.h"

namespace wintest {
namespace {

// Opens a modal production dialog per case and plays a user through it. Script takes the steps
// first, then Create blocks while they run and returns once the dialog is closed, so results,
// funds and units are checked after Create. Steps are split where a click has to take effect
// before its outcome is read. Steps and checks share state through captured locals and through
// boxes, which holds the message boxes shown. Rule 6 separates two modes: without it a click on
// 1011 produces at once and ends the dialog; with it, entries queue in a storage list until OK
// (1007).
class ProductionDialogTest : public WindowTest {
protected:
    // The weapons of the list in display order.
    static std::vector<int> Shown(const BRPCProductionDialog& d) {
        // Returns a copy, so an order recorded in one step stays as it was when a later click
        // sorts the list again.
        return std::vector<int>(d.Weapons().begin(), d.Weapons().end());
    }
    // Selects the list row showing the weapon.
    static void SelectWeapon(const BRPCProductionDialog& d, int weapon) {
        HWND list = GetDlgItem(d.GetHandle(), 1000);
        const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // A row's item data is a position in Weapons(), so the weapon is found through it and
            // not through the row number. A weapon that is not listed leaves the selection as it
            // was.
            const auto pos = SendMessageA(list, LB_GETITEMDATA, i, 0);
            if (d.Weapons()[static_cast<size_t>(pos)] == weapon) SendMessageA(list, LB_SETCURSEL, i, 0);
        }
    }
    static void SelectStorage(const BRPCProductionDialog& d, int i) {
        SendMessageA(GetDlgItem(d.GetHandle(), 1010), LB_SETCURSEL, i, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE to the parent, so the notification a real click
        // would cause is sent by hand. SendMessageA returns after the dialog has handled it, so
        // button states can be checked right afterwards.
        SendMessageA(d.GetHandle(), WM_COMMAND, MAKEWPARAM(1010, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(d.GetHandle(), 1010)));
    }
    static int StorageCount(const BRPCProductionDialog& d) {
        return static_cast<int>(SendMessageA(GetDlgItem(d.GetHandle(), 1010), LB_GETCOUNT, 0, 0));
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const Box& b : boxes) {
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not
            // compile in a function returning a vector.
            EXPECT_EQ(b.caption, "警告");
            out.push_back(b.text);
        }
        return out;
    }
    // Counts in the fixture's own world; tests that build a local ProductionWorld ask that game
    // instead.
    int CountUnits() { return world.G().CountTroops(0); }

    // googletest constructs a new fixture object for each test, so changes to funds, rules or
    // units do not carry over to the next test. Loops inside one test do share it.
    ProductionWorld world;
};

TEST_F(ProductionDialogTest, ListsBuyableWeaponsOfTheHexAndSortsByTheHeaders) {
    BRPCGame& g = world.G();
    BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
    std::vector<std::vector<int>> orders;
    // Each step first records the order left by the previous step's click, so three clicks give
    // four orders.
    Script({[&] {
                // Only ground weapons of the production type that are available; by weapon type.
                orders.push_back(Shown(d));
                ClickItem(d.GetHandle(), 1014);  // the active header again: reversed
            },
            [&] {
                orders.push_back(Shown(d));
                ClickItem(d.GetHandle(), 1016);  // by price, ties by index
            },
            [&] {
                // Changing to another header drops the reversal: prices run upwards again, 300 for
                // the scout, 500 for the twin tank and 1000 for the tank.
                orders.push_back(Shown(d));
                ClickItem(d.GetHandle(), 1015);  // by name
            },
            [&] {
                orders.push_back(Shown(d));
                RECT client{};
                GetClientRect(d.GetHandle(), &client);
                // The narrow layout without a storage list; with rule 6 on the client is 836 wide.
                EXPECT_EQ(client.right, 588);
                EXPECT_EQ(client.bottom, 322);
                EXPECT_EQ(ItemText(d.GetHandle(), 1005), "1000");
                EXPECT_EQ(ItemText(d.GetHandle(), 1006), "0/100");
                EXPECT_EQ(ItemText(d.GetHandle(), 1020), "--");
                EXPECT_EQ(ItemText(d.GetHandle(), 1011), "生産");
                // Rule 6 is not set here, so the storage list does not exist at all, rather than
                // being empty.
                EXPECT_EQ(GetDlgItem(d.GetHandle(), 1010), nullptr);
                // A right click closes the dialog like a cancel, with result 0.
                PostMessageA(d.GetHandle(), WM_RBUTTONDOWN, 0, 0);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 0);
    // Fatal, because the lines below index orders and a script cut short would leave it with fewer
    // entries.
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[0], (std::vector<int>{kScout, kTwinTank, kTank}));
    EXPECT_EQ(orders[1], (std::vector<int>{kTank, kTwinTank, kScout}));
    EXPECT_EQ(orders[2], (std::vector<int>{kScout, kTwinTank, kTank}));
    EXPECT_EQ(orders[3], (std::vector<int>{kTwinTank, kScout, kTank}));
    EXPECT_EQ(CountUnits(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProductionDialogTest, ProducesOneUnitOnTheHexAtTheRulesCost) {
    BRPCGame& g = world.G();
    BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
    Script({[&] {
                // With no row selected, producing and asking for details each show their own box
                // and leave the dialog open for the next step.
                ClickItem(d.GetHandle(), 1011);  // nothing selected
                ClickItem(d.GetHandle(), 1018);
            },
            [&] {
                SelectWeapon(d, kTank);
                // No closing step follows: a successful production ends the dialog itself with
                // result 1.
                ClickItem(d.GetHandle(), 1011);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"生産する兵器を選択してください。",
                                                    "詳細を表示する兵器を選択してください。"}));
    ASSERT_EQ(CountUnits(), 1);
    const BRPCTroop& t = *g.GetTroop(0, 0);
    EXPECT_EQ(t.weapon, kTank);
    EXPECT_EQ(t.col, 0);
    EXPECT_EQ(t.row, 0);
    EXPECT_EQ(g.GetCountry(0).funds, 0);  // price 100 in tens at rate 100
    EXPECT_TRUE(g.IsTroopAtHex(0, 0, 2));
}

TEST_F(ProductionDialogTest, RefusesAtTheLimitsWithoutCharging) {
    struct Case {
        const char* name;
        int funds, limit, weapon, col, row;
        int blocker;  // a weapon of another country standing on the hex, -1 none
        const char* message;
    };
    // 999 is one below the tank's cost of 1000, the nearest amount that must fail. A null message
    // means that no box may appear.
    const Case cases[] = {
        {"funds below the price", 999, 100, kTank, 0, 0, -1, "兵器を購入するための軍資金が足りません。"},
        {"unit limit reached", 1000, 0, kTank, 0, 0, -1, "これ以上部隊を生産できません。"},
        // Without stowing but with stacking, an occupied layer is greyed and refused silently.
        {"occupied layer", 1000, 100, kFighter, 1, 2, kFighter, nullptr},
    };
    for (const Case& c : cases) {
        // A world per case keeps one case's funds, limit and blocker out of the next. It is
        // declared before the dialog, so it outlives the dialog that refers to its game.
        ProductionWorld w;
        BRPCGame& g = w.G();
        g.GetCountry(0).funds = c.funds;
        g.GetCountry(0).troopLimit = static_cast<uint16_t>(c.limit);
        if (c.blocker >= 0) w.Troop(1, 0, c.blocker, c.col, c.row);
        // boxes belongs to the fixture and would otherwise still hold the previous case's message.
        boxes.clear();
        BRPCProductionDialog d(owner.get(), g, &services, c.col, c.row);
        COLORREF colour = 0;
        Script({[&] {
                    SelectWeapon(d, c.weapon);
                    ClickItem(d.GetHandle(), 1011);
                },
                [&] {
                    // The cast relies on control 1000 being a BRPCProductionWeaponList. The colour
                    // is read here because the window is gone once Create returns.
                    colour = static_cast<BRPCProductionWeaponList*>(
                                 kwCWindow::FromHandle(GetDlgItem(d.GetHandle(), 1000)))
                                 ->RowColour(c.weapon);
                    PostMessageA(d.GetHandle(), WM_CLOSE, 0, 0);
                }});
        d.Create();
        EXPECT_EQ(d.GetResult(), 0) << c.name;
        EXPECT_EQ(g.GetCountry(0).funds, c.funds) << c.name;
        EXPECT_EQ(g.CountTroops(0), 0) << c.name;
        if (c.message) {
            ASSERT_EQ(boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes[0].text, c.message) << c.name;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.name;
            EXPECT_EQ(colour, PALETTERGB(128, 128, 128)) << c.name;
        }
        // Holds for the first case alone, where the tank's row is red because it cannot be paid
        // for.
        if (c.funds < 1000) {
            EXPECT_EQ(colour, PALETTERGB(255, 0, 0)) << c.name;
        }
    }
}

TEST_F(ProductionDialogTest, ArmSetChoiceAfterProducingAndKeepingTheDefaultOnClose) {
    // Way 0 picks the second set and confirms; way 1 shuts the arms dialog by its close box. Both
    // end with result 1, since the unit is produced either way.
    for (int way = 0; way < 2; ++way) {
        ProductionWorld w;
        BRPCGame& g = w.G();
        boxes.clear();
        BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
        std::string title;
        // Starts true so that the check below fails if the step never ran.
        bool hasCancel = true;
        Script({[&] {
                    SelectWeapon(d, kTwinTank);
                    ClickItem(d.GetHandle(), 1011);
                },
                [&] {
                    // Producing a weapon with several sets opens a second modal dialog. The test
                    // holds no pointer to it, so it is reached as the active window.
                    HWND arms = GetActiveWindow();
                    char text[64] = {};
                    GetWindowTextA(arms, text, sizeof text);
                    title = text;
                    hasCancel = GetDlgItem(arms, 1002) != nullptr;
                    if (way == 0) {
                        // Set buttons start at 1004, so 1005 is set 1; 1001 confirms.
                        ClickItem(arms, 1005);
                        ClickItem(arms, 1001);
                    } else {
                        PostMessageA(arms, WM_CLOSE, 0, 0);
                    }
                }});
        d.Create();
        EXPECT_EQ(d.GetResult(), 1);
        EXPECT_EQ(title, "初期武装選択 - gunship");
        EXPECT_FALSE(hasCancel);  // no cancel in the production phase
        ASSERT_EQ(g.CountTroops(0), 1);
        EXPECT_EQ(g.GetTroop(0, 0)->armSet, way == 0 ? 1 : 0);
        // Set 1 loads 4 rounds into slot 1, while the default set leaves that slot at 0.
        EXPECT_EQ(g.GetTroop(0, 0)->ammo[1], way == 0 ? 4 : 0);
    }
}

TEST_F(ProductionDialogTest, StowingQueuesUpToTheCapacityAndProducesOnOk) {
    BRPCGame& g = world.G();
    g.RulesInForce().SetRule(6, 1);
    // 800 pays for the twin tank (500) and leaves exactly the scout's 300, so the later refusal
    // can come from the full storage and not from a lack of money.
    g.GetCountry(0).funds = 800;
    // One unit already stowed in the factory at (0, 0) (capacity 2).
    world.Troop(0, 0, kScout, 3, 1);
    // Turning a unit on the map into a stowed one takes several matching changes: its entry at hex
    // (3, 1), its own position and flag, and the building's slot. The slot's list number counts
    // from 1, so {1, 0} is country 0's unit 0.
    BRPCTroop& stowed = *g.GetTroop(0, 0);
    g.SetHexTroop(3, 1, 2, 0, 0);
    stowed.col = 0, stowed.row = 0;
    stowed.flags |= kTroopStowed;
    g.GetBuilding(0).stow[0] = {1, 0};
    BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
    Script({[&] {
                HWND h = d.GetHandle();
                RECT client{};
                GetClientRect(h, &client);
                EXPECT_EQ(client.right, 836);
                EXPECT_EQ(StorageCount(d), 1);
                EXPECT_EQ(ItemText(h, 1013), "収納数 1/2");
                EXPECT_EQ(ItemText(h, 1006), "1/100");
                SelectStorage(d, 0);
                EXPECT_FALSE(Enabled(h, 1017));  // a stowed unit has no pack to choose
                ClickItem(h, 1012);              // and cannot be cancelled
                EXPECT_EQ(StorageCount(d), 1);
                SelectWeapon(d, kTwinTank);
                ClickItem(h, 1011);
            },
            [&] {
                HWND h = d.GetHandle();
                EXPECT_EQ(StorageCount(d), 2);
                EXPECT_EQ(ItemText(h, 1005), "300");
                // The dialog's own remaining amount after the queued entry, 800 - 500.
                EXPECT_EQ(d.Funds(), 300);
                EXPECT_EQ(ItemText(h, 1006), "2/100");
                EXPECT_EQ(ItemText(h, 1013), "収納数 2/2");
                SelectWeapon(d, kScout);
                ClickItem(h, 1011);  // the storage is full
            },
            [&] {
                HWND h = d.GetHandle();
                // Row 0 is the unit that was already stowed, so the queued entry is row 1.
                SelectStorage(d, 1);
                EXPECT_TRUE(Enabled(h, 1017));
                ClickItem(h, 1012);  // take it back
            },
            [&] {
                HWND h = d.GetHandle();
                EXPECT_EQ(StorageCount(d), 1);
                // Taking the entry back returns its 500 and its place in the unit count.
                EXPECT_EQ(ItemText(h, 1005), "800");
                EXPECT_EQ(ItemText(h, 1006), "1/100");
                SelectWeapon(d, kScout);
                ClickItem(h, 1011);
            },
            [&] {
                HWND h = d.GetHandle();
                SelectStorage(d, 1);
                ClickItem(h, 1007);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    // One box in the whole run: trying to cancel the stowed unit was refused without a message.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "建物の最大収納数を超えるため生産できません。");
    // Only the scout, still queued at OK, was produced into the building, at the rules' cost.
    ASSERT_EQ(g.CountTroops(0), 2);
    const BRPCTroop& made = *g.GetTroop(0, 1);
    EXPECT_EQ(made.weapon, kScout);
    EXPECT_TRUE(made.flags & kTroopStowed);
    EXPECT_EQ(g.GetBuilding(0).CountStowed(), 2);
    // 800 - 300 for the scout; the twin tank that was taken back costs nothing.
    EXPECT_EQ(g.GetCountry(0).funds, 500);
}

TEST_F(ProductionDialogTest, StowingCancelledOrEmptyOkLeavesTheGameUntouched) {
    BRPCGame& g = world.G();
    g.RulesInForce().SetRule(6, 1);
    // Way 0 queues a tank and cancels with 1008. Way 1 presses OK with an empty queue, which
    // answers 1 although nothing is produced. Both use the same world, as neither may change it.
    for (int way = 0; way < 2; ++way) {
        BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
        Script({[&] {
                    if (way == 0) {
                        SelectWeapon(d, kTank);
                        ClickItem(d.GetHandle(), 1011);
                    } else {
                        ClickItem(d.GetHandle(), 1007);
                    }
                },
                [&] {
                    // In way 1 the OK may already have closed the dialog, leaving no window to
                    // click.
                    if (d.GetHandle()) ClickItem(d.GetHandle(), 1008);
                }});
        d.Create();
        EXPECT_EQ(d.GetResult(), way == 0 ? 0 : 1);
        EXPECT_EQ(g.CountTroops(0), 0);
        EXPECT_EQ(g.GetCountry(0).funds, 1000);
    }
}

TEST_F(ProductionDialogTest, StowSlotsNamingNoUnitAreSkipped) {
    BRPCGame& g = world.G();
    g.RulesInForce().SetRule(6, 1);
    // A saved building whose slots name a slot beyond the list, a list beyond the sides and a
    // slot holding no unit's weapon.
    g.GetBuilding(2).stow[0] = {1, 999};
    g.GetBuilding(2).stow[1] = {12, 0};
    // Valid numbers, but this test creates no unit in country 0's list, so slot 0 is vacant.
    g.GetBuilding(2).stow[2] = {1, 0};
    BRPCProductionDialog d(owner.get(), g, &services, 1, 2);
    // A count of 0 is the expected answer, so -1 marks a step that did not run.
    int shown = -1;
    Script({[&] {
        shown = StorageCount(d);
        // Forces a paint at once, so drawing the list is exercised with these slots too.
        UpdateWindow(GetDlgItem(d.GetHandle(), 1010));
        PostMessageA(d.GetHandle(), WM_CLOSE, 0, 0);
    }});
    d.Create();
    EXPECT_EQ(shown, 0);
}

TEST_F(ProductionDialogTest, PackChoiceOfAQueuedEntryIsTheProducedUnitsArmSet) {
    BRPCGame& g = world.G();
    g.RulesInForce().SetRule(6, 1);
    BRPCProductionDialog d(owner.get(), g, &services, 0, 0);
    Script({[&] {
                SelectWeapon(d, kTwinTank);
                ClickItem(d.GetHandle(), 1011);
            },
            [&] {
                // Nothing was stowed beforehand, so the queued entry is row 0. Queueing does not
                // ask for a set; it starts at 0 until 1017 opens the choice.
                SelectStorage(d, 0);
                EXPECT_EQ(d.QueuedArmSet(0), 0);
                ClickItem(d.GetHandle(), 1017);
            },
            [&] {
                HWND arms = GetActiveWindow();
                ClickItem(arms, 1005);
                ClickItem(arms, 1001);
            },
            [&] {
                EXPECT_EQ(d.QueuedArmSet(0), 1);
                ClickItem(d.GetHandle(), 1007);
            }});
    d.Create();
    EXPECT_EQ(d.GetResult(), 1);
    ASSERT_EQ(g.CountTroops(0), 1);
    // The set chosen while the entry was queued reaches the unit made at OK, and the cost stays at
    // the twin tank's 500.
    EXPECT_EQ(g.GetTroop(0, 0)->armSet, 1);
    EXPECT_EQ(g.GetCountry(0).funds, 500);
}

}  // namespace
}  // namespace wintest
