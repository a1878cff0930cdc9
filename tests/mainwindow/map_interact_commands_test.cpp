// The troop commands from the map on a small fixture world against the real rules: the hexes
// each command offers, the commands that run at once, the questions and refusals, the missile
// base, stepping back out of a mode and the popup menus of stacks, loads and targets.
#include <deque>
#include <functional>
#include <string>

#include "mainwindow/mappopup.h"
#include "tests/mainwindow/map_fixture.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"

namespace maptest {
namespace {

using M = BRPCMapCommandMode;

// One item of a popup menu as the player sees it: the entry (or header code), whether it can be
// chosen, and the items of its sub-menu.
struct MenuItem {
    uint32_t data = 0;
    bool separator = false, enabled = true;
    unsigned id = 0;
    std::vector<MenuItem> sub;
};

// Copies a menu into plain values, calling itself for a submenu, so a test can still examine the
// result after the menu has been destroyed. An item without a submenu leaves sub empty.
std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> out;
    // GetMenuItemCount gives -1 for an invalid handle; the loop then does not run and the result
    // is an empty list.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOA info{};
        // The size has to be set before the call, because GetMenuItemInfoA rejects a structure
        // whose cbSize it does not know.
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_SUBMENU | MIIM_STATE | MIIM_FTYPE;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        MenuItem item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.data = static_cast<uint32_t>(info.dwItemData);
        // For an item that opens a submenu, GetMenuState also returns the number of its items in
        // the high byte, so the two flag bits are masked out instead of comparing the whole value.
        item.enabled = !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
        item.id = info.wID;
        if (info.hSubMenu) item.sub = ReadMenu(info.hSubMenu);
        out.push_back(item);
    }
    return out;
}

// Packs an expected unit in the same form as the data of a menu item, so list and index are
// compared in one step.
uint32_t U(int list, int index) { return BRPCMapMenu::Pack(list, index); }

}  // namespace
}  // namespace maptest

// Stands outside maptest so that GoogleTest can find it by the type of its argument; a failed
// comparison of marked hexes then prints coordinates instead of raw bytes.
inline std::ostream& operator<<(std::ostream& o, const BRPCHexPoint& p) {
    return o << "(" << p.col << ", " << p.row << ")";
}

