#include "battlescene/templates.h"

#include "w32/ui/dialog.h"

using namespace w32;

void RegisterBattleTemplates() {
    // Once per process, so a template the program's resource table registers later wins.
    static const bool registered = [] {
        DialogTemplate t;
        t.style = WS_POPUP;
        t.caption = "";
        RegisterDialogTemplate(113, t);
        return true;
    }();
    (void)registered;
}
