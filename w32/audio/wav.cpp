/*
 * Finds the format and samples inside a WAV image in memory and turns PCM into the device's
 * interleaved 16-bit stereo. ParseWav has WalkWav bounds-check the chunks, ReadWavFormat decode
 * the header and IsSupportedFormat refuse layouts that SampleAt could not index. ConvertToDevice
 * repeats the format check because its caller hands it the format directly. No state is kept
 * between calls, but ReadWavFormat reads without checks, so its length must be checked first.
 */
#include "w32/audio/wav.h"

#include <cstring>

#include "w32/sys/bytes.h"

namespace w32::audio {

WAVEFORMATEX ReadWavFormat(const uint8_t* p, uint32_t length) {
    WAVEFORMATEX f{};
    f.wFormatTag = Le16(p);
    f.nChannels = Le16(p + 2);
    f.nSamplesPerSec = Le32(p + 4);
    f.nAvgBytesPerSec = Le32(p + 8);
    f.nBlockAlign = Le16(p + 12);
    f.wBitsPerSample = Le16(p + 14);
    // A plain 16-byte chunk ends before this field, so reading it there would run past the chunk.
    f.cbSize = length >= 18 ? Le16(p + 16) : 0;
    return f;
}

namespace {

// One channel's sample of frame i as signed 16-bit.
int SampleAt(const WAVEFORMATEX& f, const uint8_t* data, size_t frame, int channel) {
    const uint8_t* p = data + frame * f.nBlockAlign;
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    if (f.wBitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) << 8;
    return static_cast<int16_t>(Le16(p + channel * 2));
}

}  // namespace

bool IsSupportedFormat(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels != 1 && f.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    return f.nSamplesPerSec >= kMinSampleRate && f.nSamplesPerSec <= kMaxSampleRate;
}

bool WalkWav(const uint8_t* data, size_t size, WavChunks* out) {
    if (data == nullptr || size < 20) return false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
    if (std::memcmp(data + 12, "fmt ", 4) != 0) return false;
    WavChunks c;
    c.formatSize = Le32(data + 16);
    if (c.formatSize < 16 || c.formatSize > size - 20) return false;
    uint32_t length = c.formatSize;
    size_t at = 20 + size_t{length};
    for (;;) {
        if ((length & 1) && at < size && data[at] == 0) ++at;  // a pad byte after an odd chunk
        // at never passes size, so this cannot wrap; the length check below keeps that true for
        // the next step.
        if (size - at < 8) return false;
        length = Le32(data + at + 4);
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at, "data", 4) == 0) {
            if (length == 0) return false;
            c.dataOffset = at + 8;
            c.dataSize = length;
            *out = c;
            return true;
        }
        at += 8 + size_t{length};
    }
}

bool ParseWav(const uint8_t* data, size_t size, WavImage* out) {
    WavChunks c;
    if (!WalkWav(data, size, &c)) return false;
    WavImage img;
    img.format = ReadWavFormat(data + c.formatOffset, c.formatSize);
    if (!IsSupportedFormat(img.format)) return false;
    img.dataOffset = c.dataOffset;
    // With 4-byte frames, 10 bytes are cut to 8.
    img.dataSize = c.dataSize - c.dataSize % img.format.nBlockAlign;
    *out = img;
    return true;
}

uint64_t DeviceFramesFor(uint64_t sourceFrames, uint32_t rate) {
    return rate == 0 ? 0 : sourceFrames * kDeviceRate / rate;
}

uint64_t SourceFramesFor(uint64_t deviceFrames, uint32_t rate) { return deviceFrames * rate / kDeviceRate; }

std::vector<int16_t> ConvertToDevice(const WAVEFORMATEX& f, const uint8_t* data, size_t bytes) {
    std::vector<int16_t> out;
    if (!IsSupportedFormat(f) || data == nullptr) return out;
    size_t srcFrames = bytes / f.nBlockAlign;
    if (srcFrames == 0) return out;
    uint64_t frames = DeviceFramesFor(srcFrames, f.nSamplesPerSec);
    // A very short sound can round down to nothing; it still gets one frame.
    if (frames == 0) frames = 1;
    out.resize(frames * kDeviceChannels);
    int right = f.nChannels == 2 ? 1 : 0;
    for (uint64_t i = 0; i < frames; ++i) {
        // The position is computed afresh from i, so rounding does not build up. At half the
        // device rate, i = 3 gives idx 1 and a frac of half kDeviceRate, midway between source
        // frames 1 and 2.
        uint64_t num = i * f.nSamplesPerSec;
        size_t idx = static_cast<size_t>(num / kDeviceRate);
        int64_t frac = static_cast<int64_t>(num % kDeviceRate);
        // The last source frame has no successor, so it is held.
        size_t next = idx + 1 < srcFrames ? idx + 1 : idx;
        for (int c = 0; c < kDeviceChannels; ++c) {
            int ch = c == 0 ? 0 : right;
            int64_t a = SampleAt(f, data, idx, ch);
            int64_t b = SampleAt(f, data, next, ch);
            out[i * kDeviceChannels + c] = static_cast<int16_t>(a + (b - a) * frac / kDeviceRate);
        }
    }
    return out;
}

}  // namespace w32::audio
