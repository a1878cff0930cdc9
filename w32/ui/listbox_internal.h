// Private list box messages used by the combo box's drop-down list.
#pragma once

#include "w32/wm/wm.h"

namespace w32::ui {

// wParam: nonzero for a combo box's list; lParam: the window that gets notifications and
// WM_DRAWITEM in place of the parent.
constexpr UINT LBP_SETNOTIFY = WM_USER + 0x3F0;
// lParam: a client point; answers the item under it or -1.
constexpr UINT LBP_HITTEST = WM_USER + 0x3F1;

}  // namespace w32::ui
