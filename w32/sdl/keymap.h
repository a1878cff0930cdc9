// SDL keys as virtual-key codes. The window manager makes the control characters of keys
// (Backspace, Tab, Enter, Esc, Ctrl+C, Ctrl+V) from the key events themselves.
#pragma once

#include <SDL.h>

#include "w32/types.h"

namespace w32::sdl {

// The virtual-key code of an SDL key, or 0 for a key the program has no code for.
UINT VirtualKeyOf(SDL_Keycode key);

// Whether text typed with these modifiers is typed text: not with Alt alone held, where the key
// is a menu mnemonic (WM_SYSCHAR) and types nothing. Ctrl+Alt (AltGr) still types.
bool TypesText(SDL_Keymod mod);

}  // namespace w32::sdl
