/*
 * Shows the game's producible-weapon list in an owner-drawn list box under a type filter and four
 * column headers. The window keeps no copy of the weapons: a row is only a position, looked up in
 * the game's list when it is drawn or double-clicked. After a change to that list the box must
 * therefore be refilled, and a new filter runs as build, sort, fill. Opening and closing of
 * windows is left to the main window, which gets posted messages. The width is fixed and the
 * height moves in whole rows.
 */
#include "windows/weaponlist_window.h"

#include <cstdio>

#include "framework/bitmap.h"
#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "game/game.h"
#include "windows/main_services.h"
#include "windows/sheet_messages.h"
#include "windows/sheet_util.h"

using namespace w32;

namespace {
constexpr int kListId = 1000;
constexpr int kFirstHeaderId = 1001;
constexpr int kComboId = 1005;
constexpr int kCategoryPicture = 2;
constexpr int kListOffset = 408;  // list width beside the scroll bar

// DT_NOPREFIX keeps an ampersand in a name as a plain character instead of turning it into an
// underline.
void RowText(HDC dc, const char* text, int l, int t, int r, int b) {
    RECT box{l, t, r, b};
    DrawTextA(dc, text, -1, &box, DT_NOPREFIX | DT_SINGLELINE | DT_LEFT);
}
}  // namespace

// LBS_OWNERDRAWFIXED without LBS_HASSTRINGS makes the box store the bare value passed to
// LB_ADDSTRING rather than a text. LBS_DISABLENOSCROLL keeps the scroll bar visible when all rows
// fit, which ListWidth counts on. The row picture is borrowed and must outlive the drawing.
BRPCWeaponListBox::BRPCWeaponListBox(kwCWindow* parent, const BRPCGame& game, const kwCBitmap* rows)
    : kwCListBox(parent, kListId,
                 LBS_NOTIFY | LBS_OWNERDRAWFIXED | WS_VSCROLL | LBS_DISABLENOSCROLL | WS_TABSTOP |
                     LBS_NOINTEGRALHEIGHT),
      game(game),
      rows(rows) {}

// Paints one row from the weapon at that position in the game's list. An empty box reports item
// -1, and a row can be asked for after the list has shrunk; both are answered as handled with
// nothing drawn.
bool BRPCWeaponListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
    const std::vector<int32_t>& weapons = game.GetProducibleWeapons();
    const int k = static_cast<int>(item->itemID);
    if (k < 0 || k >= static_cast<int>(weapons.size())) return true;
    const int weapon = weapons[static_cast<size_t>(k)];
    if (weapon < 0 || weapon >= game.GetWeaponCount()) return true;
    const BRPCWeapon& w = game.GetWeapon(weapon);
    HDC dc = item->hDC;
    const int x = item->rcItem.left, y = item->rcItem.top;
    kwCDC target(dc);
    // The row background is the strip from y 48 to 66 of the picture, 18 pixels high like the item
    // height set by the window.
    if (rows && rows->GetHandle()) target.DrawBitmap(x, y, rows->GetHandle(), RECT{0, 48, 472, 66});
    // The category icons lie side by side, 16 pixels each, so icon index 3 is cut from x 48 to 64.
    if (const kwCBitmap* category = game.GetSharedBitmap(kCategoryPicture))
        target.DrawBitmap(x + 2, y + 1, category->GetHandle(),
                          RECT{16 * w.GetIconIndex(game.GetTransformWeapon(w)), 0,
                               16 * w.GetIconIndex(game.GetTransformWeapon(w)) + 16, 16});
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = GameFont(&game, 12, 400)) oldFont = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PALETTERGB(0, 0, 0));
    RowText(dc, game.GetWeaponType(w.weaponType).name, x + 20, y + 3, x + 116, y + 15);
    RowText(dc, w.name, x + 124, y + 3, x + 316, y + 15);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", w.machines);
    RowText(dc, text, x + 334, y + 3, x + 346, y + 15);
    // The price is shown at ten times its stored value: 125 appears as 1250, padded to six places.
    std::snprintf(text, sizeof text, "%6d", w.price * 10);
    RowText(dc, text, x + 366, y + 3, x + 402, y + 15);
    // The DC is only lent for this call, so the font it came with has to be put back.
    if (oldFont) SelectObject(dc, oldFont);
    // Inverting comes last so that it covers background, icon and text alike.
    if (item->itemState & ODS_SELECTED) InvertRect(dc, &item->rcItem);
    return true;
}

