// Whether untrusted bytes start a picture of more than 4M pixels. Such a picture is valid (a short
// file's pixel area is zero-filled), but converting it pixel by pixel takes seconds under the
// fuzzing build's instrumentation, and the reader's checks are what the targets fuzz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/bitmap.h"

inline bool IsLargeDib(const uint8_t* data, size_t size) {
    try {
        kwCMemoryStream head(data, size);
        kwCDibInfo info;
        return !ReadDibHeaders(head, &info).empty() &&
               int64_t{info.header.biWidth} * std::abs(int64_t{info.header.biHeight}) > (int64_t{4} << 20);
    } catch (kwCError* e) {
        delete e;
        return false;
    }
}
