/*
 * Edits one user product type by moving weapons between a member list and a candidate list. All
 * changes go into working, a copy taken in the constructor; the game's own type changes only when
 * ExchangeData runs with a direction other than 0, which also saves. List rows hold the weapon
 * index plus 1 as item data, and the fill, sort, move and draw code all share that convention.
 * modified drives the save button, while active records which list was last selected in, with -1
 * for neither. The totals are painted into the background picture itself, so a copy of that strip
 * is kept to erase them.
 */
#include "screens/producttype_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/producttype_list.h"
#include "screens/screen_util.h"
#include "windows/infoart.h"
#include "windows/main_services.h"
#include "windows/production_dialog.h"
#include "windows/sheet_messages.h"

using namespace w32;

// Covers the nine printable characters Windows forbids in file names, plus the dot and the
// semicolon. The name field is given this set in OnInitDialog.
const char kProductNameForbidden[] = ".\\/:;*?\"<>|";

namespace {

constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
constexpr int kCategoryPicture = 2;  // shared pictures of the game object
// The list area is 360 pixels high, exactly 20 rows of 18; the WM_CTLCOLORLISTBOX code relies on
// that number of rows.
constexpr int kListTop = 128, kListBottom = 488, kItemHeight = 18;
constexpr int kTotalsLeft = 444, kTotalsTop = 38, kTotalsRight = 772, kTotalsBottom = 74;

void Text(HDC dc, const char* s, int l, int t, int r, int b, HFONT font, UINT format = DT_LEFT) {
    // Without a font the DC keeps the one it has, and old stays null so that nothing is put back.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    RECT box{l, t, r, b};
    DrawTextA(dc, s, -1, &box, format | DT_NOPREFIX | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
}

// Weapons that fail this test appear in neither list and are left out of the totals, whatever the
// type allows.
bool Governed(const BRPCWeapon& w) { return w.available == 1 && (w.flags & kWeaponByProductType) != 0; }

int ListKey(int key) { return key == 2 ? 3 : key; }  // the weapon orderings' price key is 3

}  // namespace

// ---- Pure parts ------------------------------------------------------------------------------

std::vector<int32_t> EditorListWeapons(const BRPCGame& game, const BRPCProductType& type, uint16_t layers,
                                       bool members) {
    std::vector<int32_t> out;
    const int count = std::min(game.GetWeaponCount(), kProductTypeWeapons);
    for (int i = 0; i < count; ++i) {
        const BRPCWeapon& w = game.GetWeapon(i);
        // layers is a bit mask with one bit for each layer: a value of 5 shows layers 0 and 2. A
        // weapon that passes goes into exactly one of the two lists, depending on Allows.
        if (!Governed(w) || !((layers >> w.GetLayer()) & 1)) continue;
        if (type.Allows(i) == members) out.push_back(i);
    }
    return out;
}

void SortEditorWeapons(const BRPCGame& game, std::vector<int32_t>& weapons, int key, bool reversed) {
    const int k = ListKey(key);
    // Asking in both directions makes two weapons that each count as before the other compare as
    // equal, since a sort needs a strict order. Equal weapons keep the order they came in, and the
    // reversal below turns that around too.
    std::stable_sort(weapons.begin(), weapons.end(), [&](int32_t a, int32_t b) {
        return WeaponListBefore(game, k, a, b) && !WeaponListBefore(game, k, b, a);
    });
    if (reversed) std::reverse(weapons.begin(), weapons.end());
}

// Slot 0 holds the sum over all layers and slots 1 to 5 those of layers 0 to 4. The layer buttons
// have no influence here. Two weapons of layer 1 priced 30 and 45 give weapons[2] = 2 and price[2]
// = 750, with the same amounts added to slot 0.
BRPCProductTotals EditorTotals(const BRPCGame& game, const BRPCProductType& type) {
    BRPCProductTotals t;
    const int count = std::min(game.GetWeaponCount(), kProductTypeWeapons);
    for (int i = 0; i < count; ++i) {
        const BRPCWeapon& w = game.GetWeapon(i);
        if (!type.Allows(i) || !Governed(w)) continue;
        ++t.weapons[0];
        t.price[0] += w.price * 10;
        if (w.GetLayer() >= 0 && w.GetLayer() < 5) {
            ++t.weapons[1 + w.GetLayer()];
            t.price[1 + w.GetLayer()] += w.price * 10;
        }
    }
    return t;
}

// ---- Lists -----------------------------------------------------------------------------------

BRPCProductWeaponList::BRPCProductWeaponList(kwCWindow* parent, int id, const BRPCGame& game,
                                             kwCBitmap** background, kwCBitmap** highlight, bool candidates)
    : kwCListBox(
          parent, id,
          LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | WS_TABSTOP),
      game(game),
      background(background),
      highlight(highlight),
      candidates(candidates),
      wheelMessage(RegisterWindowMessageA("MSWHEEL_ROLLMSG")) {
    // The RECT carries width and height in its last two members. The scroll bar's width is added
    // so that it does not eat into the columns of the rows.
    CreateAt(RECT{X(), kListTop, Width() - (candidates ? 30 : 0) + GetSystemMetrics(SM_CXVSCROLL),
                  kListBottom - kListTop});
    SendMessageA(hwnd, LB_SETITEMHEIGHT, 0, kItemHeight);
}

bool BRPCProductWeaponList::OnDrawItem(DRAWITEMSTRUCT* item) {
    const int data = static_cast<int>(item->itemData);
    // Windows sends an item number of -1 to draw the focus of an empty list. Item data of 0 or
    // less, or above the weapon count, belongs to no weapon and would index outside the table.
    if (static_cast<int>(item->itemID) < 0 || data <= 0 || data > game.GetWeaponCount()) return true;
    const BRPCWeapon& w = game.GetWeapon(data - 1);
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const int x = r.left, y = r.top;
    kwCDC out(dc);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (selected && *highlight) {
        // The highlighted row comes from the button picture, where the two lists have strips of
        // their own, one below the other.
        const RECT strip = candidates ? RECT{0, 162, 392, 180} : RECT{0, 144, 318, 162};
        out.DrawBitmap(x, y, (*highlight)->GetHandle(), strip);
    } else if (*background) {
        // Copies the part of the dialog picture that lies behind this row, which makes the list
        // look transparent. The source is shifted by the list's own position in the dialog.
        out.DrawBitmap(x, y, (*background)->GetHandle(),
                       RECT{X() + x, kListTop + y, X() + r.right, kListTop + y + kItemHeight});
    } else {
        out.FillRect(r.left, r.top, r.right, r.bottom, selected ? RGB(40, 60, 110) : RGB(16, 20, 30));
    }
    if (kwCBitmap* icons = game.GetSharedBitmap(kCategoryPicture)) {
        const int column = w.GetIconIndex(game.GetTransformWeapon(w));
        out.DrawBitmap(x + 2, y + 1, icons->GetHandle(), RECT{16 * column, 16, 16 * column + 16, 32});
    }
    HFONT font = GameFont(&game, 12, 400);
    Text(dc, game.GetWeaponType(w.weaponType).name, x + 20, y + 3, x + 116, y + 15, font);
    // The name may fill its array without a closing zero, so its length is bounded before it
    // becomes a string.
    Text(dc, std::string(w.name, strnlen(w.name, sizeof w.name)).c_str(), x + 122, y + 3, x + 314, y + 15,
         font);
    if (candidates) {
        char price[16];
        std::snprintf(price, sizeof price, "%5d", w.price * 10);
        Text(dc, price, x + 322, y + 3, x + 358, y + 15, font);
    }
    return true;
}

int BRPCProductWeaponList::OnMessage(kwCMessage* msg) {
    // Each row shows the piece of background belonging to its place on the screen. Scrolling moves
    // drawn rows along with their old pieces, so every message that can scroll has the whole list
    // redrawn.
    bool scrolls = msg->msg == wheelMessage || msg->msg == LB_SETTOPINDEX || msg->msg == WM_MOUSEWHEEL;
    // Key codes 33 to 40 run from Page Up to the Down arrow, with End, Home and the other arrows
    // between them.
    if (msg->msg == WM_KEYDOWN && msg->wParam >= 33 && msg->wParam <= 40) scrolls = true;
    if ((msg->msg == WM_VSCROLL || msg->msg == WM_HSCROLL) && LOWORD(msg->wParam) != SB_ENDSCROLL)
        scrolls = true;
    if (scrolls) InvalidateRect(hwnd, nullptr, FALSE);
    return kwCListBox::OnMessage(msg);
}

// ---- Editor ----------------------------------------------------------------------------------

BRPCProductEditDialog::BRPCProductEditDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                             int slot)
    : kwCDialog(MAKEINTRESOURCEA(130), parent), game(game), services(services), slot(slot) {
    RegisterProductTypeTemplates();
    // A copy, so that closing without saving leaves the game's type as it was.
    working = game.GetProductType(kUserProductTypeBase + slot);
    background = LoadInfoPicture(game, "edit_bg.bmp");
    buttons = LoadInfoPicture(game, "edit_btn.bmp");
    // DrawTotals writes into the background picture, so the strip under the numbers is copied here
    // while nothing has been drawn on it.
    if (background) {
        backdrop = std::make_unique<kwCBitmap>();
        HDC screen = GetDC(nullptr);
        backdrop->Create(screen, kTotalsRight - kTotalsLeft, kTotalsBottom - kTotalsTop);
        ReleaseDC(nullptr, screen);
        if (backdrop->GetHandle()) {
            BRPCPictureCanvas dc(backdrop.get());
            kwCDC(dc.Dc()).DrawBitmap(0, 0, background->GetHandle(),
                                       RECT{kTotalsLeft, kTotalsTop, kTotalsRight, kTotalsBottom});
        } else {
            backdrop.reset();
        }
    }
    // The lists hold the addresses of these two members and read them when they draw, so both must
    // stay alive and current as long as the lists exist.
    backgroundRaw = background.get();
    buttonsRaw = buttons.get();
}

