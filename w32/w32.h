// The platform layer: everything the framework and the program call in place of the host
// system's windowing, drawing, sound and file services.
#pragma once

#include "w32/types.h"

#if __has_include("w32/sys/kernel.h")
#include "w32/sys/kernel.h"
#endif
#if __has_include("w32/sys/ini.h")
#include "w32/sys/ini.h"
#endif
#if __has_include("w32/gdi/gdi.h")
#include "w32/gdi/gdi.h"
#endif
#if __has_include("w32/wm/wm.h")
#include "w32/wm/wm.h"
#endif
#if __has_include("w32/ui/ui.h")
#include "w32/ui/ui.h"
#endif
#if __has_include("w32/audio/audio.h")
#include "w32/audio/audio.h"
#endif
#if __has_include("w32/video/video.h")
#include "w32/video/video.h"
#endif
