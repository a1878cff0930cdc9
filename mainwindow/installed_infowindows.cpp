/*
 * Opens the information windows, detail sheets and notices over the main window. Calls that are
 * given the main window take the game from it; the notice calls ignore their handle argument and
 * look the main window up through the application, doing nothing when there is none. Two settings
 * reach beyond this class: the constructor registers the troop detail opener, and
 * InstallButtonData sets the game that the picture buttons' callbacks read.
 */
#include "mainwindow/installed_infowindows.h"

#include <optional>

#include "framework/application.h"
#include "framework/bitmapbutton.h"
#include "game/game.h"
#include "mainwindow/mainwindow.h"
#include "windows/notices.h"
#include "windows/tablewindows.h"
#include "windows/thinkprogress.h"
#include "windows/troopinfo_window.h"
#include "windows/trooplist.h"
#include "windows/weaponinfo_window.h"
#include "windows/weaponlist_window.h"

namespace {

// The notices open over the program's main window; none when it is gone.
std::optional<BRPCNoticeWindows> Notices() {
    kwCWindow* main = kwCApplication::Instance().GetMainWindow();
    if (!main) return std::nullopt;
    // The cast is unchecked, so the application's main window must be a BRPCMainWindow.
    auto* window = static_cast<BRPCMainWindow*>(main);
    return BRPCNoticeWindows(window->Game(), *window);
}

// The window must come from CreateThinkWindow, since the cast does not verify its type.
BRPCThinkProgressWindow* Think(kwCWindow* window) { return static_cast<BRPCThinkProgressWindow*>(window); }

// The troop detail sheet, run modally over parent; the troop list's detail button opens it too.
void OpenTroopDetail(kwCWindow* parent, BRPCGame& game, int side, int slot) {
    // Valid values run from 0 to one below each limit, so side equal to kSideLists opens nothing.
    // Only the range is tested, not whether the slot holds a troop.
    if (side < 0 || side >= kSideLists || slot < 0 || slot >= kTroopSlotsPerList) return;
    BRPCTroopInfoWindow sheet(parent, game, side, slot);
    sheet.Create();
}

// The button callbacks have no parameter for a game, so they find it here; null means none is
// installed.
const BRPCGame* g_buttonGame = nullptr;

// There is no null test because InstallButtonData hands out this callback only together with a
// game.
std::string GameStripPath(const char* file) { return g_buttonGame->DataPath(file, 2); }

// With 10 lands, index 9 is answered and 10 is refused. On false, kind and picture are left
// unwritten.
bool GameLand(int index, int* kind, int* picture) {
    if (!g_buttonGame || index < 0 || index >= g_buttonGame->GetLandCount()) return false;
    const BRPCLand& land = g_buttonGame->GetLand(index);
    *kind = land.kind;
    *picture = land.picture;
    return true;
}

}  // namespace

void InstallButtonData(const BRPCGame* game) {
    // The pointer is set before SetButtonData, so the callbacks already have their game when they
    // are installed. With a null game, data stays as default-constructed, which brings the
    // defaults back.
    g_buttonGame = game;
    kwCButtonData data;
    if (game) {
        data.stripPath = &GameStripPath;
        data.land = &GameLand;
    }
    SetButtonData(data);
}

// The opener is a free function that holds no reference to this object.
BRPCInstalledInfoWindows::BRPCInstalledInfoWindows() { SetTroopDetailOpener(&OpenTroopDetail); }

// The owner supplies only the game; the sheet opens over parent, which may be a different window.
void BRPCInstalledInfoWindows::RunTroopDetail(BRPCMainWindow& owner, kwCWindow* parent, int list, int index) {
    OpenTroopDetail(parent, owner.Game(), list, index);
}

kwCWindow* BRPCInstalledInfoWindows::CreateInfoWindow(Kind kind, BRPCMainWindow& owner) {
    // All kinds but WeaponList are cast straight to BRPCTableWindowKind, so the two enums must
    // keep matching values; reordering one alone would open the wrong table.
    if (kind != Kind::WeaponList)
        return CreateTableWindow(static_cast<BRPCTableWindowKind>(kind), &owner, owner.Game(), owner);
    // The list creates its window as it is made; the main window raises and shows it.
    auto* list = new BRPCWeaponListWindow(&owner, owner.Game(), &owner);
    if (list->GetHandle()) return list;
    delete list;
    return nullptr;
}

kwCWindow* BRPCInstalledInfoWindows::MakeWeaponInfo(BRPCMainWindow& owner, int weapon, int slot) {
    return new BRPCWeaponInfoWindow(&owner, owner.Game(), &owner, weapon, slot);
}

kwCWindow* BRPCInstalledInfoWindows::CreateThinkWindow(BRPCMainWindow& owner) {
    return new BRPCThinkProgressWindow(&owner, owner.Game());
}

void BRPCInstalledInfoWindows::PostThinkProgress(kwCWindow* think, int percent) {
    Think(think)->PostProgress(percent);
}

bool BRPCInstalledInfoWindows::IsThinkButtonActive(kwCWindow* think) { return Think(think)->AcceptsClicks(); }

void BRPCInstalledInfoWindows::SetThinkButtonActive(kwCWindow* think, bool active) {
    Think(think)->SetAcceptsClicks(active);
}

void BRPCInstalledInfoWindows::RunIncomeDialog(BRPCMainWindow& owner) {
    BRPCNoticeWindows(owner.Game(), owner).ShowIncome();
}

int BRPCInstalledInfoWindows::RunFillTroopDialog(BRPCMainWindow& owner, int index, int amount) {
    return BRPCNoticeWindows(owner.Game(), owner).AskFillTroop(index, amount);
}

void BRPCInstalledInfoWindows::ShowEventNotice(w32::HWND, int code, int list, int index) {
    // An empty optional tests false, so the notice is skipped without a main window. The notices
    // object is built anew for this call and keeps nothing between notices.
    if (auto notices = Notices()) notices->ShowEventNotice(code, list, index);
}

void BRPCInstalledInfoWindows::ShowGameEndNotice(w32::HWND, int country, int reason) {
    if (auto notices = Notices()) notices->ShowGameEndNotice(country, reason);
}

void BRPCInstalledInfoWindows::ShowOccupationNotice(w32::HWND, const BRPCBuilding& now,
                                                    const BRPCBuilding& before) {
    if (auto notices = Notices()) notices->ShowOccupationNotice(now, before);
}

void BRPCInstalledInfoWindows::ShowBuildingDamageNotice(w32::HWND, const BRPCBuilding& now,
                                                        const BRPCBuilding& before, bool repair) {
    if (auto notices = Notices()) notices->ShowBuildingDamageNotice(now, before, repair ? 1 : 0);
}

void BRPCInstalledInfoWindows::ShowPillboxDamageNotice(w32::HWND, const BRPCPillbox& now,
                                                       const BRPCPillbox& before) {
    if (auto notices = Notices()) notices->ShowPillboxDamageNotice(now, before);
}

void BRPCInstalledInfoWindows::ShowRepairNotice(w32::HWND, const BRPCBuilding& now,
                                                const BRPCBuilding& before) {
    if (auto notices = Notices()) notices->ShowRepairNotice(now, before);
}

// The leading :: picks the free function. Without it the name would resolve to this member, which
// takes one argument, and the call would not compile.
void BRPCInstalledInfoWindows::RunChangePlayerDialog(BRPCMainWindow& owner) {
    ::RunChangePlayerDialog(&owner, owner.Game());
}