namespace maptest {
namespace {

// Answers the map's questions from a script, records what was asked and what menus showed.
struct Script : BRPCMapQuestions {
    // Text and caption are joined with a bar, the form in which the tests write their expected
    // questions. The hook onAsk runs before an answer is taken, so it sees the map as it is while
    // the question is open. With no scripted answer left the result is IDOK, which suits plain
    // reports.
    int Ask(kwCWindow*, const char* text, const char* caption, unsigned) override {
        asked.push_back(std::string(text) + "|" + caption);
        if (onAsk) onAsk();
        if (answers.empty()) return IDOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Returns false, which the map takes as a cancelled preview: no fight is carried out, and a
    // test can check which defender was passed.
    bool PreviewAttack(kwCWindow*, BRPCGame&, BRPCEngagement& e, int) override {
        previews.push_back({e.side[1].list, e.side[1].index});
        return false;
    }
    std::vector<std::pair<int, int>> previews;  // the defender of each attack preview
    bool Produce(kwCWindow*, BRPCGame&, BRPCMapHost&, int col, int row) override {
        produced.push_back({col, row});
        return false;
    }
    std::vector<BRPCHexPoint> produced;
    // Writes five numbers to the shared dialogs list, where Split writes six. The shared field
    // amount decides the outcome: -1 cancels, and zero or more is handed back through strength as
    // an accepted answer.
    bool Merge(kwCWindow*, BRPCGame&, int list, int index, int partner, int col, int row,
               int& strength) override {
        dialogs.push_back({list, index, partner, col, row});
        strength = amount;
        return amount >= 0;
    }
    // Uses the same amount as Merge, so a test that goes through both dialogs has to set it again
    // in between.
    bool Split(kwCWindow*, BRPCGame&, int list, int index, int col, int row, int targetCol, int targetRow,
               int& strength) override {
        dialogs.push_back({list, index, col, row, targetCol, targetRow});
        strength = amount;
        return amount >= 0;
    }
    // Counts the calls without recording the arguments. The default answer of -1 cancels the
    // change.
    bool ChangeArms(kwCWindow*, BRPCGame&, int, int, int& set) override {
        ++armDialogs;
        set = armAnswer;
        return armAnswer >= 0;
    }
    // The menu is read, closed as the real loop closes it, and the chosen item (an index into
    // the top level, or a path through sub-menus) comes back as WM_COMMAND.
    void TrackMenu(kwCWindow* owner, HMENU menu, int, int) override {
        // Read before WM_EXITMENULOOP is sent below, since the map deletes the menu when it
        // handles that message.
        menus.push_back(ReadMenu(menu));
        unsigned id = 0;
        if (!choose.empty()) {
            const MenuItem* item = nullptr;
            // Points into the stored copy. It stays valid during the walk because nothing is added
            // to menus until the walk is over.
            const std::vector<MenuItem>* level = &menus.back();
            // Follows the path one level at a time: {0, 2, 0} takes the first item, the third item
            // of its submenu and the first item below that. Headers and separators count as
            // positions, and the path must exist in the menu shown, as the indexes are not range
            // checked.
            for (int i : choose) {
                item = &(*level)[i];
                level = &item->sub;
            }
            // A disabled item leaves id at 0, so choosing a header ends like a menu closed without
            // a choice.
            if (item && item->enabled) id = item->id;
        }
        // The end of the loop is sent and so handled at once, while the command is posted and
        // waits until messages are pumped. The map therefore sees the menu closed first and the
        // choice afterwards.
        SendMessageA(owner->GetHandle(), WM_EXITMENULOOP, 0, 0);
        if (id) PostMessageA(owner->GetHandle(), WM_COMMAND, id, 0);
    }
    // Used up from the front, one for each question.
    std::deque<int> answers;
    std::vector<std::string> asked;
    std::function<void()> onAsk;
    int armDialogs = 0, armAnswer = -1;
    std::vector<std::vector<int>> dialogs;  // the merge and split dialogs' arguments
    int amount = -1;                        // their answer; -1 cancels
    std::vector<std::vector<MenuItem>> menus;
    // Stays in force for later menus until a test changes it; when empty, menus are closed without
    // a choice.
    std::vector<int> choose;
};

// The values are used as weapon indexes, so their order must match the AddWeapon calls in
// BuildWorld. A new weapon goes in at the same position in both places.
enum FixtureWeapon {
    Tank,
    Jet,
    Engineer,
    Supplier,
    Infantry,
    Truck,
    Jammer,
    Missile,
    Civilian,
    Rocket,
    Headquarters,
    BuildTank,
    Gunner
};
// Used as terrain values in the same way: the order has to match the AddLand calls in BuildWorld.
enum FixtureLand { OpenLand, BridgeSite, Town, DropZone, Marsh };

// Fixture for the command tests. SetUp builds the world and opens the map; a test then places its
// troops and buildings, calls Begin and acts through mouse messages and troop commands, with
// script answering whatever the map asks.
class MapCommandTest : public MapTest {
protected:
    // Ignores the size it is given and lays out a map of 8 by 8 hexes.
    void BuildWorld(int, int) override {
        world = std::make_unique<fixture::Scenario>();
        fixture::Scenario& w = *world;
        w.AddLand(fixture::Land("平地", kLandBasic));
        BRPCLand site = fixture::Land("川", kLandRiver);
        site.flags = kLandBridgeBuildable;
        w.AddLand(site);
        BRPCLand town = fixture::Land("町", kLandMediumCity);
        town.durability = 20;
        town.stowCapacity = 6;
        w.AddLand(town);
        BRPCLand zone = fixture::Land("降下地", kLandBasic);
        zone.flags = kLandParatroops;
        w.AddLand(zone);
        BRPCLand marsh = fixture::Land("沼", kLandBasic);
        // A zero cost for every kind of movement makes the marsh impossible to enter, which the
        // production test uses to rule out a weapon that is otherwise buildable.
        for (uint8_t& m : marsh.moveCost) m = 0;
        w.AddLand(marsh);

        BRPCWeapon tank = fixture::Weapon("戦車", 2, 0, 10, 1);
        tank.supplyBy = 0x0001;
        w.AddWeapon(tank);
        w.AddWeapon(fixture::Weapon("戦闘機", 0, 0, 10, 1));
        BRPCWeapon engineer = fixture::Weapon("工兵", 2, 0, 4, 1);
        engineer.flags = kWeaponWorksOnBuildings;
        w.AddWeapon(engineer);
        BRPCWeapon supplier = fixture::Weapon("補給車", 2, 36, 4, 1);
        supplier.arms[0].kind = kArmSupply;
        supplier.armSets[0].ammo[0] = 5;
        w.AddWeapon(supplier);
        BRPCWeapon infantry = fixture::Weapon("歩兵", 2, 1, 1, 10);
        infantry.carriedClass = 0x02;
        w.AddWeapon(infantry);
        BRPCWeapon truck = fixture::Weapon("輸送車", 2, 5, 4, 1);
        // 0x06 contains the bit 0x02 that infantry and civilians have as carriedClass, and these
        // are the units the tests load into trucks.
        truck.cargoBay[0] = 0x06;
        truck.cargoBay[1] = 0x06;
        truck.transportClass = 4;
        w.AddWeapon(truck);
        BRPCWeapon jammer = fixture::Weapon("電子戦機", 0, 0, 2, 1);
        jammer.arms[0].kind = kArmEcm;
        // A reach of 2 covers 1 + 6 + 12 = 19 hexes, the number the jamming test counts while the
        // question is open.
        jammer.arms[0].range = 2;
        jammer.armSets[0].ammo[0] = 3;
        w.AddWeapon(jammer);
        w.AddWeapon(fixture::Weapon("誘導弾", 0, 0, 1, 1));
        BRPCWeapon civilian = fixture::Weapon("民間", 2, 0, 1, 1);
        civilian.carriedClass = 0x02;
        w.AddWeapon(civilian);
        BRPCWeapon rocket = fixture::Weapon("ロケット", 2, 0, 4, 1);
        rocket.arms[0].kind = kArmBallistic;
        rocket.arms[0].range = 4;
        rocket.arms[0].strike = 5;
        rocket.armSets[0].ammo[0] = 2;
        // Stored as the weapon index plus one, here 7 + 1 = 8; the missile base test fills the
        // same field of a building in the same form.
        rocket.missileWeapon = Missile + 1;
        w.AddWeapon(rocket);
        w.AddWeapon(fixture::Weapon("司令部", 2, 39, 1, 10));
        BRPCWeapon buildable = fixture::Weapon("新戦車", 2, 0, 10, 1);
        // No other weapon of the fixture has this flag. The production test depends on that:
        // allowing Tank opens nothing, while allowing this one does.
        buildable.flags = kWeaponByProductType;
        w.AddWeapon(buildable);
        BRPCWeapon gunner = fixture::Weapon("対空戦車", 2, 0, 10, 1);
        gunner.arms[0].kind = kArmNormal;
        gunner.arms[0].range = 1;
        gunner.arms[0].hitPower = 10;
        gunner.arms[0].flags = 0x00FF;  // usable near and far, before and after a move
        for (uint8_t& a : gunner.arms[0].attack) a = 5;
        gunner.armSets[0].ammo[0] = 5;
        for (uint8_t& r : gunner.searchRadius) r = 2;
        w.AddWeapon(gunner);
        w.Commit();
        w.Map(std::vector<std::string>(8, std::string(8, '.')), {});
        // The last argument has one bit per ally: 0b0010 names country 1 and 0b0001 country 0, so
        // these two are allied and country 2 is an enemy to both. Building owners are written one
        // higher, so an owner of 2 means country 1.
        w.Country(0, 1, 0b0010);
        w.Country(1, 1, 0b0001);
        w.Country(2, 2, 0);
        G().CreateDirtyHexGrid();
        G().CreateSpatialGrids();
        G().Settings().mapOnLabel = false;
        G().Settings().mapOnWinLabel = false;
        // The player both watches and moves country 0, so list 0 in the tests holds the player's
        // own troops.
        G().TurnState().viewer = 0;
        G().TurnState().current = 0;
        G().TurnState().phase = 5;
    }
    void SetUp() override {
        MapTest::SetUp();
        Open(false, 400, 320);
    }
    // Builds the troops, then shows the map.
    void Begin() {
        // Visibility depends on where the troops stand, so it is computed after a test has placed
        // them. Troops added after Begin need another RecomputeVisibility, as the supply and split
        // tests do.
        G().RecomputeVisibility();
        // Set before the map starts, so that its questions and menus go to the script and no real
        // dialog can stop the test.
        map->SetQuestions(&script);
        Start();
        test::PumpUntilIdle();
    }
    void TearDown() override {
        // The script is a member of this class and is destroyed before the base class, so the map
        // has to let go of it first. The check covers a SetUp that failed before there was a map.
        if (map) map->SetQuestions(nullptr);
        MapTest::TearDown();
    }
    // Presses the left button in the middle of the hex, half a cell from its top left corner. The
    // pumping afterwards lets posted messages, such as the WM_COMMAND from a chosen menu item,
    // take effect before the test goes on.
    void Click(int col, int row) {
        const BRPCViewPoint p = map->HexToPixel(col, row);
        const int c = map->CellSize();
        SendMessageA(map->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x + c / 2, p.y + c / 2));
        test::PumpUntilIdle();
    }
    // Uses one fixed point, since the tests need the right button only for stepping back and not
    // for any particular hex.
    void RightClick() {
        SendMessageA(map->GetHandle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        SendMessageA(map->GetHandle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        test::PumpUntilIdle();
    }
    // Selects the unit at (col, row) and chooses a command for it at its own hex; a carrier with
    // cargo is chosen from its hex's menu at the head of its own sub-menu, any other unit of a
    // hex with choices by the path `pick`.
    void CommandAtOwnHex(int col, int row, int command, std::vector<int> pick = {}) {
        // Layer 2 is asked first and layer 0 only when nothing is found there, so h describes the
        // first unit found and the ground unit wins over an aircraft on the same hex.
        BRPCHexTroop h;
        const BRPCTroop* t = G().GetTroopAtHex(col, row, 2, h) || G().GetTroopAtHex(col, row, 0, h)
                                 ? G().GetTroop(h.list, h.index)
                                 : nullptr;
        // For a loaded carrier the path {0, 0} opens its submenu and takes the head item, which is
        // the carrier itself and not its cargo. The argument pick has no effect in that case.
        script.choose = t && (t->flags & kTroopCarrying) ? std::vector<int>{0, 0} : pick;
        Click(col, row);
        // Cleared so that a menu opened by the command itself is not answered with the path meant
        // for choosing the unit.
        script.choose.clear();
        // The first click selects the unit and the second, on the same hex, proposes to stay
        // there; the command is sent from that state. A failed ASSERT leaves this helper only, and
        // the calling test continues.
        ASSERT_EQ(map->CommandMode(), M::MoveDestination);
        Click(col, row);
        ASSERT_EQ(map->CommandMode(), M::MoveConfirm);
        SendMessageA(map->GetHandle(), BRPCMsg::MapTroopCommand, static_cast<WPARAM>(command), 0);
        test::PumpUntilIdle();
    }
    // Collects the marked hexes row by row and from left to right within a row. Expected lists
    // must have the same order, for example (4, 3) before (3, 4).
    std::vector<BRPCHexPoint> Marked() {
        std::vector<BRPCHexPoint> out;
        for (int r = 0; r < G().MapHeight(); ++r)
            for (int c = 0; c < G().MapWidth(); ++c)
                if (G().IsTargetMarked(c, r)) out.push_back({c, r});
        return out;
    }
    // Gives the neighbours that lie on the map, sorted in the order Marked uses so that both lists
    // can be compared directly. At the map's edge there are fewer than six.
    std::vector<BRPCHexPoint> Around(int col, int row, bool withCentre) {
        std::vector<BRPCHexPoint> out;
        for (int dir = 0; dir < 6; ++dir) {
            const BRPCHexPoint n = G().Neighbor(col, row, dir);
            if (G().IsOnMap(n.col, n.row)) out.push_back(n);
        }
        if (withCentre) out.push_back({col, row});
        std::sort(out.begin(), out.end(), [](BRPCHexPoint a, BRPCHexPoint b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        return out;
    }
    fixture::Scenario& W() { return *world; }
    Script script;
};

// The truck fills the ground of its own hex, so the civilians can only step out beside it; the jet
// leaves the ground below free, so its own hex is offered as well. List 8 holds the civilians,
// tied to their carrier by its list and index.
TEST_F(MapCommandTest, ReleasingCiviliansOffersTheOwnHexOnlyFromTheAir) {
    W().Troop(0, 0, Truck, 3, 3);
    W().Aboard(8, 0, Civilian, 0, 0);
    W().Troop(0, 1, Jet, 5, 4);
    W().Aboard(8, 1, Civilian, 0, 1);
    W().Troop(1, 0, Tank, 2, 3);  // a seen unit next to the truck takes that hex away
    Begin();
    CommandAtOwnHex(3, 3, 19);
    EXPECT_EQ(map->CommandMode(), M::ReleaseHex);
    // Six neighbours less the one under the enemy tank leave five, without the centre.
    std::vector<BRPCHexPoint> expected = Around(3, 3, false);
    std::erase(expected, BRPCHexPoint{2, 3});
    EXPECT_EQ(Marked(), expected);

    // An unmarked hex does nothing; a right click steps back to the move with no marks left.
    Click(3, 3);
    EXPECT_EQ(map->CommandMode(), M::ReleaseHex);
    RightClick();
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_TRUE(Marked().empty());
    RightClick();
    EXPECT_FALSE(map->IsCommandActive());

    CommandAtOwnHex(5, 4, 19);
    EXPECT_EQ(Marked(), Around(5, 4, true));
    // A marked hex carries the command out: the civilians stand there.
    const BRPCHexPoint target = Around(5, 4, false).front();
    Click(target.col, target.row);
    EXPECT_FALSE(map->IsCommandActive());
    // The release has to show on both sides: the civilians get the position of the clicked hex and
    // the carrier loses its carrying flag.
    EXPECT_EQ(G().GetTroop(8, 1)->col, target.col);
    EXPECT_EQ(G().GetTroop(8, 1)->row, target.row);
    EXPECT_FALSE(G().GetTroop(0, 1)->flags & kTroopCarrying);
}

TEST_F(MapCommandTest, MarkedHexesOfTheHexCommands) {
    // Bridge sites beside the engineer, one of them held by an enemy; civilians on the ground
    // next to a truck, and some that are seen by nobody of country 0.
    W().Troop(0, 0, Engineer, 3, 3);
    // Direction 0 is the western neighbour, 2 the north-eastern and 3 the eastern one; the other
    // tests use the same numbers.
    const BRPCHexPoint east = G().Neighbor(3, 3, 3), west = G().Neighbor(3, 3, 0);
    const BRPCHexPoint ne = G().Neighbor(3, 3, 2);
    for (BRPCHexPoint p : {east, west, ne}) G().TerrainAt(p.col, p.row).terrain = BridgeSite;
    // This enemy stands on a bridge site, so only the north-eastern and eastern sites are left to
    // be offered.
    W().Troop(2, 0, Tank, west.col, west.row);
    W().Troop(0, 1, Truck, 6, 6);
    W().Troop(8, 0, Civilian, 5, 6);
    Begin();
    CommandAtOwnHex(3, 3, 14);
    EXPECT_EQ(map->CommandMode(), M::BridgeHex);
    std::vector<BRPCHexPoint> bridges = {ne, east};
    // Brings the sites into the row order that Marked returns.
    std::sort(bridges.begin(), bridges.end(),
              [](BRPCHexPoint a, BRPCHexPoint b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    EXPECT_EQ(Marked(), bridges);
    // The first right click leaves the choice of a hex for the move, the second drops the selected
    // unit.
    RightClick();
    RightClick();
    ASSERT_FALSE(map->IsCommandActive());

    CommandAtOwnHex(6, 6, 18);
    EXPECT_EQ(map->CommandMode(), M::TakeInHex);
    EXPECT_EQ(Marked(), (std::vector<BRPCHexPoint>{{5, 6}}));
    Click(5, 6);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_TRUE(G().GetTroop(0, 1)->flags & kTroopCarrying);
}

TEST_F(MapCommandTest, SupplyWithOneSupplierRunsAtOnceAndWithTwoWaitsForTheHex) {
    BRPCTroop& tank = W().Troop(0, 0, Tank, 3, 3);
    const BRPCHexPoint a = G().Neighbor(3, 3, 0), b = G().Neighbor(3, 3, 3);
    W().Troop(0, 1, Supplier, a.col, a.row);
    // Lowered so that a refill is visible; the reference still reads the tank's record after the
    // command has run.
    tank.fuel = 5;
    Begin();
    CommandAtOwnHex(3, 3, 16);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_GT(tank.fuel, 5);
    EXPECT_TRUE(Marked().empty());

    BRPCTroop& second = W().Troop(0, 2, Tank, 3, 5);
    W().Troop(0, 3, Supplier, G().Neighbor(3, 5, 0).col, G().Neighbor(3, 5, 0).row);
    W().Troop(0, 4, Supplier, G().Neighbor(3, 5, 3).col, G().Neighbor(3, 5, 3).row);
    second.fuel = 5;
    (void)b;
    // The second tank and its suppliers were added after Begin, so what country 0 sees has to be
    // worked out again.
    G().RecomputeVisibility();
    CommandAtOwnHex(3, 5, 16);
    EXPECT_EQ(map->CommandMode(), M::SupplierHex);
    EXPECT_EQ(Marked().size(), 2u);
    // Direction 3 is where supplier 4 was placed. The drop in its ammunition proves that the
    // clicked hex decides who supplies, and not the order of the troops.
    const BRPCHexPoint from = G().Neighbor(3, 5, 3);
    const int before = G().GetTroop(0, 4)->ammo[0];
    Click(from.col, from.row);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_GT(second.fuel, 5);
    EXPECT_LT(G().GetTroop(0, 4)->ammo[0], before);  // the chosen supplier paid for it
}

TEST_F(MapCommandTest, LoadWithOneCarrierLoadsAtOnceAndWithSeveralOffersTheMenu) {
    // The infantry stands in a town of its own; the carriers are stowed there.
    G().TerrainAt(3, 3).terrain = Town;
    W().Building(3, 3, 1);
    W().Troop(0, 0, Infantry, 3, 3);
    Begin();
    // Placing the truck also enters it on the ground layer of the hex. That entry is removed and
    // given back to the infantry before the truck is flagged as stowed and added to the building,
    // so that only the infantry stands outside. SetHexTroop takes the list plus one, so 1, 0 means
    // troop 0 of list 0.
    auto stow = [&](int slot) {
        BRPCTroop& t = W().Troop(0, slot, Truck, 3, 3);
        G().ClearHexTroopOf(3, 3, 2, 0, slot);
        G().SetHexTroop(3, 3, 2, 1, 0);  // the infantry keeps the hex
        t.flags |= kTroopStowed;
        G().GetBuilding(0).AddStowed(G(), 0, slot);
    };
    stow(1);
    CommandAtOwnHex(3, 3, 11, {0});      // the infantry, before the stowed truck
    EXPECT_EQ(script.menus.size(), 1u);  // the hex's units; no load menu follows
    EXPECT_FALSE(map->IsCommandActive());
    // Both records have to change: the infantry is aboard and the truck is carrying.
    EXPECT_TRUE(G().GetTroop(0, 0)->flags & kTroopAboard);
    EXPECT_TRUE(G().GetTroop(0, 1)->flags & kTroopCarrying);
}

TEST_F(MapCommandTest, LoadMenuListsTheCarriersAndItsChoiceLoads) {
    G().TerrainAt(3, 3).terrain = Town;
    W().Building(3, 3, 1);
    W().Troop(0, 0, Infantry, 3, 3);
    for (int slot : {1, 2}) {
        BRPCTroop& t = W().Troop(0, slot, Truck, 3, 3);
        G().ClearHexTroopOf(3, 3, 2, 0, slot);
        t.flags |= kTroopStowed;
        G().GetBuilding(0).AddStowed(G(), 0, slot);
    }
    // Gives the ground layer back to the infantry once, after both trucks have been moved into the
    // building.
    G().SetHexTroop(3, 3, 2, 1, 0);
    Begin();
    // Picks the infantry at the first click. The second click on the hex opens no further menu, as
    // the count of one below shows.
    script.choose = {0};
    Click(3, 3);
    Click(3, 3);
    ASSERT_EQ(script.menus.size(), 1u);
    // The hex's own menu: the infantry, then the stowed trucks.
    ASSERT_EQ(script.menus[0].size(), 4u);
    EXPECT_EQ(script.menus[0][0].data, U(0, 0));
    EXPECT_TRUE(script.menus[0][1].separator);
    EXPECT_EQ(script.menus[0][3].data, U(0, 2));
    ASSERT_EQ(map->CommandMode(), M::MoveConfirm);
    script.choose = {3};  // header, separator, first truck, second truck
    SendMessageA(map->GetHandle(), BRPCMsg::MapTroopCommand, 11, 0);
    test::PumpUntilIdle();
    ASSERT_EQ(script.menus.size(), 2u);
    const std::vector<MenuItem>& m = script.menus[1];
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].data, BRPCMapMenu::kTargetHeader);
    // The first truck has this same id. The header is disabled and can't be chosen, so the id
    // stands for the truck when it comes back as a command.
    EXPECT_EQ(m[0].id, BRPCMapMenu::kFirstId);
    EXPECT_FALSE(m[0].enabled);
    EXPECT_TRUE(m[1].separator);
    EXPECT_EQ(m[2].data, U(0, 1));
    EXPECT_EQ(m[3].data, U(0, 2));
    EXPECT_TRUE(m[2].enabled && m[3].enabled);
    EXPECT_FALSE(map->IsUnitMenuOpen());  // deleted when the menu loop ended
    EXPECT_FALSE(map->IsCommandActive());
    // Item 3 was the second truck, so that one is loaded and the first stays empty.
    EXPECT_TRUE(G().GetTroop(0, 2)->flags & kTroopCarrying);
    EXPECT_FALSE(G().GetTroop(0, 1)->flags & kTroopCarrying);
}

TEST_F(MapCommandTest, UnitMenuNestsCargoAndItsChoiceSelectsTheUnit) {
    // A truck carrying a truck (which carries infantry) and a second infantry.
    W().Troop(0, 0, Truck, 3, 3);
    // The last two arguments name the carrier: truck 1 and infantry 2 are in truck 0, and infantry
    // 3 is in truck 1.
    W().Aboard(0, 1, Truck, 0, 0);
    W().Aboard(0, 2, Infantry, 0, 0);
    W().Aboard(0, 3, Infantry, 0, 1);
    Begin();
    script.choose = {0, 2, 0};  // the carrier's sub-menu, the inner carrier's, its head item
    Click(3, 3);
    ASSERT_EQ(script.menus.size(), 1u);
    const std::vector<MenuItem>& top = script.menus[0];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].data, U(0, 0));
    ASSERT_EQ(top[0].sub.size(), 4u);  // the carrier itself, a separator, its two cargo units
    EXPECT_EQ(top[0].sub[0].data, U(0, 0));
    // The head item has no submenu of its own, which is what makes the carrier itself selectable.
    EXPECT_TRUE(top[0].sub[0].sub.empty());
    EXPECT_TRUE(top[0].sub[1].separator);
    EXPECT_EQ(top[0].sub[2].data, U(0, 1));
    ASSERT_EQ(top[0].sub[2].sub.size(), 3u);  // the inner carrier opens its own sub-menu
    EXPECT_EQ(top[0].sub[2].sub[2].data, U(0, 3));
    EXPECT_EQ(top[0].sub[3].data, U(0, 2));
    // The chosen item was the inner truck's head item: that unit is selected for its move.
    EXPECT_TRUE(map->IsCommandActive());
    // The path ended at the inner truck, so the acting unit is 1 and not the outer truck 0.
    EXPECT_EQ(G().actingList, 0);
    EXPECT_EQ(G().actingIndex, 1);
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
}

// Lists 200 and 201 in first place give the target header and list 1 gives the attacker header;
// the third case holds the same entries as the first in reverse, so the first entry alone decides.
TEST_F(MapCommandTest, TargetMenuHeaderFollowsTheFirstEntry) {
    Begin();
    G().Buildings().push_back(BRPCBuilding{});
    for (auto [entries, header] :
         {std::pair{std::vector<uint32_t>{U(200, 0), U(1, 0)}, BRPCMapMenu::kTargetHeader},
          std::pair{std::vector<uint32_t>{U(201, 0)}, BRPCMapMenu::kTargetHeader},
          std::pair{std::vector<uint32_t>{U(1, 0), U(200, 0)}, BRPCMapMenu::kAttackerHeader}}) {
        // Building a menu fills the popup hexes, and the check below expects entry i at position
        // i, so the entries of the previous round have to go first.
        G().ClearPopupHexes();
        BRPCTargetMenu menu(G(), entries);
        const std::vector<MenuItem> items = ReadMenu(menu.Handle());
        // One more than the entries, for the header; there is no separator here, unlike in the
        // load menu.
        ASSERT_EQ(items.size(), entries.size() + 1);
        EXPECT_EQ(items[0].data, header);
        EXPECT_FALSE(items[0].enabled);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(items[i + 1].data, entries[i]);
            EXPECT_EQ(items[i + 1].id, BRPCMapMenu::kFirstId + i);  // shares 40200 with the header
            int a = 0, b = 0;
            ASSERT_TRUE(G().GetPopupHex(static_cast<int>(i), a, b));
            EXPECT_EQ(U(a, b), entries[i]);
        }
    }
}

TEST_F(MapCommandTest, RefusalsAndQuestionsOfTheCommands) {
    // A setup runs after the tank has been placed and before Begin, so visibility takes its
    // changes into account.
    struct Case {
        const char* name;
        std::function<void()> setup;
        int command;
        std::deque<int> answers;
        std::vector<std::string> asked;
        M mode;  // the mode afterwards
    };
    const std::vector<Case> cases = {
        {"fire while reloading",
         [&] { G().GetTroop(0, 0)->reload = 2; },
         2,
         {},
         {"射撃可能まで、後 2 ターン必要です。|報告"},
         M::MoveDestination},
        {"fire with no target", [] {}, 2, {}, {"攻撃可能な目標がありません。|報告"}, M::MoveDestination},
        {"occupy an ally's town, no",
         [&] {
             G().TerrainAt(3, 3).terrain = Town;
             W().Building(3, 3, 2);
         },
         3,
         {IDNO},
         {"同盟国の建物を占領します。\n締結している全ての同盟が破棄されます。よろしいですか？|占領確認"},
         M::MoveDestination},
        {"destroy by an engineer on an ally's town, no",
         [&] {
             G().GetTroop(0, 0)->weapon = Engineer;
             G().TerrainAt(3, 3).terrain = Town;
             W().Building(3, 3, 2);
             // The clean-up at the end of a round does not touch the rules, so a case placed after
             // this one runs with them set as well.
             G().RulesInForce().SetRule(15, 1);
             G().RulesInForce().SetRule(23, 1);
         },
         5,
         {IDNO},
         {"同盟国の建物を爆撃/破壊します。\n締結している全ての同盟が破棄されます。よろしいですか？|占領確認"},
         M::MoveDestination},
        {"arm change cancelled", [] {}, 13, {}, {}, M::MoveConfirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tank is placed again in the same slot every round, so a reload time or weapon
        // changed by one case does not reach the next.
        W().Troop(0, 0, Tank, 3, 3);
        c.setup();
        Begin();
        script.asked.clear();
        script.answers = c.answers;
        CommandAtOwnHex(3, 3, c.command);
        EXPECT_EQ(script.asked, c.asked);
        EXPECT_EQ(map->CommandMode(), c.mode);
        EXPECT_TRUE(map->IsCommandActive());
        EXPECT_TRUE(Marked().empty());
        while (map->IsCommandActive()) RightClick();
        // List, cell and terrain are reset together; a cell that kept its number would refer to a
        // building no longer in the list.
        G().Buildings().clear();
        G().CellAt(3, 3).building = 0;
        G().TerrainAt(3, 3).terrain = OpenLand;
    }
    // Of the five cases only the last opens the dialog. Cancelling it leaves the mode at
    // MoveConfirm, whereas the refused commands fall back to MoveDestination.
    EXPECT_EQ(script.armDialogs, 1);
}

TEST_F(MapCommandTest, MergeAndSplitGoThroughTheirDialogs) {
    BRPCTroop& a = W().Troop(0, 0, Tank, 3, 3);
    const BRPCHexPoint east = G().Neighbor(3, 3, 3);
    BRPCTroop& b = W().Troop(0, 1, Tank, east.col, east.row);
    a.strength = b.strength = 6;
    Begin();
    CommandAtOwnHex(3, 3, 8);
    EXPECT_EQ(map->CommandMode(), M::MergePartner);
    EXPECT_EQ(Marked(), (std::vector<BRPCHexPoint>{east}));
    Click(east.col, east.row);  // cancelled: the mode waits on
    ASSERT_EQ(script.dialogs, (std::vector<std::vector<int>>{{0, 0, 1, 3, 3}}));
    EXPECT_EQ(map->CommandMode(), M::MergePartner);
    // In a merge the amount is what the partner ends up with: of 6 + 6 = 12 the partner gets 9 and
    // the selected tank keeps 3.
    script.amount = 9;
    Click(east.col, east.row);
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_EQ(b.strength, 9);
    EXPECT_EQ(a.strength, 3);

    // A merged partner has acted; another tank splits beside a held hex.
    BRPCTroop& c = W().Troop(0, 2, Tank, 5, 6);
    c.strength = 8;
    const BRPCHexPoint held = G().Neighbor(5, 6, 0), target = G().Neighbor(5, 6, 3);
    W().Troop(0, 3, Tank, held.col, held.row);
    G().RecomputeVisibility();
    script.dialogs.clear();
    // In a split the amount is the strength of the new unit: 3 of the 8 leave and 5 stay.
    script.amount = 3;
    CommandAtOwnHex(5, 6, 9);
    EXPECT_EQ(map->CommandMode(), M::SplitHex);
    ASSERT_TRUE(G().IsTargetMarked(target.col, target.row));
    EXPECT_FALSE(G().IsTargetMarked(held.col, held.row));
    Click(target.col, target.row);
    ASSERT_EQ(script.dialogs, (std::vector<std::vector<int>>{{0, 2, 5, 6, target.col, target.row}}));
    EXPECT_FALSE(map->IsCommandActive());
    BRPCHexTroop part;
    // The new unit's slot is not known in advance, so it is looked up by its hex on the ground
    // layer.
    ASSERT_TRUE(G().GetTroopAtHex(target.col, target.row, 2, part));
    EXPECT_EQ(G().GetTroop(part.list, part.index)->strength, 3);
    EXPECT_EQ(c.strength, 5);
}

// With the missile phase on, the launch itself breaks the alliances (the strike comes later).
TEST_F(MapCommandTest, FiringOnAnAllyAsksFirstAndYesBreaksTheAlliances) {
    struct Case {
        int answer, missileRule;
        bool fired, allied;
    };
    for (const Case c : {Case{IDNO, 1, false, true}, Case{IDYES, 1, true, false}}) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " rule 16 " << c.missileRule);
        // Set again in each round so that both start allied, whatever an earlier answer has done
        // to the alliances.
        W().Country(0, 1, 0b0010);
        W().Country(1, 1, 0b0001);
        G().Buildings().clear();
        G().TerrainAt(5, 3).terrain = Town;
        W().Building(5, 3, 2);
        G().RulesInForce().SetRule(15, 1);
        G().RulesInForce().SetRule(23, 1);
        G().RulesInForce().SetRule(16, static_cast<uint8_t>(c.missileRule));
        W().Troop(0, 0, Rocket, 3, 3);
        Begin();
        script.asked.clear();
        script.answers = {c.answer};
        CommandAtOwnHex(3, 3, 2);
        ASSERT_EQ(map->CommandMode(), M::FireTarget);
        EXPECT_EQ(Marked(), (std::vector<BRPCHexPoint>{{5, 3}}));
        Click(5, 3);
        EXPECT_EQ(script.asked, (std::vector<std::string>{"同盟国の部隊へ攻撃を行います。\n締結している全ての"
                                                          "同盟が破棄されます。よろしいですか？|攻撃確認"}));
        // No leaves the command waiting, the alliance in place and both rounds unfired; yes ends
        // the command, dissolves the alliance and uses one of the two.
        EXPECT_EQ(map->IsCommandActive(), !c.fired);
        EXPECT_EQ(G().IsAllied(0, 1), c.allied);
        EXPECT_EQ(G().GetTroop(0, 0)->ammo[0], c.fired ? 1 : 2);
        while (map->IsCommandActive()) RightClick();
    }
}

// A bare hex beside the headquarters opens production only when some weapon the country may
// build could stand there.
TEST_F(MapCommandTest, ProductionOnABareHexNeedsABuildableWeapon) {
    G().RulesInForce().SetRule(13, 1);
    G().RulesInForce().SetRule(14, 1);
    W().Troop(0, 0, Headquarters, 3, 3);
    const BRPCHexPoint hex = G().Neighbor(3, 3, 3);
    // Replaces the phase 5 set by BuildWorld, in which the troop commands are tested.
    G().TurnState().phase = 6;
    Begin();
    // Makes sure that the hex itself allows production, so a case that does not open is decided by
    // the weapons alone.
    ASSERT_NE(G().GetProductionMask(hex.col, hex.row, 0), 0);
    struct Case {
        const char* name;
        int allowed;  // the weapon the country may build, -1 none
        int land;
        bool opens;
    };
    // The first three cases each lack one condition: nothing is allowed, the allowed weapon has no
    // product type flag, or the land has no way in for it. The last one meets them all.
    for (const Case c : {Case{"nothing in the product type", -1, OpenLand, false},
                         Case{"not a produced weapon", Tank, OpenLand, false},
                         Case{"cannot enter the hex", BuildTank, Marsh, false},
                         Case{"buildable", BuildTank, OpenLand, true}}) {
        SCOPED_TRACE(c.name);
        BRPCProductType type;
        if (c.allowed >= 0) type.SetAllowed(c.allowed, true);
        G().SetCountryProductType(0, type);
        G().TerrainAt(hex.col, hex.row).terrain = static_cast<uint8_t>(c.land);
        script.produced.clear();
        Click(hex.col, hex.row);
        EXPECT_EQ(script.produced.size(), c.opens ? 1u : 0u);
    }
}

TEST_F(MapCommandTest, TwoTargetsOnAHexAreChosenFromTheTargetMenu) {
    W().Troop(0, 0, Gunner, 3, 3);
    const BRPCHexPoint east = G().Neighbor(3, 3, 3);
    W().Troop(2, 0, Tank, east.col, east.row);
    W().Troop(2, 1, Jet, east.col, east.row);
    Begin();
    // Both units must be valid targets, since the menu appears only when there is something to
    // choose between.
    ASSERT_TRUE(G().CanAttackTroop(0, 0, 3, 3, 2, 0, 0, false));
    ASSERT_TRUE(G().CanAttackTroop(0, 0, 3, 3, 2, 1, 0, false));
    CommandAtOwnHex(3, 3, 1);
    ASSERT_EQ(map->CommandMode(), M::FightTarget);
    EXPECT_EQ(Marked(), (std::vector<BRPCHexPoint>{east}));
    // Item 0 is the header, so 2 is the second target; taking it instead of the first shows that
    // the choice is really used.
    script.choose = {2};
    Click(east.col, east.row);
    ASSERT_EQ(script.menus.size(), 1u);
    const std::vector<MenuItem>& m = script.menus[0];
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].data, BRPCMapMenu::kAttackerHeader);
    EXPECT_FALSE(m[0].enabled);
    // Sorted because the order in which the targets are listed is not part of this test.
    std::vector<uint32_t> targets{m[1].data, m[2].data};
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<uint32_t>{U(2, 0), U(2, 1)}));
    // The chosen one is the one the preview shows; a cancelled preview leaves the mode waiting.
    ASSERT_EQ(script.previews.size(), 1u);
    EXPECT_EQ(U(script.previews[0].first, script.previews[0].second), m[2].data);
    EXPECT_FALSE(map->IsTargetMenuOpen());
    EXPECT_EQ(map->CommandMode(), M::FightTarget);
}

