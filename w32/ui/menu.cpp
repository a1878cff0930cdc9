// Menu objects, the menu table and accelerator tables.
#include <cctype>
#include <map>
#include <mutex>

#include "w32/sys/codepage.h"
#include "w32/sys/handles.h"
#include "w32/ui/internal.h"
#include "w32/ui/menu_internal.h"

namespace w32::ui {
namespace {

// A static inside a function is built at the first call, so menus can be created from constructors
// that run before main. The other tables below rely on the same thing.
HandleTable<Menu>& Menus() {
    static HandleTable<Menu> t(kMenuHandleBase);
    return t;
}
std::mutex g_mu;  // guards the contents of every menu

struct AccelTable {
    std::vector<ACCEL> entries;
};
HandleTable<AccelTable>& Accels() {
    static HandleTable<AccelTable> t(kMenuHandleBase + 0x08000000);
    return t;
}

std::map<int, std::vector<MenuTemplateItem>>& MenuTemplates() {
    static std::map<int, std::vector<MenuTemplateItem>> m;
    return m;
}
std::map<int, std::vector<ACCEL>>& AccelTemplates() {
    static std::map<int, std::vector<ACCEL>> m;
    return m;
}
// Guards both template maps. It is released before a menu is built, so it is not held together
// with g_mu there.
std::mutex g_tplMu;

HMENU NewMenu(bool popup) {
    auto m = std::make_shared<Menu>();
    m->popup = popup;
    return reinterpret_cast<HMENU>(Menus().Add(m));
}

// Finds an item by command (searching sub-menus) or position; the menu that holds it too.
MenuItem* Locate(const MenuPtr& m, UINT item, UINT flags, int depth = 0) {
    // The caller holds g_mu and must keep it while using the result, which points into the items
    // vector. The depth limit ends the search if a menu contains itself through its sub-menus.
    if (!m || depth > 16) return nullptr;
    // A position counts in this menu alone; sub-menus are searched just for commands.
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (auto& it : m->items) {
        if (!(it.type & MF_POPUP) && it.id == item) return &it;
        if (it.type & MF_POPUP)
            if (MenuItem* found = Locate(GetMenuObject(it.sub), item, flags, depth + 1)) return found;
    }
    // Commands anywhere below come first; after that, a sub-menu of this menu can be named by its
    // handle value.
    for (auto& it : m->items)
        if ((it.type & MF_POPUP) && reinterpret_cast<uintptr_t>(it.sub) == item) return &it;
    return nullptr;
}

// Splits the flags into type and state, which GetMenuState joins again. The last two arguments
// change meaning with the flags: id is a menu handle with MF_POPUP, and newItem is the program's
// own value with MF_OWNERDRAW, which must not be read as text.
MenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR newItem) {
    MenuItem it;
    it.type = flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK);
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (flags & MF_POPUP)
        it.sub = reinterpret_cast<HMENU>(id);
    else
        it.id = static_cast<UINT>(id);
    if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(newItem);
    else if (!(flags & MF_SEPARATOR) && newItem)
        it.text = newItem;
    return it;
}

// Turns a template into live items, recursively. Having children is what makes an entry a
// sub-menu, so MF_POPUP is added whether or not the template has it. The handle must exist before
// AppendMenuA, which refuses an unknown one.
void Build(HMENU menu, const std::vector<MenuTemplateItem>& items) {
    for (const auto& t : items) {
        if (!t.popup.empty()) {
            HMENU sub = CreatePopupMenu();
            Build(sub, t.popup);
            AppendMenuA(menu, (t.flags & ~MF_POPUP) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        t.text.c_str());
        } else {
            AppendMenuA(menu, t.flags, t.id, (t.flags & MF_SEPARATOR) ? nullptr : t.text.c_str());
        }
    }
}

int IdOf(LPCSTR name) {
    auto v = reinterpret_cast<uintptr_t>(name);
    // A resource name may be a small number in place of a pointer, and this test must come before
    // name is read. The text form "#120" gives 120, and other names give -1.
    if (v <= 0xFFFF) return static_cast<int>(v);
    return name[0] == '#' ? std::atoi(name + 1) : -1;
}

}  // namespace

MenuPtr GetMenuObject(HMENU menu) { return Menus().Get(reinterpret_cast<uintptr_t>(menu)); }

// Returns a copy, so the caller can go through the items without holding g_mu while other calls
// change the menu.
std::vector<MenuItem> ItemsOf(HMENU menu) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    return m ? m->items : std::vector<MenuItem>{};
}

void SetMeasured(HMENU menu, size_t pos, int width, int height) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    // The position may come from an earlier copy of the items, so it is checked again against the
    // menu as it is now.
    if (!m || pos >= m->items.size()) return;
    m->items[pos].measured = true;
    m->items[pos].width = width;
    m->items[pos].height = height;
}