// Creates the window at 40 by 40 just to measure its frame: if the client area comes out 24 wide,
// the frame takes 16. The real size follows from that. If creation fails, the constructor stops
// and the child controls stay null.
BRPCWeaponListWindow::BRPCWeaponListWindow(kwCWindow* main, BRPCGame& game, BRPCMainServices* services)
    : kwCWindow(kClassName, main, nullptr), game(game), services(services) {
    rows = LoadSheetPicture(game, "list_weap.bmp");
    style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "兵器一覧";
    x = 0, y = 0, width = 40, height = 40;
    if (!Create()) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    frameWidth = 40 - (client.right - client.left);
    frameHeight = 40 - (client.bottom - client.top);

    // The client height of 408 is the 48 pixel header area plus 360, which is 20 rows of 18.
    const int w = frameWidth + ListWidth(), h = frameHeight + 408;
    MoveWindow(hwnd, 0, 0, w, h, FALSE);
    RestorePlacement(kClassName, true, false);

    COLORREF brushColour = PALETTERGB(255, 255, 255);
    // The pixel at (2, 50) lies inside the row strip, so the empty space below the last row gets
    // the colour of the rows. Without the picture it is white.
    if (rows) brushColour = PicturePixel(rows.get(), 2, 50);
    listBrush = CreateSolidBrush(brushColour);

    combo = MakeChildControl(hwnd, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                             kComboId, 0, 0, 106, 128, GameFont(&game, 12, 400));
    FillTypeFilter(true);
    // Measured again, because the window has been resized since the first reading and a restored
    // placement may have changed the height.
    GetClientRect(hwnd, &client);
    list = new BRPCWeaponListBox(this, game, rows.get());
    list->CreateAt(RECT{0, 48, ListWidth(), client.bottom - 48});
    SendMessageA(list->GetHandle(), LB_SETITEMHEIGHT, 0, 18);
    static const int kX[4] = {0, 120, 320, 360};
    for (int i = 0; i < 4; ++i) headers[i] = new kwCListWeapBtn(this, i, kFirstHeaderId + i, kX[i], 24);
    // Runs last because it latches a header and fills the list box, so both must exist. Restoring
    // leaves the order of the game's list untouched.
    SortByColumn(game.GetProducibleSortKey(), true);
}

BRPCWeaponListWindow::~BRPCWeaponListWindow() {
    if (listBrush) DeleteObject(listBrush);
}

// With a scroll bar 17 pixels wide this gives 425. It is asked for anew on each use, as the metric
// is a system setting.
int BRPCWeaponListWindow::ListWidth() const { return GetSystemMetrics(SM_CXVSCROLL) + kListOffset; }

void BRPCWeaponListWindow::PostToMain(UINT msg, WPARAM wParam) {
    if (services && services->MainWindowHandle()) PostMessageA(services->MainWindowHandle(), msg, wParam, 0);
}

// Keys run from 0 to 3, and another value falls back to 0. A click on the header already latched
// sorts with 1 as the second argument, a click on a different one with 0. When restoring, only the
// latch and the rows are brought up to date.
void BRPCWeaponListWindow::SortByColumn(int key, bool restoring) {
    if (key < 0 || key > 3) key = 0;
    if (!restoring && headers[key] && headers[key]->IsLatched()) {
        game.SortProducibleWeapons(key, 1);
        FillList();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!headers[i]) continue;
        headers[i]->SetLatched(i == key);
        InvalidateRect(headers[i]->GetHandle(), nullptr, FALSE);
    }
    if (!restoring) game.SortProducibleWeapons(key, 0);
    FillList();
}

// Adds one item per weapon, holding nothing but its position. The reset drops the selection, and
// the list box takes the keyboard focus after every fill.
void BRPCWeaponListWindow::FillList() {
    if (!list) return;
    HWND h = list->GetHandle();
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    const size_t n = game.GetProducibleWeapons().size();
    for (size_t i = 0; i < n; ++i) SendMessageA(h, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    InvalidateRect(h, nullptr, TRUE);
    SetFocus(h);
}

// Refills the combo box while keeping the chosen type. When restoring, the choice comes from the
// game and the weapon list is left alone; otherwise it comes from the combo box and the weapon
// list is rebuilt, unsorted, so the caller has to sort and fill afterwards.
void BRPCWeaponListWindow::FillTypeFilter(bool restoring) {
    int wanted = game.GetProducibleProductType();
    if (!restoring) {
        // Has to be read before the reset below, which discards the entries together with their
        // data.
        const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        wanted =
            sel < 0 ? 0 : static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    }
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    auto add = [&](const char* name, int data) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
        if (data == wanted) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    };
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    add("全兵器", 0);
    // Master types are stored as index plus one, so that 0 stays free for the entry covering all
    // weapons: type 2 carries the value 3. The user types below carry their own index unchanged.
    for (int i = 0; i < game.GetMasterProductTypeCount(); ++i)
        if (!game.GetProductType(i).IsEmpty()) add(game.GetProductType(i).name, i + 1);
    for (int n = kUserProductTypeBase; n < kUserProductTypeBase + 20; ++n)
        if (!game.GetProductType(n).IsEmpty()) add(game.GetProductType(n).name, n);
    // If the wanted type no longer exists, nothing has been selected yet, and the first entry, all
    // weapons, takes over.
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) SendMessageA(combo, CB_SETCURSEL, 0, 0);
    if (!restoring) {
        const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        game.BuildProducibleWeapons(
            static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
    }
}

