#pragma once
// Small helpers the setup screens share: child controls made in code on empty templates, the
// game object's fonts, client-area sizing and the empty dialog templates themselves.

#include "w32/w32.h"
#include "windows/infoart.h"

class BRPCGame;
class kwCWindow;

// The game object's fonts by (height, weight); null when the game has none (tests).
w32::HFONT GetScreenFont(const BRPCGame* game, int height, int weight);

// A child control of the dialog at {x, y, width, height} with the font (none: the default).
w32::HWND MakeChildControl(w32::HWND parent, const char* className, const char* text, w32::DWORD style,
                           int id, int x, int y, int width, int height, w32::HFONT font);

// WindowSizeForClient (the window size that gives a client area) comes from the popups' helpers.

// The desktop work area.
w32::RECT ScreenWorkArea();

// Registers the empty templates of the setup screens (101, 108, 123, 126, 129) once; called by
// every screen before it makes its window, so the screens work without the program's resource table.
void RegisterScreenTemplates();
