// Test hook: answers every message box instead of showing it.
#pragma once

#include <functional>

#include "w32/types.h"

namespace w32 {

using MessageBoxPolicy = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
// An empty policy restores the normal behaviour.
void SetMessageBoxPolicy(MessageBoxPolicy policy);

}  // namespace w32
