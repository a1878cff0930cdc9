// The battle scene's picture reader (backgrounds, the hidden side's frame, the icon sheet) over
// untrusted bytes: a picture it accepts has one pixel for each of its width x height.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "battlescene/scene.h"
#include "framework/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A short file's pixel area is zero-filled at full size: large pictures are valid but slow,
    // and the reader's checks are what is fuzzed.
    try {
        kwCMemoryStream head(data, size);
        kwCDibInfo info;
        if (!ReadDibHeaders(head, &info).empty() && info.header.biSizeImage > (uint32_t{16} << 20)) return 0;
    } catch (kwCError* e) {
        delete e;
    }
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
