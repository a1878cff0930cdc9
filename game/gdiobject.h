#pragma once
// Holder of one drawing-object handle, released when the holder goes. The release itself is
// installed by the drawing layer (SetRelease); until then releasing does nothing, which is all
// a game object without pictures needs.

#include "w32/types.h"

class kwCGdiObject {
  public:
    using Release = void (*)(w32::HGDIOBJ);

    kwCGdiObject() = default;
    explicit kwCGdiObject(w32::HGDIOBJ h) : handle(h) {}
    ~kwCGdiObject();
    kwCGdiObject(const kwCGdiObject&) = delete;
    kwCGdiObject& operator=(const kwCGdiObject&) = delete;

    // Releases the held handle (if any) and clears it.
    void Reset();
    static void SetRelease(Release release);

    w32::HGDIOBJ handle = nullptr;
};