BRPCProductEditDialog::~BRPCProductEditDialog() = default;

// Slot 0 is the member list and slot 1 the candidates; active uses the same numbers. The result is
// null until OnInitDialog has created the lists.
HWND BRPCProductEditDialog::List(bool members) const {
    return lists[members ? 0 : 1] ? lists[members ? 0 : 1]->GetHandle() : nullptr;
}

int BRPCProductEditDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 784, 544, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    MoveInWorkArea(x, y, w, h, false, 1);
    RestorePlacement("ProductEdit", false, false);

    nameEdit = new kwCEdit(this, kNameId, ES_AUTOHSCROLL | WS_TABSTOP);
    nameEdit->CreateAt(RECT{113, 16, 110, 18});
    nameEdit->SetForbiddenChars(kProductNameForbidden);
    SendMessageA(nameEdit->GetHandle(), EM_LIMITTEXT, 14, 0);
    if (HFONT f = GameFont(&game, 12, 400))
        SendMessageA(nameEdit->GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(f), 0);
    for (int l = 0; l < 5; ++l) {
        layerButtons[l] = new kwCEditBtn(this, l, kLayerId + l, 8 + 64 * l, 48);
        // OnCommand sets the latch again from the bit in layers, so the starting value of layers
        // has to agree with all five being latched.
        layerButtons[l]->SetLatched(true);
    }
    static constexpr int kHeaderX[5] = {8, 126, 364, 482, 682};
    // Headers 0 and 1 belong to the member list and 2 to 4 to the candidates. Sort and
    // HeaderClicked both count on this split.
    for (int i = 0; i < 5; ++i) headers[i] = new kwCEditBtn(this, 10 + i, kHeaderId + i, kHeaderX[i], 108);
    lists[0] = new BRPCProductWeaponList(this, kMemberListId, game, &backgroundRaw, &buttonsRaw, false);
    lists[1] = new BRPCProductWeaponList(this, kCandidateListId, game, &backgroundRaw, &buttonsRaw, true);
    new kwCEditBtn(this, 5, kAddId, 128, 502);
    new kwCEditBtn(this, 6, kRemoveId, 248, 502);
    new kwCEditBtn(this, 7, kDetailId, 408, 502);
    new kwCEditBtn(this, 8, kSaveId, 568, 502);
    new kwCEditBtn(this, 9, kCloseId, 680, 502);
    return 1;
}

