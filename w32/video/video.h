// The "MCIWndClass" video window: a child window that opens a video file, takes the video's
// size, plays it paced by the platform clock (sound on a mixer voice) and answers its mode.
// A file that cannot be played opens as a video that has already ended.
#pragma once

#include "w32/types.h"
#include "w32/wm/wm.h"

namespace w32 {

inline constexpr const char* MCIWND_WINDOW_CLASS = "MCIWndClass";

// Registers the class once; later calls answer TRUE and change nothing.
BOOL MCIWndRegisterClass();

// Requests, sent to the window with SendMessageA.
constexpr UINT MCIWNDM_CHANGESTYLES = WM_USER + 0x700;  // wParam mask, lParam values; answers 0
constexpr UINT MCIWNDM_GETSTYLES = WM_USER + 0x701;     // answers the MCIWNDF_ styles
constexpr UINT MCIWNDM_OPENA = WM_USER + 0x702;     // lParam: Shift-JIS path; answers 0, or 1 when unplayable
constexpr UINT MCIWNDM_GETMODEA = WM_USER + 0x703;  // answers an MCI_MODE_ value
constexpr UINT MCI_PLAY = WM_USER + 0x704;          // answers 0
constexpr UINT MCI_STOP = WM_USER + 0x705;          // answers 0

// Styles of the change-styles request. The window never draws a play bar or a menu.
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;

// Modes.
constexpr LRESULT MCI_MODE_NOT_READY = 524;
constexpr LRESULT MCI_MODE_STOP = 525;
constexpr LRESULT MCI_MODE_PLAY = 526;

inline LRESULT MCIWndChangeStyles(HWND w, DWORD mask, DWORD value) {
    return SendMessageA(w, MCIWNDM_CHANGESTYLES, mask, static_cast<LPARAM>(value));
}
inline LRESULT MCIWndOpen(HWND w, LPCSTR file) {
    return SendMessageA(w, MCIWNDM_OPENA, 0, reinterpret_cast<LPARAM>(file));
}
inline LRESULT MCIWndPlay(HWND w) { return SendMessageA(w, MCI_PLAY, 0, 0); }
inline LRESULT MCIWndStop(HWND w) { return SendMessageA(w, MCI_STOP, 0, 0); }
inline LRESULT MCIWndGetMode(HWND w) { return SendMessageA(w, MCIWNDM_GETMODEA, 0, 0); }

}  // namespace w32
