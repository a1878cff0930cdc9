// The dialog manager: templates registered by the program, modal and modeless dialogs, the
// dialog keyboard interface and the dialog item helpers.
#pragma once

#include <string>
#include <vector>

#include "w32/types.h"
#include "w32/wm/wm.h"

namespace w32 {

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// One control of a template; coordinates in dialog units.
struct DialogItemTemplate {
    std::string className;  // "Button", "Static", ...
    std::string text;       // Shift-JIS
    int id = 0;
    DWORD style = 0;  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

// A dialog template; coordinates in dialog units of its font.
struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 100, cy = 50;
    std::string caption;
    std::string fontFace = "ＭＳ Ｐゴシック";
    int pointSize = 9;
    std::vector<DialogItemTemplate> items;
};

// The program's resource table registers its templates (id, or a name) before using them.
void RegisterDialogTemplate(int id, DialogTemplate tpl);
void RegisterDialogTemplate(const std::string& name, DialogTemplate tpl);

// Modal: answers EndDialog's result, or -1 when the template or window could not be made.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE i, LPCSTR t, HWND o, DLGPROC p) { return DialogBoxParamA(i, t, o, p, 0); }
// Modeless: visible when the template has WS_VISIBLE; messages go through IsDialogMessageA.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog keyboard interface (Tab, Enter, Esc, arrows in groups); true when msg was used.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Items.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buf, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of dialog to pixels, in place.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

}  // namespace w32
