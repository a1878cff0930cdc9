#include "framework/font.h"

#include <cstring>

using namespace w32;

kwCFont::~kwCFont() {
    if (font) DeleteObject(font);
}

HFONT kwCFont::Create(int height, int weight, const char* face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    // A holder used twice gives up its first font instead of leaking it.
    if (font) DeleteObject(font);
    font = CreateFontIndirectA(&lf);
    return font;
}