// Direction 0 brings working into the controls; any other value takes the name from the field and
// saves. The return is 0 only when saving was refused.
int BRPCProductEditDialog::ExchangeData(int direction) {
    if (direction == 0) {
        // Setting the text makes the edit control send EN_UPDATE, which OnCommand would take for
        // typing and mark the type as modified.
        loading = 1;
        char name[35] = {};
        std::memcpy(name, working.name, sizeof working.name);
        SetWindowTextA(nameEdit->GetHandle(), name);
        loading = 0;
        FillMemberList();
        FillCandidateList();
        UpdateDetailButton();
        UpdateSaveButton();
        DrawTotals();
        return 1;
    }
    char typed[64] = {};
    GetWindowTextA(nameEdit->GetHandle(), typed, sizeof typed);
    std::string name;
    TrimTrailingSpaces(name, typed);
    // A name of spaces alone is empty after trimming and is refused. modified keeps its value, so
    // the changes still count as unsaved.
    if (name.empty()) {
        MessageBoxA(hwnd, "生産タイプ名を入力してください。", "注意", MB_OK);
        return 0;
    }
    // Zeroing first leaves nothing of a longer old name behind a shorter new one, and the copy
    // stops one byte short so that a zero always follows.
    std::memset(working.name, 0, sizeof working.name);
    std::memcpy(working.name, name.data(), std::min(name.size(), sizeof working.name - 1));
    game.SetUserProductType(slot, working);
    game.SaveUserProductTypes();
    modified = 0;
    return 1;
}