// Finds the letter after a single & and returns it in upper case, or 0 if there is none. "Cut &&
// Paste(&P)" gives P, because the doubled & stands for the character itself.
char Mnemonic(const std::string& text) {
    // Stopping one byte early keeps text[i + 1] in range and makes a lone & at the end count as
    // nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Steps over both bytes of a double-byte character, so its second byte is not examined as
        // a character of its own.
        if (cp::IsLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

}  // namespace w32::ui

namespace w32 {

using namespace ui;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
BOOL IsMenu(HMENU menu) { return GetMenuObject(menu) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
    // The handle is removed before the sub-menus are visited, so a menu reached a second time is
    // no longer found and the recursion ends.
    MenuPtr m = Menus().Remove(reinterpret_cast<uintptr_t>(menu));
    if (!m) return FALSE;
    std::vector<HMENU> subs;
    {
        // The handles are just collected under the lock. The recursive call locks g_mu again,
        // which a std::mutex does not allow on the same thread.
        std::lock_guard<std::mutex> lk(g_mu);
        for (auto& it : m->items)
            if (it.type & MF_POPUP) subs.push_back(it.sub);
    }
    for (HMENU s : subs) DestroyMenu(s);
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem) {
    MenuPtr m = GetMenuObject(menu);
    if (!m) return FALSE;
    // A sub-menu has to be alive when it is attached. This is looked up before g_mu is taken.
    if ((flags & MF_POPUP) && !GetMenuObject(reinterpret_cast<HMENU>(id))) return FALSE;
    std::lock_guard<std::mutex> lk(g_mu);
    size_t at = m->items.size();
    // A position of 0xFFFFFFFF appends, whatever the flags say; AppendMenuA uses this.
    if (position != 0xFFFFFFFFu) {
        if (flags & MF_BYPOSITION) {
            // A position past the end appends too: 7 in a menu of 3 items becomes 3.
            at = std::min<size_t>(position, m->items.size());
        } else {
            // Looks for the command among this menu's own items, not in its sub-menus. If it is
            // not there, at keeps its first value and the item is appended.
            for (size_t i = 0; i < m->items.size(); ++i)
                if (m->items[i].id == position && !(m->items[i].type & MF_POPUP)) at = i;
        }
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, id, newItem));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR newItem) {
    return InsertMenuA(menu, 0xFFFFFFFFu, (flags & ~MF_BYPOSITION) | MF_BYPOSITION, id, newItem);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR newItem) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, position, flags);
    if (!it) return FALSE;
    *it = MakeItem(flags, id, newItem);
    return TRUE;
}

// Shared by DeleteMenu, which also destroys an attached sub-menu, and RemoveMenu, which just
// detaches it so that the program can use it again.
static BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroySub) {
    MenuPtr m = GetMenuObject(menu);
    if (!m) return FALSE;
    HMENU sub = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_mu);
        size_t i = 0;
        if (flags & MF_BYPOSITION) {
            i = position;
        } else {
            for (i = 0; i < m->items.size(); ++i)
                if (m->items[i].id == position && !(m->items[i].type & MF_POPUP)) break;
        }
        // Catches both a position out of range and a command that was not found, since that search
        // ends with i equal to the size.
        if (i >= m->items.size()) return FALSE;
        if (m->items[i].type & MF_POPUP) sub = m->items[i].sub;
        m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Done after the lock is released, because DestroyMenu takes g_mu itself.
    if (destroySub && sub) DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

