// WAV images and PCM conversion: the pure parts of the mixer, free of any device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "w32/audio/audio.h"

namespace w32::audio {

// Where a WAV image's format chunk and sample chunk lie.
struct WavChunks {
    size_t formatOffset = 20;
    uint32_t formatSize = 0;
    size_t dataOffset = 0;
    uint32_t dataSize = 0;  // the "data" chunk's length as written
};

// The one chunk walk of every WAV reader (the sound manager's buffers and the mixer's own
// PlaySound voice), so a file plays in every mode or in none. The image starts "RIFF" size "WAVE";
// the first chunk is "fmt " of at least 16 bytes; chunks follow as {id, u32 length, bytes}, stepped
// by 8 + length, and after an odd length a zero pad byte is stepped over too (files that pad and
// files that don't both read). The first "data" chunk holds the samples; it must not be empty.
// Every chunk lies wholly inside the image, else false.
bool WalkWav(const uint8_t* data, size_t size, WavChunks* out);

// The WAVEFORMATEX of a format chunk of `length` (at least 16) bytes.
WAVEFORMATEX ReadWavFormat(const uint8_t* p, uint32_t length);

// Where a WAV image's format and samples lie, for the mixer.
struct WavImage {
    WAVEFORMATEX format{};
    size_t dataOffset = 0;
    size_t dataSize = 0;
};

// WalkWav, then a format the mixer plays; the data size is cut to whole frames.
bool ParseWav(const uint8_t* data, size_t size, WavImage* out);

// The sample rates the mixer plays (the program's sounds use 11 to 48 kHz). Far lower rates
// would blow up when converted to the device rate.
constexpr uint32_t kMinSampleRate = 8000;
constexpr uint32_t kMaxSampleRate = 96000;

// 8- or 16-bit PCM, mono or stereo, block size channels * bytes, kMinSampleRate to kMaxSampleRate.
bool IsSupportedFormat(const WAVEFORMATEX& format);

// Samples of `bytes` bytes in `format` as interleaved 16-bit stereo at the device rate, with
// linear interpolation between source frames. A trailing partial frame is ignored.
std::vector<int16_t> ConvertToDevice(const WAVEFORMATEX& format, const uint8_t* data, size_t bytes);

// Frame counts and positions between a source rate and the device rate (rounded down).
uint64_t DeviceFramesFor(uint64_t sourceFrames, uint32_t rate);
uint64_t SourceFramesFor(uint64_t deviceFrames, uint32_t rate);

}  // namespace w32::audio
