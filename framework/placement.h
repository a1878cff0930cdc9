// Window placement kept in the INI file's "WindowInfo" section under a name each window chooses:
// name + "WindowZoomed", "WindowIconic", "WindowPosLeft", "WindowPosTop", "WindowPosRight",
// "WindowPosBottom". The window class forwards its SavePlacement/RestorePlacement here.
#pragma once

#include "w32/types.h"

// One stored value: the key name + key of the section, or fallback when it is missing.
int ReadPlacementValue(const char* name, const char* key, int fallback);

// Writes the six keys, in that order.
void SaveWindowPlacement(w32::HWND window, const char* name);

// Applies a complete stored placement (fitted to the work area; hidden when show is false; a
// window that is not resizable keeps its size), or only shows or hides the window when a key is
// missing or -1.
void RestoreWindowPlacement(w32::HWND window, const char* name, bool resizable, bool show);
