/*
 * Shows the player's rule sets as owner-drawn slot buttons and edits the selected one. A click
 * goes through Select, which moves the highlight; a double click or the edit button goes to
 * EditSelected, which runs the editor on a copy, then stores, redraws and saves. Slots keep no
 * text of their own but read the rule class from the game each time they draw, so a change must be
 * stored before the redraw.
 */
#include "screens/rule_list_dialog.h"

#include <cstdio>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/rule_dialogs.h"
#include "screens/screen_util.h"

using namespace w32;

namespace {

constexpr WORD kDoubleClicked = 5;  // BN_DOUBLECLICKED
constexpr const char* kPlacement = "RuleList";

// A failed load gives null instead of an error, and the callers must accept that. The error
// arrives as a pointer that the handler has to delete.
std::unique_ptr<kwCBitmap> LoadPicture(const BRPCGame& game, const char* name) {
    try {
        std::string path;
        MakeDataPath(path, game.GetProgramFolder(), name, 2);
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(path.c_str());
        return b;
    } catch (kwCError* e) {
        delete e;  // no picture: the slots draw on nothing
        return nullptr;
    }
}

// DT_NOPREFIX prints an ampersand in a rule name as it is instead of underlining the next letter.
void Text(HDC dc, const char* s, RECT r, UINT align) {
    DrawTextA(dc, s, -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// The pictures are borrowed: the dialog owns them and must keep them as long as its slots can
// draw.
BRPCRuleSlotButton::BRPCRuleSlotButton(kwCWindow* dialog, const BRPCGame& game, int id, int x, int y,
                                       int slot, const kwCBitmap* slotPicture, const kwCBitmap* buttonPicture)
    : kwCControl("Button", dialog, id, BS_OWNERDRAW),
      game(game),
      slot(slot),
      x(x),
      y(y),
      slotPicture(slotPicture),
      buttonPicture(buttonPicture) {
    // The last two fields carry width 232 and height 20, not right and bottom.
    CreateAt(RECT{x, y, 232, 20});
}

bool BRPCRuleSlotButton::OnDrawItem(DRAWITEMSTRUCT* item) {
    kwCDC dc(item->hDC);
    // The unselected look is cut from the slot picture at the button's own position in the dialog,
    // so it lines up with the background around it. The selected look is one fixed strip, the same
    // for each slot.
    if (selected && buttonPicture)
        dc.DrawBitmap(0, 0, buttonPicture->GetHandle(), RECT{0, 320, 232, 340});
    else if (!selected && slotPicture)
        dc.DrawBitmap(0, 0, slotPicture->GetHandle(), RECT{x, y, x + 232, y + 20});
    HGDIOBJ old = nullptr;
    // The previous font is kept so it can be put back before returning, since the device context
    // belongs to the system.
    if (HFONT f = GameFont(&game, 12, 400)) old = SelectObject(item->hDC, f);
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, RGB(255, 255, 255));
    // Slot 0 shows class 4, slot 19 class 23. An empty name marks an unused slot, drawn as dashes.
    const BRPCRuleClass& c = game.GetRuleClass(slot + kFirstUserRuleClass);
    if (!c.Name.empty()) {
        Text(item->hDC, c.Name.c_str(), RECT{8, 4, 80, 16}, DT_LEFT);
        Text(item->hDC, c.Date.c_str(), RECT{96, 4, 156, 16}, DT_LEFT);
        Text(item->hDC, c.Time.c_str(), RECT{172, 4, 220, 16}, DT_LEFT);
    } else {
        Text(item->hDC, "--------", RECT{8, 4, 80, 16}, DT_CENTER);
    }
    if (old) SelectObject(item->hDC, old);
    return true;
}

BRPCRuleListDialog::BRPCRuleListDialog(kwCWindow* parent, BRPCGame& game)
    : kwCDialog(MAKEINTRESOURCEA(101), parent), game(game) {
    RegisterScreenTemplates();
    slotPicture = LoadPicture(game, "slot_rule.bmp");
    buttonPicture = LoadPicture(game, "edit_btn.bmp");
}

BRPCRuleListDialog::~BRPCRuleListDialog() = default;

int BRPCRuleListDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 248, 480, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    // Slot 19 starts at y 416 and ends at 436, just above the buttons at 448. The control id minus
    // kFirstSlotId gives the slot back in OnCommand.
    for (int s = 0; s < kRuleListSlots; ++s)
        slots[s] = new BRPCRuleSlotButton(this, game, kFirstSlotId + s, 8, 36 + 20 * s, s, slotPicture.get(),
                                          buttonPicture.get());
    slots[selected]->selected = 1;
    new kwCEditBtn72x24(this, 0, kEditId, 80, 448);
    new kwCEditBtn72x24(this, 2, kCloseId, 168, 448);
    MoveInWorkArea(x, y, w, h, false, 1);
    RestorePlacement(kPlacement, false, true);
    return 1;
}

void BRPCRuleListDialog::Select(int slot) {
    for (int s = 0; s < kRuleListSlots; ++s) {
        const uint8_t on = s == slot ? 1 : 0;
        // Slots whose state stays the same are skipped, so moving from 3 to 7 repaints just those
        // two.
        if (!slots[s] || slots[s]->selected == on) continue;
        slots[s]->selected = on;
        InvalidateRect(slots[s]->GetHandle(), nullptr, FALSE);
        UpdateWindow(slots[s]->GetHandle());
    }
    selected = slot;
}

void BRPCRuleListDialog::EditSelected() {
    const int cls = selected + kFirstUserRuleClass;
    BRPCRuleClass copy = game.GetRuleClass(cls);
    BRPCRuleEditDialog editor(this, game, copy);
    editor.Create();
    if (editor.GetResult() != 1) return;
    // Only name and rules come from the editor; date and time are stamped below with the local
    // time of this save.
    copy.Name = editor.GetEntry().Name;
    copy.rules = editor.GetEntry().rules;
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.wYear, t.wMonth, t.wDay);
    copy.Date = text;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    copy.Time = text;
    // Must precede the repaint, because the slot draws from the game's data and not from copy.
    game.SetRuleClass(cls, copy);
    if (slots[selected]) {
        InvalidateRect(slots[selected]->GetHandle(), nullptr, FALSE);
        UpdateWindow(slots[selected]->GetHandle());
    }
    game.SaveRuleClass(cls);
}

