// The drawing-object holder releases its handle once, through the installed release.
#include <gtest/gtest.h>

#include <vector>

#include "game/gdiobject.h"

namespace {

std::vector<void*> g_released;
void Record(w32::HGDIOBJ h) { g_released.push_back(h); }

TEST(GdiObject, ReleasesOnceWhenItGoes) {
    int a = 0, b = 0;
    kwCGdiObject::SetRelease(&Record);
    {
        kwCGdiObject held(&a);
        kwCGdiObject empty;
        held.Reset();
        held.handle = &b;
    }
    kwCGdiObject::SetRelease(nullptr);
    { kwCGdiObject unreleased(&a); }
    EXPECT_EQ(g_released, (std::vector<void*>{&a, &b}));
}

}  // namespace
