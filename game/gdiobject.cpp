/*
 * Each holder passes its handle to one shared release function, then clears it against a second
 * release.
 */
#include "game/gdiobject.h"

namespace {
kwCGdiObject::Release g_release = nullptr;
}

void kwCGdiObject::SetRelease(Release release) { g_release = release; }

kwCGdiObject::~kwCGdiObject() { Reset(); }

void kwCGdiObject::Reset() {
    if (handle && g_release) g_release(handle);
    handle = nullptr;
}
