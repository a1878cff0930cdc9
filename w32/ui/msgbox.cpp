// Until the dialog manager draws message boxes, a message box is answered by the test policy
// (see w32/ui/msgbox_policy.h) or, with none, by its default button.
#include "w32/ui/msgbox.h"

#include "w32/ui/msgbox_policy.h"

namespace w32 {
namespace {
MessageBoxPolicy g_policy;
}

void SetMessageBoxPolicy(MessageBoxPolicy policy) { g_policy = std::move(policy); }

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (g_policy) return g_policy(owner, text ? text : "", caption ? caption : "エラー", type);
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDCANCEL;
        default:
            return IDOK;
    }
}

}  // namespace w32
