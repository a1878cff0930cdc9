// BMP reading of untrusted bytes: as a file (through the stream reader) and as a memory image,
// then the bitmap made from the block. Nothing may be read outside the input.
#include <cstddef>
#include <cstdint>

#include "framework/bitmap.h"
#include "tests/fuzz/large_dib.h"

namespace {

void Build(const kwCDibBlock& block) {
    if (block.size() < 40) return;
    // Zero-filled large pictures are valid but slow; the reader's checks are what is fuzzed.
    if (block.size() > (size_t{16} << 20)) return;
    try {
        w32::HBITMAP h = kwCBitmap::CreateFromDib(block);
        if (h) w32::DeleteObject(h);
    } catch (kwCError* e) {
        delete e;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory image's info header follows 14 unread bytes.
    if (IsLargeDib(data, size) || (size > 14 && IsLargeDib(data + 14, size - 14))) return 0;
    try {
        kwCMemoryStream stream(data, size);
        Build(kwCBitmap::ReadDib(stream));
    } catch (kwCError* e) {
        delete e;
    }
    try {
        Build(ReadMemoryImageDib(data, size));
    } catch (kwCError* e) {
        delete e;
    }
    return 0;
}
