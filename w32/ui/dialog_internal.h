// Dialog records shared by the dialog manager, the message box and the file dialog.
#pragma once

#include "w32/ui/dialog.h"

namespace w32::ui {

inline constexpr const char* kDialogClass = "#32770";

struct DlgState {
    bool done = false;
    bool modal = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    int baseX = 6;
    int baseY = 12;
    int defId = 1;  // IDOK
    HWND lastFocus = nullptr;
};

HFONT TemplateFont(const DialogTemplate& t);
// Creates the dialog hidden (unless the template is WS_VISIBLE): items, WM_SETFONT, WM_INITDIALOG.
HWND CreateFromTemplate(HINSTANCE inst, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param);
// Shows the dialog, disables the owner and loops until EndDialog; answers the result.
INT_PTR RunModal(HWND dlg, HWND owner);
DlgState* DialogState(HWND dlg);
bool IsDialog(HWND h);
// A registered template by id (MAKEINTRESOURCEA or "#id") or name, copied; null when unknown.
const DialogTemplate* FindTemplate(LPCSTR name, DialogTemplate* copy);

}  // namespace w32::ui
