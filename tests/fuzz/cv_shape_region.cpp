// A battle window's shape over untrusted bytes: the rectangles a shape file holds, made into the
// window's region batch by batch as the scene does. Nothing may grow without bound or hang.
#include <cstddef>
#include <cstdint>

#include "battlescene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kCvMaxShapeRects * sizeof(BRCVRect)) return 0;  // the scene refuses such a file
    if (w32::HRGN region = BRCVScene::MakeShapeRegion(ParseShape(data, size))) w32::DeleteObject(region);
    return 0;
}
