#pragma once
// Small helpers the setup screens share: the work area and the empty dialog templates. The
// game's fonts, child controls made in code and client-area sizing come from the popups' helpers.

#include "w32/w32.h"
#include "windows/infoart.h"

class BRPCGame;
class kwCWindow;

// The desktop work area.
w32::RECT ScreenWorkArea();

// Registers the empty templates of the setup screens (101, 108, 123, 126, 129) once; called by
// every screen before it makes its window, so the screens work without the program's resource table.
void RegisterScreenTemplates();
