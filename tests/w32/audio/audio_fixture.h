// Shared set-up of the audio tests: the manual clock and the null device, and buffers of known
// samples.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "w32/audio/audio.h"
#include "w32/sys/clock.h"

namespace audiotest {

inline w32::WAVEFORMATEX Pcm(int channels, int bits, int rate) {
    w32::WAVEFORMATEX f{};
    f.wFormatTag = w32::WAVE_FORMAT_PCM;
    f.nChannels = static_cast<w32::WORD>(channels);
    f.wBitsPerSample = static_cast<w32::WORD>(bits);
    f.nSamplesPerSec = static_cast<w32::DWORD>(rate);
    f.nBlockAlign = static_cast<w32::WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

// A 16-bit mono buffer of `ms` milliseconds at `rate`, every sample `value`.
inline std::shared_ptr<w32::audio::Buffer> Tone(int ms, int16_t value, int rate = 44100) {
    size_t frames = static_cast<size_t>(rate) * ms / 1000;
    auto buf = w32::audio::Buffer::Create(Pcm(1, 16, rate), static_cast<w32::DWORD>(frames * 2));
    void *p1, *p2;
    w32::DWORD n1, n2;
    if (!buf || !buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2, 0)) return nullptr;
    auto* s = static_cast<int16_t*>(p1);
    for (size_t i = 0; i < n1 / 2; ++i) s[i] = value;
    buf->Unlock(p1, n1, p2, n2);
    return buf;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { w32::clk::SetManual(true); }
    void TearDown() override { w32::clk::SetManual(false); }
    static void Advance(uint64_t ms) { w32::clk::Advance(ms); }
};

}  // namespace audiotest