TEST_F(MapCommandTest, JammingShowsItsReachDuringTheQuestion) {
    W().Troop(0, 0, Jammer, 3, 3);
    Begin();
    size_t marksWhileAsked = 0;
    // Counted while the question is open, because the marks are gone again by the time the command
    // returns.
    script.onAsk = [&] { marksWhileAsked = Marked().size(); };
    script.answers = {IDNO};
    CommandAtOwnHex(3, 3, 6);
    ASSERT_EQ(script.asked, (std::vector<std::string>{"妨害を行いますか？|確認"}));
    EXPECT_EQ(marksWhileAsked, 19u);  // the hex and two rings
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(map->CommandMode(), M::MoveConfirm);  // No: the palette again
    script.answers = {IDYES};
    // The refusal left the unit in MoveConfirm, so the command can be sent again without selecting
    // the unit anew.
    SendMessageA(map->GetHandle(), BRPCMsg::MapTroopCommand, 6, 0);
    test::PumpUntilIdle();
    EXPECT_FALSE(map->IsCommandActive());
    // One of the three charges is used by the yes; the earlier no cost nothing.
    EXPECT_EQ(G().GetTroop(0, 0)->ammo[0], 2);
}

TEST_F(MapCommandTest, RepairOfTheOwnHexRunsAtOnce) {
    G().TerrainAt(3, 3).terrain = Town;
    W().Building(3, 3, 1).durability = 5;
    W().Troop(0, 0, Engineer, 3, 3);
    Begin();
    CommandAtOwnHex(3, 3, 7);
    EXPECT_FALSE(map->IsCommandActive());
    // The repair adds one point for each machine, 5 + 4 = 9, well below the town's 20.
    EXPECT_EQ(G().GetBuilding(0).durability, 9);  // four machines
}

