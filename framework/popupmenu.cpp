/*
 * Thin calls on one owned popup menu: Create must succeed first, since Append and Track answer
 * false while menu is null.
 */
#include "framework/popupmenu.h"

using namespace w32;

kwCPopupMenu::~kwCPopupMenu() {
    if (menu) DestroyMenu(menu);
}

bool kwCPopupMenu::Create() {
    if (menu) DestroyMenu(menu);
    menu = CreatePopupMenu();
    return menu != nullptr;
}

bool kwCPopupMenu::Append(UINT flags, UINT_PTR id, const char* item) {
    return menu && AppendMenuA(menu, flags, id, item);
}

bool kwCPopupMenu::AppendOwnerDrawn(UINT flags, UINT_PTR id, ULONG_PTR itemData) {
    // With MF_OWNERDRAW the pointer is not read as text; it travels as the item's data.
    return Append(flags | MF_OWNERDRAW, id, reinterpret_cast<const char*>(itemData));
}

bool kwCPopupMenu::Track(HWND owner, int x, int y, UINT flags) const {
    return menu && TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
