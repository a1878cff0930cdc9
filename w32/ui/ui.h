// Controls, dialogs, the message box and menus.
#pragma once

#include "w32/ui/controls.h"
#include "w32/ui/dialog.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/rect.h"
#include "w32/ui/commdlg.h"
