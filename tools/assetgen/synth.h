// Sound synthesis and 16-bit PCM WAV encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;

// A mono signal of floating-point samples, nominally in [-1, 1].
using Signal = std::vector<float>;

// RIFF/WAVE with "fmt " (16-byte PCM, mono, 16 bits) first and then "data"; nothing else.
std::vector<uint8_t> EncodeWav(const Signal& s, int rate = kSampleRate);

// Scales the signal so its peak is `peak` and applies short fades at both ends.
void Normalise(Signal& s, double peak = 0.85);
Signal Silence(double seconds);
// Adds src into dst from sample `at`, growing dst as needed, with a gain.
void MixInto(Signal& dst, const Signal& src, size_t at, double gain = 1.0);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed | 1) {}
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<int32_t>(s_)) / 2147483648.0f;
    }

private:
    uint32_t s_;
};

// A one-pole low-pass filter.
class LowPass {
public:
    explicit LowPass(double cutoffHz) { SetCutoff(cutoffHz); }
    void SetCutoff(double hz);
    float Step(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

private:
    float a_ = 1, y_ = 0;
};

// Instruments for the music: each renders one note of a frequency and duration.
enum class Voice { Lead, Bell, Pad, Bass, Brass, Pluck };
Signal Note(Voice v, double hz, double seconds, double velocity = 1.0);
double MidiToHz(int midi);

}  // namespace assetgen
