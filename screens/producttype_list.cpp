/*
 * Shows the user production types as a column of slot buttons in a dialog that edits, imports or
 * exports the selected slot, depending on its mode. The dialog keeps one summary per slot, and a
 * button holds only a pointer to its summary, so a change to a type reaches the screen by
 * FillSummary followed by invalidating that button. Clicks arrive in OnCommand, where Select moves
 * the highlight and RunAction branches on the mode. Import and export go through the Windows file
 * dialogs and share one remembered folder. Summaries and pictures must exist before OnInitDialog
 * creates the buttons that point at them.
 */
#include "screens/producttype_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/profile.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/producttype_editor.h"
#include "screens/screen_util.h"
#include "w32/ui/dialog.h"
#include "windows/infoart.h"

using namespace w32;

namespace {

constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
// The file dialog wants label and pattern pairs closed by a double null. The last written \0 ends
// the pattern and the literal's own terminator supplies the second, so this must stay a char
// array.
constexpr char kFilter[] = "ユーザ定義生産タイプ(*.upd)\0*.upd\0";

// Returns the path up to and including its last separator: "C:\a\b.upd" gives "C:\a\", and a bare
// file name gives an empty string. Lead bytes are skipped together with their trail byte, because
// in Shift-JIS a trail byte can have the value of a backslash and would cut the path inside a
// character.
std::string FolderPart(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;  // the trail byte of a double-byte character is never a separator
            continue;
        }
        if (c == '\\' || c == '/') end = i + 1;
    }
    return path.substr(0, end);
}

// A null font keeps whatever the DC has selected. The previous font goes back afterwards because
// the DC belongs to the caller, and DT_NOPREFIX keeps an ampersand in a type name from turning
// into an underline.
void Text(HDC dc, const char* s, int l, int t, int r, int b, HFONT font, UINT format = DT_LEFT) {
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    RECT box{l, t, r, b};
    DrawTextA(dc, s, -1, &box, format | DT_NOPREFIX | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
}

}  // namespace

void RegisterProductTypeTemplates() {
    // The static initialiser runs once per process, so every dialog constructor can call this
    // function without registering the template again.
    static const bool done = [] {
        DialogTemplate t;
        t.style = WS_POPUP;
        t.caption = "";
        RegisterDialogTemplate(130, t);
        return true;
    }();
    (void)done;
}

// Counts what the type allows, stopping at the smaller of the game's weapon count and the type's
// capacity so that neither is indexed past its end. The name is cut to fit and always terminated.
BRPCProductSlotSummary SummariseProductType(const BRPCGame& game, const BRPCProductType& type) {
    BRPCProductSlotSummary s;
    std::memcpy(s.name, type.name, sizeof s.name);
    s.name[sizeof s.name - 1] = '\0';
    const int count = std::min(game.GetWeaponCount(), kProductTypeWeapons);
    for (int w = 0; w < count; ++w) {
        if (!type.Allows(w)) continue;
        const BRPCWeapon& weapon = game.GetWeapon(w);
        ++s.weapons;
        // A weapon outside layers 0 to 4 still counts in the total and the price, so the five
        // layer counts may add up to less than the weapons figure.
        if (weapon.GetLayer() >= 0 && weapon.GetLayer() < 5) ++s.perLayer[weapon.GetLayer()];
        // Prices are scaled by ten for display: a weapon with price 250 adds 2500.
        s.totalPrice += weapon.price * 10;
    }
    return s;
}

// Vetoes OK in the open dialog unless the path names an existing file; a directory is refused too.
// In an Explorer-style dialog the hook receives a child window, so the path and caption are asked
// of its parent.
UINT_PTR CheckFileExistsHook(HWND h, UINT msg, WPARAM, LPARAM lp) {
    if (msg != WM_NOTIFY) return 0;
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lp);
    if (n->hdr.code != CDN_FILEOK) return 0;
    char path[1024] = {};
    SendMessageA(GetParent(h), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    const DWORD a = GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return 0;
    char caption[128] = {};
    GetWindowTextA(GetParent(h), caption, sizeof caption);
    const std::string text =
        std::string(path) +
        "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
    MessageBoxA(h, text.c_str(), caption, MB_ICONWARNING | MB_OK);
    // Both steps are needed to keep the file dialog open: a nonzero DWL_MSGRESULT refuses the
    // file, and the nonzero return makes the dialog honour it.
    SetWindowLongPtrA(h, DWL_MSGRESULT, 1);
    return 1;
}

