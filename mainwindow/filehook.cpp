/*
 * Checks the chosen path when the user confirms the dialog, and lets every other message through
 * to the default handling.
 */
#include "mainwindow/filehook.h"

#include <cstring>
#include <string>

#include "framework/file.h"
#include "w32/ui/commdlg.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

UINT_PTR FileMustExistHook(HWND hook, UINT msg, WPARAM, LPARAM lParam) {
    if (msg != WM_NOTIFY) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != CDN_FILEOK) return 0;
    HWND dialog = GetParent(hook);
    // The path is read whole (no fixed 260-byte buffer).
    std::string path(4096, '\0');
    SendMessageA(dialog, CDM_GETFILEPATH, path.size(), reinterpret_cast<LPARAM>(path.data()));
    // The buffer starts zeroed, so a request that writes nothing gives an empty path, which is
    // refused like a missing file.
    path.resize(std::strlen(path.c_str()));
    if (!path.empty() && FileExists(path.c_str())) return 0;
    char caption[64] = {};
    GetWindowTextA(dialog, caption, sizeof(caption));
    const std::string text =
        path + "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
    MessageBoxA(hook, text.c_str(), caption, MB_ICONWARNING);
    // The dialog reads the refusal from DWL_MSGRESULT; the returned 1 only says the message was
    // handled.
    SetWindowLongPtrA(hook, DWL_MSGRESULT, 1);
    return 1;
}