// flags carries both the way to look the item up and its new state. With neither MF_GRAYED nor
// MF_DISABLED the item becomes enabled. The answer is the old state, or 0xFFFFFFFF if there is no
// such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, flags);
    if (!it) return 0xFFFFFFFFu;
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, flags);
    if (!it) return 0xFFFFFFFFu;
    DWORD old = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, flags);
    return it ? it->state | it->type : 0xFFFFFFFFu;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
    if (!info) return FALSE;
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it) return FALSE;
    if (info->fMask & MIIM_STATE) info->fState = it->state;
    if (info->fMask & MIIM_ID) info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
    if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type & (MF_SEPARATOR | MF_OWNERDRAW);
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        // cch is the buffer size on entry and the full text length on return. A text of 5 bytes
        // with a cch of 4 gives 3 bytes and a terminator, and cch becomes 5. Without a buffer the
        // caller learns the length and must add one for the terminator.
        if (info->dwTypeData && info->cch > 0) {
            size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
            it->text.copy(info->dwTypeData, n);
            info->dwTypeData[n] = '\0';
        }
        info->cch = static_cast<UINT>(it->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    if (!info) return FALSE;
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it) return FALSE;
    if (info->fMask & MIIM_STATE) it->state = info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID) it->id = info->wID;
    if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
    // MF_POPUP survives a change of type, because DestroyMenu and Locate go by it to find the
    // sub-menu.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        it->type = (it->type & MF_POPUP) | (info->fType & (MF_SEPARATOR | MF_OWNERDRAW));
    // Tests the type as just updated, so a call that turns a text item into an owner-drawn one
    // does not have its dwTypeData read as a string.
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData &&
        !(it->type & (MF_SEPARATOR | MF_OWNERDRAW)))
        it->text = info->dwTypeData;
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    // An entry that opens a sub-menu has no command, so it gets the same answer as a bad position.
    return (it.type & MF_POPUP) ? 0xFFFFFFFFu : it.id;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buf, int size, UINT flags) {
    MenuPtr m = GetMenuObject(menu);
    std::lock_guard<std::mutex> lk(g_mu);
    MenuItem* it = Locate(m, item, flags);
    if (!it) return 0;
    // Without a buffer the answer is the text's length, not counting the terminator. With one it
    // is the number of bytes copied, at most size - 1.
    if (!buf || size <= 0) return static_cast<int>(it->text.size());
    size_t n = std::min<size_t>(it->text.size(), static_cast<size_t>(size - 1));
    it->text.copy(buf, n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

// Each window's menu is made on the first request and kept, so changes by the program last. The
// lock here is held while the menu functions take g_mu, so the order is this one first and g_mu
// second.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    static std::mutex mu;
    static std::map<HWND, HMENU> menus;
    if (!IsWindow(hwnd)) return nullptr;
    std::lock_guard<std::mutex> lk(mu);
    HMENU& m = menus[hwnd];
    // Reverting drops the changed menu and answers null; the next plain call builds the standard
    // one again.
    if (revert) {
        if (m) DestroyMenu(m);
        m = nullptr;
        return nullptr;
    }
    // The program may have destroyed the menu through its handle, so a remembered one is checked
    // before it is handed out.
    if (!m || !IsMenu(m)) {
        m = CreatePopupMenu();
        AppendMenuA(m, MF_STRING, SC_RESTORE, "元のサイズに戻す(&R)");
        AppendMenuA(m, MF_STRING, SC_MOVE, "移動(&M)");
        AppendMenuA(m, MF_STRING, SC_MINIMIZE, "最小化(&N)");
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_CLOSE, "閉じる(&C)\tAlt+F4");
    }
    return m;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void RegisterMenuTemplate(int id, std::vector<MenuTemplateItem> items) {
    std::lock_guard<std::mutex> lk(g_tplMu);
    // Registering an id again replaces its template; menus already loaded from it are separate
    // objects and stay as they are.
    MenuTemplates()[id] = std::move(items);
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    std::vector<MenuTemplateItem> items;
    {
        std::lock_guard<std::mutex> lk(g_tplMu);
        auto it = MenuTemplates().find(IdOf(name));
        if (it == MenuTemplates().end()) return nullptr;
        // Copied so that the lock can be released before Build starts creating menus.
        // LoadAcceleratorsA does the same with its table.
        items = it->second;
    }
    HMENU m = CreateMenu();
    Build(m, items);
    return m;
}

void RegisterAcceleratorTable(int id, std::vector<ACCEL> table) {
    std::lock_guard<std::mutex> lk(g_tplMu);
    AccelTemplates()[id] = std::move(table);
}

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    // An empty table gets no handle, so loading a registered table without entries answers null as
    // well.
    if (!entries || count <= 0) return nullptr;
    auto t = std::make_shared<AccelTable>();
    t->entries.assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(Accels().Add(t));
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    std::vector<ACCEL> table;
    {
        std::lock_guard<std::mutex> lk(g_tplMu);
        auto it = AccelTemplates().find(IdOf(name));
        if (it == AccelTemplates().end()) return nullptr;
        table = it->second;
    }
    return CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    return Accels().Remove(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

// Sends WM_COMMAND for the first entry that matches the message and answers 1, which tells the
// message loop not to process the key any further.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!msg || !IsWindow(hwnd)) return 0;
    auto t = Accels().Get(reinterpret_cast<uintptr_t>(table));
    if (!t) return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR;
    if (!key && !chr) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : t->entries) {
        bool virt = a.fVirt & FVIRTKEY;
        // Virtual-key entries are compared with key-down messages and character entries with
        // WM_CHAR, so a code that means different things in the two does not match by accident.
        if (virt != key || a.key != msg->wParam) continue;
        // The modifiers must agree exactly: an entry for Ctrl+S does not fire for Ctrl+Shift+S.
        // Character entries skip this, since the character already reflects the shift key.
        if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                     ((a.fVirt & FALT) != 0) != alt))
            continue;
        // The 1 in the high word marks the command as coming from an accelerator; a menu sends 0
        // there.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

}  // namespace w32
