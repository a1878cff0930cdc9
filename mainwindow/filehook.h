#pragma once
// The open-file dialog hook of the production-type import: a confirmed name that does not exist
// is refused with a warning and the dialog stays open.

#include "w32/types.h"

// Installed with OFN_ENABLEHOOK | OFN_EXPLORER; answers 1 (and DWL_MSGRESULT 1) only when it
// refused the file at CDN_FILEOK.
w32::UINT_PTR FileMustExistHook(w32::HWND hook, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam);
