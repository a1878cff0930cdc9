// WAV images and PCM conversion: the pure parts of the mixer, free of any device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "w32/audio/audio.h"

namespace w32::audio {

// Where a WAV image's format and samples lie.
struct WavImage {
    WAVEFORMATEX format{};
    size_t dataOffset = 0;
    size_t dataSize = 0;
};

// Walks the RIFF chunks of a WAV image: "RIFF" size "WAVE", then chunks {id, u32 length, bytes,
// a pad byte after an odd length}. Every chunk must lie within the image. Needs a "fmt " chunk of
// at least 16 bytes before the "data" chunk, and a format the mixer plays. The data size is cut to
// whole frames.
bool ParseWav(const uint8_t* data, size_t size, WavImage* out);

// 8- or 16-bit PCM, mono or stereo, block size channels * bytes, 1 Hz to 384 kHz.
bool IsSupportedFormat(const WAVEFORMATEX& format);

// Samples of `bytes` bytes in `format` as interleaved 16-bit stereo at the device rate, with
// linear interpolation between source frames. A trailing partial frame is ignored.
std::vector<int16_t> ConvertToDevice(const WAVEFORMATEX& format, const uint8_t* data, size_t bytes);

// Frame counts and positions between a source rate and the device rate (rounded down).
uint64_t DeviceFramesFor(uint64_t sourceFrames, uint32_t rate);
uint64_t SourceFramesFor(uint64_t deviceFrames, uint32_t rate);

}  // namespace w32::audio