// ---- Slot button -----------------------------------------------------------------------------

BRPCProductSlotButton::BRPCProductSlotButton(kwCWindow* parent, int id, int x, int y,
                                             const BRPCProductSlotSummary* summary, kwCBitmap* background,
                                             kwCBitmap* highlight, const BRPCGame& game)
    : kwCControl("Button", parent, id, BS_OWNERDRAW),
      summary(summary),
      background(background),
      highlight(highlight),
      x(x),
      y(y),
      game(game) {
    // The last two fields are width and height here, not right and bottom. The window is created
    // in the body, after the members that painting reads have been set.
    CreateAt(RECT{x, y, 464, 20});
}

// The notification is posted rather than sent, so the button finishes with this mouse message
// before the list starts an action that may open another dialog.
int BRPCProductSlotButton::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_LBUTTONDBLCLK) {
        // The platform's button reports no double click; the list learns of it from here.
        PostMessageA(GetParent(hwnd), WM_COMMAND,
                     MAKEWPARAM(GetId(), BRPCProductListDialog::kBnDoubleClicked),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    return kwCControl::OnMessage(msg);
}

// A selected slot takes its strip from the button sheet. An unselected one copies the part of the
// dialog picture that lies beneath it, which makes it look transparent; flat colours stand in when
// the picture is absent.
bool BRPCProductSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    kwCDC out(dc);
    if (selected && highlight)
        out.DrawBitmap(0, 0, highlight->GetHandle(), RECT{0, 280, 464, 300});
    else if (background)
        out.DrawBitmap(0, 0, background->GetHandle(), RECT{x, y, x + 464, y + 20});
    else
        out.FillRect(0, 0, 464, 20, selected ? RGB(40, 60, 110) : RGB(20, 24, 36));
    HFONT font = GameFont(&game, 12, 400);
    // The name alone decides emptiness: a nameless type shows dashes even if it allows weapons.
    const bool empty = summary->name[0] == '\0';
    Text(dc, empty ? "--------------------------------" : summary->name, 8, 4, 92, 16, font);
    const int32_t numbers[6] = {summary->weapons,     summary->perLayer[0], summary->perLayer[1],
                                summary->perLayer[2], summary->perLayer[3], summary->perLayer[4]};
    char text[24];
    // Columns are 48 pixels apart: the total sits at 128 to 146, and layer 4, the last, at 368 to
    // 386.
    for (int i = 0; i < 6; ++i) {
        std::snprintf(text, sizeof text, "%3d", numbers[i]);
        Text(dc, empty ? "---" : text, 128 + 48 * i, 4, 146 + 48 * i, 16, font);
    }
    std::snprintf(text, sizeof text, "%8d", summary->totalPrice);
    Text(dc, empty ? "--------" : text, 408, 4, 456, 16, font);
    return true;
}

// ---- List dialog -----------------------------------------------------------------------------

BRPCProductListDialog::BRPCProductListDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services,
                                             int mode)
    : kwCDialog(MAKEINTRESOURCEA(130), parent), game(game), services(services), mode(mode) {
    RegisterProductTypeTemplates();
    background = LoadInfoPicture(game, "slot_type.bmp");
    buttons = LoadInfoPicture(game, "edit_btn.bmp");
    for (int s = 0; s < kUserProductTypeCount; ++s) FillSummary(s);
}

BRPCProductListDialog::~BRPCProductListDialog() = default;

void BRPCProductListDialog::FillSummary(int slot) {
    if (slot < 0 || slot >= kUserProductTypeCount) return;
    summaries[slot] = SummariseProductType(game, game.GetProductType(kUserProductTypeBase + slot));
}

