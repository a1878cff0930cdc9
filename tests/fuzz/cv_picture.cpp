// The battle scene's picture reader (backgrounds, the hidden side's frame, the icon sheet) over
// untrusted bytes: a picture it accepts has one pixel for each of its width x height.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "battlescene/scene.h"
#include "framework/bitmap.h"
#include "tests/fuzz/large_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (IsLargeDib(data, size)) return 0;
    BRCVPicture picture;
    if (ParsePicture(data, size, picture)) {
        if (picture.width < 1 || picture.height < 1 ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
            std::abort();
    } else if (picture.HasPixels()) {
        std::abort();
    }
    return 0;
}
