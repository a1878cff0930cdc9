/*
 * Keeps an error's code and message and shows a caller's text in a message box, finding a missing
 * owner window through one function pointer shared by all errors.
 */
#include "framework/error.h"

#include <atomic>

#include "w32/ui/msgbox.h"

namespace {
// Atomic, so one thread can set the lookup while another shows an error.
std::atomic<kwCError::OwnerLookup> g_mainWindowLookup{nullptr};
}

kwCError::kwCError(int c, const kwCString* m) : code(c) { message.InitCopy(m); }

void kwCError::SetMainWindowLookup(OwnerLookup lookup) { g_mainWindowLookup.store(lookup); }

int kwCError::Show(w32::HWND owner, const char* text) {
    if (!owner) {
        OwnerLookup lookup = g_mainWindowLookup.load();
        if (lookup) owner = lookup();
    }
    const char* caption = message.IsEmpty() ? nullptr : message.GetText();
    // Showing an error never throws.
    try {
        return w32::MessageBoxA(owner, text ? text : "", caption, w32::MB_OK);
    } catch (...) {
        return 0;
    }
}