int BRPCWeaponListWindow::OnCommand(kwCMessage* msg, int id, int code) {
    if (id == kListId) {
        if (code == LBN_DBLCLK) {
            const LRESULT sel = SendMessageA(list->GetHandle(), LB_GETCURSEL, 0, 0);
            const auto& weapons = game.GetProducibleWeapons();
            // The row number serves directly as index into the game's list. The check also catches
            // the -1 returned when no row is selected.
            if (sel >= 0 && sel < static_cast<LRESULT>(weapons.size()))
                PostToMain(BRPCMsg::MainOpenWeaponInfo,
                           static_cast<WPARAM>(weapons[static_cast<size_t>(sel)]));
        }
        return 1;
    }
    if (id >= kFirstHeaderId && id < kFirstHeaderId + 4) {
        // The header ids 1001 to 1004 become the sort keys 0 to 3.
        SortByColumn(id - kFirstHeaderId, false);
        return 1;
    }
    if (id == kComboId) {
        if (code == CBN_SELCHANGE) {
            const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            if (sel >= 0)
                game.BuildProducibleWeapons(
                    static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0)));
            // The rebuilt list is sorted by the stored key, so the chosen column survives a change
            // of filter.
            game.SortProducibleWeapons(game.GetProducibleSortKey(), 0);
            FillList();
        }
        return 1;
    }
    // Both ids are swallowed, so neither has any effect on this window.
    if (id == IDOK || id == IDCANCEL) return 1;
    return kwCWindow::OnCommand(msg, id, code);
}

int BRPCWeaponListWindow::OnMessage(kwCMessage* msg) {
    switch (msg->msg) {
        case WM_DESTROY:
            // Must happen here, while the window handle still exists.
            SavePlacement(kClassName);
            break;
        case WM_SIZE:
            // WM_SIZE already arrives while the constructor is sizing the window, before the list
            // box has been made, hence the check.
            if (list) MoveWindow(list->GetHandle(), 0, 48, ListWidth(), HIWORD(msg->lParam) - 48, TRUE);
            return 1;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            // The window does not destroy itself; it asks the main window, and a right click
            // counts as a close request too.
            PostToMain(BRPCMsg::MainCloseWeaponList, 0);
            msg->result = 1;
            return 1;
        case WM_PARENTNOTIFY:
            // A click on a child control goes to that child, and the parent hears of it only
            // through this message. It lets a right click on the list close the window and a left
            // click raise it, just as on bare background.
            if (LOWORD(msg->wParam) == WM_RBUTTONDOWN) PostToMain(BRPCMsg::MainCloseWeaponList, 0);
            if (LOWORD(msg->wParam) == WM_LBUTTONDOWN)
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            break;
        case WM_LBUTTONDOWN:
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 1;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
            const int w = frameWidth + ListWidth();
            // Equal minimum and maximum pin the width, so only the height can be dragged, down to
            // the header area with no rows.
            info->ptMinTrackSize.x = info->ptMaxTrackSize.x = w;
            info->ptMinTrackSize.y = frameHeight + 48;
            return 1;
        }
        case WM_SIZING:
            // The frame and the 48 pixel header area are the fixed part; the rest goes in steps of
            // 18, one row each.
            SnapSizingToRows(reinterpret_cast<RECT*>(msg->lParam), msg->wParam, frameHeight + 48, 18);
            msg->result = 1;
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        case WM_CTLCOLORLISTBOX:
            // Only the window's own list box gets the row-coloured brush; another one goes on to
            // the base class.
            if (list && reinterpret_cast<HWND>(msg->lParam) == list->GetHandle() && listBrush) {
                msg->result = reinterpret_cast<LRESULT>(listBrush);
                return 1;
            }
            break;
        case WM_CTLCOLORBTN:
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
            return 1;
        case BRPCMsg::ListRefresh:
            // The filter comes first because it rebuilds the weapon list; sorting and filling then
            // work on the new contents.
            FillTypeFilter(false);
            game.SortProducibleWeapons(game.GetProducibleSortKey(), 0);
            FillList();
            return 1;
        default:
            break;
    }
    return kwCWindow::OnMessage(msg);
}
