// What the controls, dialogs and menus share. Not for the program's own code.
#pragma once

#include <string>

#include "w32/gdi/gdi.h"
#include "w32/ui/controls.h"
#include "w32/wm/rect.h"
#include "w32/wm/wm.h"

namespace w32::ui {

// Registers the platform classes and the non-client hooks once; every entry point calls it.
void EnsureClasses();
// Registers at start-up from each object file a program is sure to link (the dialog manager and
// the message box), so GetClassInfoA finds the classes before any call into this layer.
struct AutoRegister {
    AutoRegister() { EnsureClasses(); }
};

// Per-window state of a control, kept in the first extra slot and freed at WM_NCDESTROY.
template <typename T>
T* StateOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}
template <typename T>
T* MakeState(HWND hwnd) {
    T* s = new T();
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
    return s;
}
template <typename T>
void FreeState(HWND hwnd) {
    delete StateOf<T>(hwnd);
    SetWindowLongPtrA(hwnd, 0, 0);
}

// WM_COMMAND (id, code) from a control to its parent.
void NotifyParent(HWND control, WORD code);
// The brush the parent answers to WM_CTLCOLOR*, with the DC's colours set; a default otherwise.
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMsg);
// The dialog font used when a control was given none.
HFONT DefaultFont();
// Fills the rectangle unless the brush is the hollow one.
void FillUnlessHollow(HDC dc, const RECT& r, HBRUSH brush);
std::string WindowText(HWND hwnd);
// DRAWITEMSTRUCT to the parent of an owner-drawn control.
void SendDrawItem(HWND control, UINT type, UINT item, UINT action, UINT state, HDC dc, const RECT& r,
                  ULONG_PTR data);

// Sibling order of the dialog interface (Tab, groups): creation order. New windows go on top of
// their siblings, so creation order runs from the bottom of the Z order upwards.
HWND FirstInTabOrder(HWND parent);
HWND NextInTabOrder(HWND control);
HWND PrevInTabOrder(HWND control);
// Radio button group bounds: the WS_GROUP item that starts the control's group.
HWND GroupStart(HWND control);

// Registers a class of the platform (instance-independent).
void RegisterControlClass(const char* name, WNDPROC proc, UINT style, HBRUSH background, int extra);

// Scroll bars: the hooks drawing and tracking WS_HSCROLL/WS_VSCROLL strips.
void InstallScrollBarHooks();

// Process clipboard text (Shift-JIS).
void SetClipboardText(const std::string& text);
std::string ClipboardText();

// Registration of each control family.
void RegisterButton();
void RegisterStatic();
void RegisterEdit();
void RegisterListBox();
void RegisterComboBox();
void RegisterTrackBar();
void RegisterToolTip();
void RegisterDialogClass();
void InstallMenuHooks();

}  // namespace w32::ui
