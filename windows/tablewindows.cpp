/*
 * Each kind of table window is built by its own class and then passed through one common step that
 * raises and shows it, or drops it when it has no handle. The change player dialog is run here
 * too, and its result handed back.
 */
#include "windows/tablewindows.h"

#include "w32/wm/wm.h"
#include "windows/changeplayer.h"
#include "windows/conditioninfo.h"
#include "windows/countryinfo.h"
#include "windows/landlist.h"
#include "windows/trooplist.h"

using namespace w32;

namespace {
kwCWindow* Shown(kwCWindow* window) {
    HWND h = window ? window->GetHandle() : nullptr;
    if (!h) {
        // Without a handle no window will ever be destroyed to delete the object, so it is deleted
        // here.
        delete window;
        return nullptr;
    }
    // Position and size are kept; only the stacking order changes.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return window;
}
}  // namespace

kwCWindow* CreateTableWindow(BRPCTableWindowKind kind, kwCWindow* owner, BRPCGame& game,
                             BRPCMainServices& services) {
    switch (kind) {
        case BRPCTableWindowKind::TroopList:
            return Shown(new BRPCTroopListWindow(owner, game, services));
        case BRPCTableWindowKind::CountryInfo:
            return Shown(new BRPCCountryInfoWindow(owner, game, services));
        case BRPCTableWindowKind::ConditionInfo:
            return Shown(new BRPCConditionInfoWindow(owner, game, services));
        case BRPCTableWindowKind::LandList:
            return Shown(new BRPCLandListWindow(owner, game, services));
        case BRPCTableWindowKind::LandMoveTable:
            return Shown(new BRPCLandMoveListWindow(owner, game, services));
        case BRPCTableWindowKind::LandAvoidTable:
            return Shown(new BRPCLandAvoidListWindow(owner, game, services));
        case BRPCTableWindowKind::TransportTable:
            return Shown(new BRPCLandTransportListWindow(owner, game, services));
    }
    // Reached only by a value that is none of the enumerators.
    return nullptr;
}

int RunChangePlayerDialog(kwCWindow* owner, BRPCGame& game) {
    BRPCChangePlayerDialog dialog(owner, game);
    dialog.Create();
    // The dialog is a local object, so its result is read before it goes out of scope.
    return dialog.GetResult();
}
