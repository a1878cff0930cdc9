/*
 * Runs modal and modeless dialogs through one dialog procedure. Create passes the object as the
 * creation parameter, WM_INITDIALOG binds it to the window, and later messages find it by the
 * window handle and go to its Dispatch. Data goes to the controls once after OnInitDialog and
 * comes back on IDOK.
 */
#include "framework/dialog.h"

#include "framework/application.h"
#include "w32/ui/ui.h"

using namespace w32;

namespace {

// Messages whose answer is the handler's result itself, not TRUE with DWL_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    switch (msg) {
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            return true;
        default:
            return false;
    }
}

HWND ParentHandle(const kwCWindow* parent) { return parent ? parent->GetHandle() : nullptr; }

}  // namespace

kwCDialogBase::kwCDialogBase(const char* id, kwCWindow* parentWindow)
    : kwCWindow(nullptr, parentWindow, nullptr), templateId(id) {}

int kwCDialogBase::OnCommand(kwCMessage*, int id, int) {
    if (id == IDOK) {
        ExchangeData(1);
        // Set before Close, because the modal Close hands result to EndDialog. ExchangeData's own
        // answer is not looked at, so it cannot keep the dialog open.
        result = 1;
        Close();
        return 1;
    }
    if (id == IDCANCEL) {
        result = 0;
        Close();
        return 1;
    }
    return 0;
}

int kwCDialogBase::OnInitDialog() { return 0; }

int kwCDialogBase::ExchangeData(int direction) {
    if (direction == 1) exchanged = true;
    return 1;
}

int kwCDialogBase::HandleInitDialog() {
    exchanged = false;
    int answer = OnInitDialog();
    // Runs after OnInitDialog, which makes the controls that this fills.
    ExchangeData(0);
    return answer;
}

INT_PTR kwCDialogBase::DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* object = reinterpret_cast<kwCDialogBase*>(lParam);
        if (!object) return FALSE;
        object->Attach(window, true);
        return object->HandleInitDialog();
    }
    auto* object = static_cast<kwCDialogBase*>(FromHandle(window));
    if (!object) return FALSE;
    kwCMessage record{msg, wParam, lParam, 0};
    if (msg == WM_DESTROY) {
        int handled = object->Dispatch(&record);
        // Comes after Dispatch, with the answer kept in a local, because the release may delete
        // the object.
        ReleaseAtDestroy(object, true);
        return handled;
    }
    if (PreRoute(window, msg, wParam, lParam)) return TRUE;
    // An owner-drawn item without an object is left to the dialog manager.
    if (msg == WM_DRAWITEM) return FALSE;
    if (object->Dispatch(&record) != 1) return FALSE;
    if (AnswersDirectly(msg)) return record.result;
    // A dialog procedure's return value only says whether the message was handled, so the real
    // answer travels in this window slot.
    SetWindowLongPtrA(window, DWL_MSGRESULT, record.result);
    return TRUE;
}

void kwCDialog::Close() { EndDialog(hwnd, result); }

bool kwCDialog::Create() {
    INT_PTR answer =
        DialogBoxParamA(kwCApplication::Instance().GetInstance(), templateId, ParentHandle(parent),
                        &kwCDialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
    result = static_cast<int>(answer);
    // DialogBoxParamA gives -1 on failure, so a dialog ended with result -1 also counts as not
    // made.
    return answer != -1;
}

bool kwCModelessDialog::Create() {
    HWND made = CreateDialogParamA(kwCApplication::Instance().GetInstance(), templateId, ParentHandle(parent),
                                   &kwCDialogBase::DialogProc, reinterpret_cast<LPARAM>(this));
    return made != nullptr;
}

kwCModelessDialog::~kwCModelessDialog() { kwCApplication::Instance().RemoveModelessDialog(this); }
