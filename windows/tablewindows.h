#pragma once
// One entry for the main window to make the table and reference windows and run the change
// player dialog, so that it needs one call for each.

class BRPCGame;
class BRPCMainServices;
class kwCWindow;

// The same order as the main window's information window kinds.
enum class BRPCTableWindowKind {
    TroopList,
    CountryInfo,
    ConditionInfo,
    LandList,
    LandMoveTable,
    LandAvoidTable,
    TransportTable,
};

// Creates and shows the window of kind (it deletes itself when its window goes); null when it
// could not be made.
kwCWindow* CreateTableWindow(BRPCTableWindowKind kind, kwCWindow* owner, BRPCGame& game,
                             BRPCMainServices& services);
// Runs the change player dialog; 1 after OK.
int RunChangePlayerDialog(kwCWindow* owner, BRPCGame& game);
