/*
 * Runs the steps from a possibly running game to a new one in a loop that ends when play starts, a
 * load fails or the list is left. A running game is stopped before the list opens.
 */
#include "screens/newgame_flow.h"

#include <string>

#include "game/game.h"
#include "screens/briefing_dialog.h"
#include "screens/newgame_dialog.h"
#include "windows/main_services.h"

BRPCNewGameFlow::BRPCNewGameFlow(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                 BRPCNewGameFlowHooks hooks)
    : parent(parent), game(game), services(services), hooks(std::move(hooks)) {}

bool BRPCNewGameFlow::Run(int mode) {
    const bool campaign = mode == 1;
    if (hooks.isGameRunning && hooks.isGameRunning()) {
        if (hooks.askSave && !hooks.askSave()) return false;
        game.StopGamePlay();
        if (hooks.closeGameWindows) hooks.closeGameWindows();
    }
    for (;;) {
        std::string path;
        {
            // The inner scope destroys the list dialog before loading starts, so the path is
            // copied out first.
            BRPCNewGameDialog list(parent, game, services, campaign ? 1 : 0);
            list.Create();
            if (list.GetResult() != 1) return false;
            path = list.GetChosenPath();
        }
        // A failed load has shown its message; the game is unchanged and nothing runs.
        if (!(campaign ? game.LoadCampaign(path) : game.LoadScenarioFile(path))) return false;
        game.ClearSavePath();
        if (!campaign) game.ClearCampaign();
        BRPCBriefingDialog briefing(parent, game, services, 0);
        briefing.Create();
        // The chosen file is already loaded here; picking another from the list loads over it.
        if (briefing.GetResult() != 1) continue;
        if (hooks.startPlay)
            hooks.startPlay();
        else
            game.StartGamePlay();
        if (services) services->UpdateTitle();
        return true;
    }
}
