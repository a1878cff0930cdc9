// The base of the program's popup menus: owns one popup menu, destroyed when the object goes
// out of scope. A derived menu makes it and appends its items in its constructor; the owner
// shows it with Track.
#pragma once

#include "w32/types.h"
#include "w32/ui/menu.h"

class kwCPopupMenu {
public:
    kwCPopupMenu() = default;
    virtual ~kwCPopupMenu();
    kwCPopupMenu(const kwCPopupMenu&) = delete;
    kwCPopupMenu& operator=(const kwCPopupMenu&) = delete;

    w32::HMENU GetHandle() const { return menu; }

    // Tracks the menu at (x, y) in screen pixels for owner, which gets WM_EXITMENULOOP when the
    // menu closes and the chosen item's WM_COMMAND afterwards (owner-drawn items are measured
    // and drawn by owner's WM_MEASUREITEM and WM_DRAWITEM).
    bool Track(w32::HWND owner, int x, int y, w32::UINT flags = w32::TPM_LEFTBUTTON) const;

protected:
    // A new empty popup menu (a held one is destroyed first); true when made.
    bool Create();
    // AppendMenuA on the held menu: a text, an owner-drawn item's data, a separator, or with
    // MF_POPUP a sub-menu given as id.
    bool Append(w32::UINT flags, w32::UINT_PTR id, const char* item);
    bool AppendOwnerDrawn(w32::UINT flags, w32::UINT_PTR id, w32::ULONG_PTR itemData);

    w32::HMENU menu = nullptr;
};
