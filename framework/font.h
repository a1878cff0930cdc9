// The program's fonts: Shift-JIS, fixed pitch, owned by the holder.
#pragma once

#include "w32/gdi/gdi.h"

class kwCFont {
public:
    kwCFont() = default;
    ~kwCFont();
    kwCFont(const kwCFont&) = delete;
    kwCFont& operator=(const kwCFont&) = delete;

    // A positive height asks for the cell height; a null face lets the system choose.
    w32::HFONT Create(int height, int weight, const char* face);
    w32::HFONT GetHandle() const { return font; }

private:
    w32::HFONT font = nullptr;
};
