// Writes tiny AVI files for the video tests: lossless frames of known colours and, optionally,
// a PCM track of one constant sample value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct TestVideo {
    int width = 16;
    int height = 8;
    int fps = 10;
    // Per frame: the colour of the top half and of the bottom half (0xRRGGBB).
    std::vector<std::pair<uint32_t, uint32_t>> frames;
    bool mjpeg = false;  // lossy MJPEG (as the shipped logo) instead of lossless FFV1
    int audioMs = 0;     // 0: no audio track
    int audioRate = 22050;
    int16_t audioValue = 1000;
};

// False when the encoder or the muxer refuses.
bool WriteVideo(const std::string& path, const TestVideo& tv);

}  // namespace videotest