int BRPCRuleListDialog::OnCommand(kwCMessage* msg, int id, int code) {
    if (id >= kFirstSlotId && id < kFirstSlotId + kRuleListSlots) {
        if (code == kDoubleClicked) {
            // The first click of the pair has already arrived as a plain click and moved the
            // highlight, so only the index is set.
            selected = id - kFirstSlotId;
            EditSelected();
        } else {
            Select(id - kFirstSlotId);
        }
        return 1;
    }
    switch (id) {
        case kEditId:
            EditSelected();
            return 1;
        case kCloseId:
            result = 1;
            Close();
            return 1;
        // Swallowed so that Enter and Esc do not close the list.
        case IDOK:
        case IDCANCEL:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCRuleListDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, slotPicture.get(), false)) return 1;
    switch (msg->msg) {
        case WM_NCHITTEST:
            // Answering as the caption lets the user drag the window by any free point of its
            // picture.
            msg->result = HTCAPTION;
            return 1;
        case WM_CTLCOLORBTN:
            // A hollow brush leaves the picture behind the buttons unpainted.
            msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return 1;
        case WM_PARENTNOTIFY:
            if (LOWORD(msg->wParam) != WM_RBUTTONDOWN) break;
            [[fallthrough]];
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:  // every point answers as the caption, so a right click arrives here
            result = 0;
            Close();
            return 1;
        case WM_DESTROY:
            SavePlacement(kPlacement);
            break;
        case WM_MOVING:
            // WM_MOVING passes the drag rectangle by pointer; changing it in place limits where
            // the window goes.
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}