int BRPCProductListDialog::OnInitDialog() {
    int w = 0, h = 0;
    // The pictures are laid out for a 480 by 480 client area, so the outer size is derived from
    // that. Centring comes first and serves as the default position that RestorePlacement may then
    // replace.
    WindowSizeForClient(hwnd, 480, 480, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    MoveInWorkArea(x, y, w, h, false, 1);
    RestorePlacement("ProductList", false, false);
    for (int s = 0; s < kUserProductTypeCount; ++s) {
        slotButtons[s] = new BRPCProductSlotButton(this, kFirstSlotId + s, 8, 36 + 20 * s, &summaries[s],
                                                   background.get(), buttons.get(), game);
        slotButtons[s]->selected = s == selected;
    }
    // In edit mode only Delete depends on the slot being filled, since an empty slot can be opened
    // to make a new type. Reading likewise accepts an empty slot, while writing needs a filled
    // one.
    if (mode == kEdit) {
        new kwCEditBtn72x24(this, 0, kActionId, 224, 448);
        auto* del = new kwCEditBtn72x24(this, 1, kDeleteId, 312, 448);
        EnableWindow(del->GetHandle(), !SlotEmpty());
    } else {
        new kwCEditBtn72x24(this, mode == kRead ? 3 : 4, kActionId, 312, 448);
        UpdateWriteButton();
    }
    new kwCEditBtn72x24(this, 2, kCloseId, 400, 448);
    return 1;
}

// The action button shares one id across the modes, so the mode test keeps an empty slot from
// disabling it for editing or reading.
void BRPCProductListDialog::UpdateWriteButton() {
    if (mode == kWrite) EnableWindow(GetDlgItem(hwnd, kActionId), !SlotEmpty());
}

// Only buttons whose state changes are repainted, normally the old and the new one. No background
// erase is needed because a slot paints its whole area.
void BRPCProductListDialog::Select(int slot) {
    selected = slot;
    for (int s = 0; s < kUserProductTypeCount; ++s) {
        if (!slotButtons[s] || slotButtons[s]->selected == (s == slot)) continue;
        slotButtons[s]->selected = s == slot;
        InvalidateRect(slotButtons[s]->GetHandle(), nullptr, FALSE);
    }
    if (mode == kEdit) EnableWindow(GetDlgItem(hwnd, kDeleteId), !SlotEmpty());
    UpdateWriteButton();
}

void BRPCProductListDialog::DeleteSelected() {
    char text[128];
    std::snprintf(text, sizeof text, "生産タイプ[ %s ]を削除しますか？", summaries[selected].name);
    if (MessageBoxA(hwnd, text, "確認", MB_YESNO) != IDYES) return;
    game.DeleteProductType(kUserProductTypeBase + selected);
    FillSummary(selected);
    EnableWindow(GetDlgItem(hwnd, kDeleteId), FALSE);
    if (slotButtons[selected]) InvalidateRect(slotButtons[selected]->GetHandle(), nullptr, FALSE);
}

// The default folder is placed in the string before the profile is read, so it remains if
// ReadString leaves the string untouched.
std::string BRPCProductListDialog::StartFolder() const {
    kwCProfile profile("Environment", "UserProductPath");
    std::string folder = game.GetProgramFolder() + "mail";
    profile.ReadString(folder);
    return folder;
}

void BRPCProductListDialog::RememberFolder(const std::string& path) const {
    kwCProfile profile("Environment", "UserProductPath");
    profile.WriteString(FolderPart(path).c_str());
}

void BRPCProductListDialog::RunAction() {
    if (mode == kEdit) {
        BRPCProductEditDialog editor(this, game, services, selected);
        editor.Create();
        // The slot is refreshed only on result 1. Delete is updated as well, because saving into
        // an empty slot makes it deletable.
        if (editor.GetResult() != 1) return;
        FillSummary(selected);
        if (slotButtons[selected]) InvalidateRect(slotButtons[selected]->GetHandle(), nullptr, FALSE);
        EnableWindow(GetDlgItem(hwnd, kDeleteId), !SlotEmpty());
    } else if (mode == kRead) {
        ReadSlot();
    } else {
        WriteSlot();
    }
}

void BRPCProductListDialog::ReadSlot() {
    if (!SlotEmpty() && MessageBoxA(hwnd, "既存の生産タイプに上書きしますか？", "確認", MB_YESNO) != IDYES)
        return;
    const std::string folder = StartFolder();
    // The buffer is input as well as output: its leading null means no file name is suggested. The
    // folder string must outlive the call, since the structure keeps only its pointer.
    char file[260] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "ユーザ定義生産タイプ読込";
    ofn.lpstrDefExt = "upd";
    // OFN_FILEMUSTEXIST is left out because the hook does that check with its own message.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK;
    ofn.lpfnHook = &CheckFileExistsHook;
    if (!GetOpenFileNameA(&ofn)) return;
    RememberFolder(file);
    const int answer = game.ImportProductType(file, kUserProductTypeBase + selected);
    if (answer == 0) {
        MessageBoxA(hwnd, "選択されたファイルはユーザ定義生産タイプデータではありません。", "警告",
                    MB_OK | MB_ICONWARNING);
        return;
    }
    // A negative answer ends quietly and leaves the slot display alone, zero has already been
    // reported as a wrong file, and only a positive answer saves the types and redraws.
    if (answer < 0) return;
    game.SaveUserProductTypes();
    FillSummary(selected);
    if (slotButtons[selected]) InvalidateRect(slotButtons[selected]->GetHandle(), nullptr, FALSE);
}

void BRPCProductListDialog::WriteSlot() {
    // A double click on a slot reaches this point even while the action button is disabled, so
    // emptiness is tested again.
    if (SlotEmpty()) return;
    const std::string folder = StartFolder();
    char file[260] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = "ユーザ定義生産タイプ書出";
    ofn.lpstrDefExt = "upd";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameA(&ofn)) return;
    // The overwrite question is asked here instead of through OFN_OVERWRITEPROMPT. Declining ends
    // the export, and the remembered folder stays as it was.
    if (FileExists(file) && MessageBoxA(hwnd, "同じ名前のファイルが存在しています。\n上書きしますか？",
                                        "確認", MB_YESNO) != IDYES)
        return;
    RememberFolder(file);
    game.ExportProductType(file, kUserProductTypeBase + selected);
}

int BRPCProductListDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kFirstSlotId && id < kFirstSlotId + kUserProductTypeCount) {
        if (code == BN_CLICKED) Select(id - kFirstSlotId);
        if (code == kBnDoubleClicked) {
            Select(id - kFirstSlotId);
            RunAction();
        }
        return 1;
    }
    switch (id) {
        case kCloseId:
            result = 1;
            Close();
            return 1;
        case kActionId:
            RunAction();
            return 1;
        case kDeleteId:
            if (mode == kEdit) DeleteSelected();
            return 1;
        // Enter and Escape arrive as these ids in a dialog; swallowing them keeps either key from
        // closing the list.
        case IDOK:
        case IDCANCEL:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCProductListDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, background.get(), false)) return 1;
    switch (msg->msg) {
        case WM_DESTROY:
            SavePlacement("ProductList");
            return kwCDialog::OnMessage(msg);
        // The popup has no title bar, so its own surface is reported as caption and can be
        // dragged. Child buttons do their own hit testing and stay clickable.
        case WM_NCHITTEST:
            msg->result = HTCAPTION;
            return 1;
        // A right click on a child control is announced to the dialog this way and closes it with
        // result 0, whereas the Close button gives 1.
        case WM_PARENTNOTIFY:
            if (LOWORD(msg->wParam) != WM_RBUTTONDOWN) return kwCDialog::OnMessage(msg);
            [[fallthrough]];
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            result = 0;
            Close();
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            return kwCDialog::OnMessage(msg);
    }
}