// Returns the weapon indexes in the order of the rows, undoing the 1 that was added when they were
// stored.
std::vector<int32_t> BRPCProductEditDialog::ListWeapons(int list) const {
    std::vector<int32_t> out;
    HWND h = List(list == 0);
    if (!h) return out;
    const LRESULT n = SendMessageA(h, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        out.push_back(static_cast<int32_t>(SendMessageA(h, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) - 1);
    return out;
}

void BRPCProductEditDialog::Fill(bool members) {
    // Refilling drops the selection, so no list may count as active afterwards and the detail
    // button goes off.
    active = -1;
    HWND h = List(members);
    if (!h) return;
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    // An owner-drawn list without the LBS_HASSTRINGS style stores the passed value itself as item
    // data. Adding 1 turns weapon 0 into 1, because OnDrawItem takes 0 as no weapon.
    for (int32_t w : EditorListWeapons(game, working, layers, members))
        SendMessageA(h, LB_ADDSTRING, 0, static_cast<LPARAM>(w + 1));
    UpdateDetailButton();
    Sort(members);
    if (members)
        UpdateRemoveButton();
    else
        UpdateAddButton();
}

void BRPCProductEditDialog::FillMemberList() { Fill(true); }
void BRPCProductEditDialog::FillCandidateList() { Fill(false); }

void BRPCProductEditDialog::Sort(bool members) {
    HWND h = List(members);
    if (!h) return;
    // Works on what the list holds now and writes the item data back into the existing rows, so no
    // row is added or removed.
    std::vector<int32_t> order = ListWeapons(members ? 0 : 1);
    const int key = members ? leftKey : rightKey;
    SortEditorWeapons(game, order, key, (members ? leftReversed : rightReversed) != 0);
    const int first = members ? 0 : 2, count = members ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        if (!headers[first + i]) continue;
        // Keys count from 0 within each list, so the header's place in its group can be compared
        // with the key directly.
        headers[first + i]->SetLatched(i == key);
        InvalidateRect(headers[first + i]->GetHandle(), nullptr, FALSE);
    }
    for (size_t i = 0; i < order.size(); ++i)
        SendMessageA(h, LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(order[i] + 1));
    InvalidateRect(h, nullptr, FALSE);
}

void BRPCProductEditDialog::SortMemberList() { Sort(true); }
void BRPCProductEditDialog::SortCandidateList() { Sort(false); }

int BRPCProductEditDialog::SelectedCount(bool members) const {
    HWND h = List(members);
    if (!h) return 0;
    const LRESULT n = SendMessageA(h, LB_GETSELCOUNT, 0, 0);
    // The list answers a negative error value on failure, which counts as nothing selected.
    return n > 0 ? static_cast<int>(n) : 0;
}

// Moves the selected rows to the other list and updates working to match. The weapons are read
// before any row is deleted, since the row numbers stop being valid after that. One call takes at
// most 1000 rows.
void BRPCProductEditDialog::Move(bool add) {
    active = -1;
    HWND source = List(!add), target = List(add);
    if (!source || !target) return;
    const LRESULT top = SendMessageA(source, LB_GETTOPINDEX, 0, 0);
    int items[1000];
    const LRESULT n = SendMessageA(source, LB_GETSELITEMS, 1000, reinterpret_cast<LPARAM>(items));
    std::vector<int32_t> moving;
    for (LRESULT i = 0; i < n; ++i)
        moving.push_back(static_cast<int32_t>(SendMessageA(source, LB_GETITEMDATA, items[i], 0)) - 1);
    // Deleting from the end keeps the earlier positions valid.
    for (LRESULT i = n; i-- > 0;) SendMessageA(source, LB_DELETESTRING, items[i], 0);
    for (int32_t w : moving) {
        working.SetAllowed(w, add);
        // The weapon goes in front of the first row with a larger index. With rows for 3, 8 and
        // 12, weapon 9 lands at position 2; weapon 20 finds none, and -1 appends it.
        const LRESULT count = SendMessageA(target, LB_GETCOUNT, 0, 0);
        LRESULT at = count;
        for (LRESULT i = 0; i < count; ++i)
            if (SendMessageA(target, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) - 1 > w) {
                at = i;
                break;
            }
        SendMessageA(target, LB_INSERTSTRING, static_cast<WPARAM>(at == count ? -1 : at),
                     static_cast<LPARAM>(w + 1));
    }
    if (!moving.empty()) {
        modified = 1;
        UpdateSaveButton();
    }
    const LRESULT left = SendMessageA(source, LB_GETCOUNT, 0, 0);
    // Puts the view back where it was, but not past the last row: with top row 10 and 8 rows left
    // it becomes 7.
    if (left > 0) SendMessageA(source, LB_SETTOPINDEX, static_cast<WPARAM>(std::min(top, left - 1)), 0);
    UpdateDetailButton();
    UpdateAddButton();
    UpdateRemoveButton();
    DrawTotals();
    InvalidateRect(source, nullptr, FALSE);
    InvalidateRect(target, nullptr, FALSE);
}

void BRPCProductEditDialog::AddSelected() { Move(true); }
void BRPCProductEditDialog::RemoveSelected() { Move(false); }

void BRPCProductEditDialog::DrawTotals() {
    if (!background) return;
    const BRPCProductTotals t = EditorTotals(game, working);
    {
        BRPCPictureCanvas dc(background.get());
        kwCDC out(dc.Dc());
        // The text is drawn transparently, so the saved strip must cover the old numbers first.
        if (backdrop)
            out.DrawBitmap(kTotalsLeft, kTotalsTop, backdrop->GetHandle(),
                           RECT{0, 0, kTotalsRight - kTotalsLeft, kTotalsBottom - kTotalsTop});
        HFONT font = GameFont(&game, 12, 400);
        char text[16];
        for (int i = 0; i < 6; ++i) {
            // x is the right edge of a column. The six edges run from 492 to 492 + 5 * 56 = 772,
            // the end of the strip, and the first price box begins at 492 - 48 = 444, its start.
            const int x = 492 + 56 * i;
            std::snprintf(text, sizeof text, "%3d", t.weapons[i]);
            Text(dc.Dc(), text, x - 18, 38, x, 50, font, DT_RIGHT);
            std::snprintf(text, sizeof text, "%8d", t.price[i]);
            Text(dc.Dc(), text, x - 48, 62, x, 74, font, DT_RIGHT);
        }
    }
    const RECT strip{kTotalsLeft, kTotalsTop, kTotalsRight, kTotalsBottom};
    // The picture can be updated without a window; there is just nothing to repaint then.
    if (hwnd) InvalidateRect(hwnd, &strip, TRUE);
}

void BRPCProductEditDialog::ShowWeaponDetail() {
    if (active < 0) return;
    HWND h = List(active == 0);
    int items[1] = {-1};
    // Asks for one row only, so with several selected the first is shown. Without a selection the
    // call returns less than 1 and nothing opens.
    if (!h || SendMessageA(h, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)) < 1) return;
    const int weapon = static_cast<int>(SendMessageA(h, LB_GETITEMDATA, items[0], 0)) - 1;
    // Posted, not sent, so this handler returns before the main window opens anything.
    if (services && services->MainWindowHandle())
        PostMessageA(services->MainWindowHandle(), BRPCMsg::MainOpenWeaponInfo, static_cast<WPARAM>(weapon),
                     0);
}