TEST_F(MapCommandTest, AirborneDropStepsBackToTheDropHexes) {
    W().Troop(0, 0, Jet, 3, 3);
    // The jet's own hex stays open land, so the expected marks are the neighbours without the
    // centre.
    for (BRPCHexPoint p : Around(3, 3, false)) G().TerrainAt(p.col, p.row).terrain = DropZone;
    Begin();
    CommandAtOwnHex(3, 3, 12);
    EXPECT_EQ(map->CommandMode(), M::DropHex);
    EXPECT_EQ(Marked(), Around(3, 3, false));
    const BRPCHexPoint drop = Around(3, 3, false).back();
    Click(drop.col, drop.row);
    EXPECT_EQ(map->CommandMode(), M::DropConfirm);
    // The command's position moves to the drop hex while it waits for confirmation and returns to
    // the jet's column 3 on stepping back, when the marks are also set again.
    EXPECT_EQ(map->CommandColumn(), drop.col);
    EXPECT_TRUE(Marked().empty());
    RightClick();
    EXPECT_EQ(map->CommandMode(), M::DropHex);
    EXPECT_EQ(map->CommandColumn(), 3);
    EXPECT_EQ(Marked(), Around(3, 3, false));
    RightClick();
    EXPECT_EQ(map->CommandMode(), M::MoveDestination);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(MapCommandTest, MissileBaseRefusesWhileReloadingAndEndsALaunchWithNoTarget) {
    G().TerrainAt(3, 3).terrain = Town;
    BRPCBuilding& base = W().Building(3, 3, 1);
    base.missileWeapon = Missile + 1;
    base.missileStock = 2;
    base.reloadCountdown = 2;
    Begin();
    Click(3, 3);
    EXPECT_EQ(script.asked, (std::vector<std::string>{"射撃可能まで、後 2 ターン必要です。|報告"}));
    EXPECT_FALSE(map->IsCommandActive());

    // Reached through GetBuilding from here on, so that no reference is held across the building
    // added further down.
    G().GetBuilding(0).reloadCountdown = 0;
    script.asked.clear();
    Click(3, 3);
    EXPECT_EQ(script.asked, (std::vector<std::string>{"攻撃可能な目標がありません。|報告"}));
    EXPECT_FALSE(map->IsCommandActive());
    // A launch without a target has to clear everything it began; a busy or interaction flag left
    // set would outlive the command.
    EXPECT_EQ(map->CommandMode(), M::None);
    EXPECT_FALSE(G().interactionActive);
    EXPECT_FALSE(G().Requests().playerBusy.load());

    // With an enemy town in reach the base waits for it; a click there launches.
    G().RulesInForce().SetRule(15, 1);
    G().TerrainAt(6, 3).terrain = Town;
    // Owner 3 is country 2, which has no alliance, so the launch below goes ahead without a
    // question.
    W().Building(6, 3, 3);
    script.asked.clear();
    Click(3, 3);
    ASSERT_TRUE(map->IsCommandActive());
    EXPECT_EQ(map->CommandMode(), M::BaseFireTarget);
    EXPECT_EQ(Marked(), (std::vector<BRPCHexPoint>{{6, 3}}));
    RightClick();  // stepping back ends the launch
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_FALSE(G().interactionActive);
    EXPECT_TRUE(Marked().empty());
    Click(3, 3);
    Click(6, 3);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(map->IsCommandActive());
    EXPECT_FALSE(G().interactionActive);
    // One of the two missiles is gone; the launch that was stepped back from used none.
    EXPECT_EQ(G().GetBuilding(0).missileStock, 1);

    // An empty stock offers no base at all.
    G().GetBuilding(0).reloadCountdown = 0;
    // With the reload also at zero, the empty stock is the one reason left for the base to stay
    // silent.
    G().GetBuilding(0).missileStock = 0;
    script.asked.clear();
    Click(3, 3);
    EXPECT_TRUE(script.asked.empty());
}

TEST_F(MapCommandTest, MenuItemsAreMeasuredAndDrawnOwnerDrawn) {
    W().Troop(0, 0, Truck, 3, 3);
    W().Aboard(0, 1, Infantry, 0, 0);
    Begin();
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_MENU;
    // Sent to the map because the window that owns a menu is the one asked to measure its items.
    SendMessageA(map->GetHandle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
    EXPECT_EQ(m.itemWidth, 274u);
    EXPECT_EQ(m.itemHeight, 18u);
    G().ClearPopupHexes();
    BRPCUnitMenu menu(G(), {U(0, 0)}, {});
    HMENU sub = GetSubMenu(menu.Handle(), 0);
    ASSERT_NE(sub, nullptr);
    // Drawing into a small picture: the selected item is inverted, so its white fill is black.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give a picture without colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 274, 18);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    // For a menu, hwndItem carries the menu's handle. Passing the submenu checks that nested menus
    // are recognised as well as the top level.
    d.hwndItem = reinterpret_cast<HWND>(sub);
    d.hDC = dc;
    d.rcItem = RECT{0, 0, 274, 18};
    d.itemData = U(0, 0);
    EXPECT_TRUE(menu.DrawItem(d));
    EXPECT_EQ(GetPixel(dc, 270, 1) & 0xFFFFFF, 0xFFFFFFu);
    d.itemState = ODS_SELECTED;
    EXPECT_TRUE(menu.DrawItem(d));
    EXPECT_EQ(GetPixel(dc, 270, 1) & 0xFFFFFF, 0u);
    d.hwndItem = nullptr;
    EXPECT_FALSE(menu.DrawItem(d));  // not an item of this menu
    // The bitmap has to be taken out of the context first, since an object that is still selected
    // must not be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace maptest
