/*
 * Centres the question box and lets its buttons, not its frame, end it. OnInitDialog gathers
 * window and screen sizes for CentreOnOwner, OnMessage handles closing and dragging, and OnCommand
 * stores the pressed button's id as the result before closing.
 */
#include "mainwindow/savequestion.h"

#include "mainwindow/main_messages.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

void CentreOnOwner(int w, int h, int ox, int oy, int cw, int ch, bool minimised, int sw, int sh, int& outX,
                   int& outY) {
    if (minimised) {
        outX = (sw - w) / 2;
        outY = (sh - h) / 2;
    } else {
        // A 300-pixel box over an 800-pixel client area starting at 100 lands at 100 + 250 = 350.
        // A box wider than the area gets a negative offset and overhangs both sides equally.
        outX = ox + (cw - w) / 2;
        outY = oy + (ch - h) / 2;
    }
}

BRPCSaveQuestionDialog::BRPCSaveQuestionDialog(kwCWindow* owner)
    : kwCDialog(MAKEINTRESOURCEA(kSaveQuestionDialogId), owner) {}

int BRPCSaveQuestionDialog::OnInitDialog() {
    RECT own{};
    GetWindowRect(hwnd, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    HWND owner = parent ? parent->GetHandle() : nullptr;
    RECT client{};
    POINT origin{0, 0};
    if (owner) {
        GetClientRect(owner, &client);
        ClientToScreen(owner, &origin);
    }
    int px = 0, py = 0;
    // Having no owner counts as minimised, so the zeroed client and origin values are not used
    // then.
    CentreOnOwner(w, h, origin.x, origin.y, client.right, client.bottom, !owner || IsIconic(owner),
                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), px, py);
    SetWindowPos(hwnd, nullptr, px, py, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EnableMenuItem(GetSystemMenu(hwnd, FALSE), static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND | MF_GRAYED);
    return 1;
}

int BRPCSaveQuestionDialog::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_CLOSE) {
        msg->result = 0;
        return 1;
    }
    if (msg->msg == WM_MOVING) {
        // lParam points at the proposed drag rectangle, which is edited in place before Windows
        // applies it.
        ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
        msg->result = 1;
        return 1;
    }
    return 0;
}

int BRPCSaveQuestionDialog::OnCommand(kwCMessage* msg, int id, int) {
    if (id != IDYES && id != IDNO && id != IDCANCEL) return 0;
    SetResult(id);
    Close();
    msg->result = 0;
    return 1;
}