void BRPCProductEditDialog::UpdateDetailButton() { EnableWindow(GetDlgItem(hwnd, kDetailId), active != -1); }
void BRPCProductEditDialog::UpdateSaveButton() { EnableWindow(GetDlgItem(hwnd, kSaveId), modified != 0); }
void BRPCProductEditDialog::UpdateAddButton() {
    EnableWindow(GetDlgItem(hwnd, kAddId), SelectedCount(false) > 0);
}
void BRPCProductEditDialog::UpdateRemoveButton() {
    EnableWindow(GetDlgItem(hwnd, kRemoveId), SelectedCount(true) > 0);
}

// Clicking the current header again flips the direction, while another header starts unreversed.
// Offset 4 is key 2 of the candidate list, which ListKey turns into the price key 3.
void BRPCProductEditDialog::HeaderClicked(int id) {
    const int i = id - kHeaderId;
    const bool members = i < 2;
    const int key = members ? i : i - 2;
    int& current = members ? leftKey : rightKey;
    uint8_t& reversed = members ? leftReversed : rightReversed;
    if (current == key) {
        reversed = reversed ? 0 : 1;
    } else {
        current = key;
        reversed = 0;
    }
    Sort(members);
}

int BRPCProductEditDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kLayerId && id < kLayerId + 5) {
        const int l = id - kLayerId;
        // Flips one bit: from 31, with all five layers shown, a click on layer 2 leads to 27 and a
        // second click back to 31. Both lists are then refilled, since the filter applies to each.
        layers ^= static_cast<uint16_t>(1 << l);
        layerButtons[l]->SetLatched((layers >> l) & 1);
        InvalidateRect(layerButtons[l]->GetHandle(), nullptr, FALSE);
        FillMemberList();
        FillCandidateList();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 1;
    }
    if (id >= kHeaderId && id < kHeaderId + 5) {
        HeaderClicked(id);
        return 1;
    }
    switch (id) {
        case kMemberListId:
        case kCandidateListId: {
            const bool members = id == kMemberListId;
            if (code == LBN_SELCHANGE) {
                active = members ? 0 : 1;
                UpdateDetailButton();
                if (members)
                    UpdateRemoveButton();
                else
                    UpdateAddButton();
            } else if (code == LBN_DBLCLK) {
                // A double click sends the row to the opposite list: out of the type from the
                // member list, into it from the candidates.
                Move(!members);
            }
            return 1;
        }
        case kNameId:
            if (code == EN_UPDATE && !loading) {
                modified = 1;
                UpdateSaveButton();
            }
            return 1;
        case kAddId:
            AddSelected();
            return 1;
        case kRemoveId:
            RemoveSelected();
            return 1;
        case kSaveId:
            ExchangeData(1);
            // After a refused save modified is still set, so the button stays enabled for another
            // try.
            UpdateSaveButton();
            return 1;
        case kCloseId:
            if (modified &&
                MessageBoxA(hwnd, "保存されていない生産タイプですが、編集を終了してよろしいですか？", "確認",
                            MB_YESNO) != IDYES)
                return 1;
            result = 1;
            Close();
            return 1;
        case kDetailId:
            ShowWeaponDetail();
            return 1;
        // Enter and Escape arrive as these two ids. Swallowing them keeps a key press in the name
        // field from ending the dialog.
        case IDOK:
        case IDCANCEL:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCProductEditDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, background.get(), false)) return 1;
    switch (msg->msg) {
        case WM_DESTROY:
            // The placement has to be saved while the window still exists.
            SavePlacement("ProductEdit");
            return kwCDialog::OnMessage(msg);
        case WM_NCHITTEST:
            // Reporting the client area as a caption lets the user drag the window by any part
            // that no control covers.
            msg->result = HTCAPTION;
            return 1;
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            result = 0;
            Close();
            return 1;
        case WM_CTLCOLORLISTBOX: {
            HWND list = reinterpret_cast<HWND>(msg->lParam);
            for (BRPCProductWeaponList* l : lists) {
                if (!l || l->GetHandle() != list || !background) continue;
                const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
                // With 20 rows or more the list is full and OnDrawItem covers all of it. With 5
                // rows the gap starts at 90 in the list, and the picture part from y 128 + 90 =
                // 218 fills it.
                if (n >= 20) break;
                const int top = kListTop + kItemHeight * static_cast<int>(n);
                kwCDC(reinterpret_cast<HDC>(msg->wParam))
                    .DrawBitmap(0, kItemHeight * static_cast<int>(n), background->GetHandle(),
                                RECT{l->X(), top, l->X() + l->Width(), kListBottom});
            }
            // A hollow brush stops the list from erasing its background over the picture part just
            // drawn. Stock objects need no deleting.
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
            return 1;
        }
        case WM_MOVING:
            // lParam points to the rectangle Windows is about to use, so the limit is applied by
            // changing it in place.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            return kwCDialog::OnMessage(msg);
    }
}
