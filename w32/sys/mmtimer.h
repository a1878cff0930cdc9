// Multimedia timers: a thread per timer that calls back on the platform clock.
#pragma once

#include "w32/types.h"

namespace w32 {

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr UINT TIME_ONESHOT = 0x0;
constexpr UINT TIME_PERIODIC = 0x1;

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
using LPTIMECAPS = TIMECAPS*;

using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

// Milliseconds of the platform clock, as GetTickCount.
DWORD timeGetTime();
// {1, 1000000}.
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
// Calls cb(id, 0, user, 0, 0) every delay ms (TIME_PERIODIC) or once (TIME_ONESHOT) on the
// timer's own thread. Answers the timer id, 0 on failure. A late step is not caught up.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK cb, DWORD_PTR user, UINT flags);
// Stops the timer; when called from another thread it returns once no callback of the timer
// runs any more. From the timer's own callback it returns at once and no callback follows.
MMRESULT timeKillEvent(UINT id);

}  // namespace w32
