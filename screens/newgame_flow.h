#pragma once
// The road into a new game that the main window's new-map and new-campaign commands take: the
// save question for a running game, the new-game list, loading the chosen file, the briefing
// (with the rule set and the map settings) and the start of play. Backing out of the briefing
// opens the list again.

#include <functional>

class BRPCGame;
class BRPCMainServices;
class kwCWindow;

struct BRPCNewGameFlowHooks {
    // A game is running (asked first; unset: none).
    std::function<bool()> isGameRunning;
    // The save question for the running game; false (Cancel) ends the command with nothing changed.
    std::function<bool()> askSave;
    // Closes the running game's windows once it has been stopped.
    std::function<void()> closeGameWindows;
    // Starts play (unset: BRPCGame::StartGamePlay); the new game's state is final when it runs.
    std::function<void()> startPlay;
};

class BRPCNewGameFlow {
public:
    BRPCNewGameFlow(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                    BRPCNewGameFlowHooks hooks = {});
    // mode 1: a campaign, else a single map. True when a new game was started.
    bool Run(int mode);

private:
    kwCWindow* parent;
    BRPCGame& game;
    BRPCMainServices* services;
    BRPCNewGameFlowHooks hooks;
};
