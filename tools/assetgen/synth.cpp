/*
 * Renders notes as floating-point samples and packs a signal into a WAV byte stream. Note shapes a
 * waveform per instrument with Envelope and smooths it through a LowPass; MixInto adds such notes
 * into a longer signal. Normalise belongs after mixing and before EncodeWav, because mixed sums
 * can pass 1 and EncodeWav cuts off what lies beyond.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

void Put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(v & 0xFF);
    o.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
    Put16(o, v & 0xFFFF);
    Put16(o, v >> 16);
}
void PutTag(std::vector<uint8_t>& o, const char* t) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const Signal& s, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::vector<uint8_t> o;
    o.reserve(44 + dataBytes + 1);
    PutTag(o, "RIFF");
    // The size counts what follows this field: 100 samples are 200 data bytes, so 4 + 24 + 208 =
    // 236 in a file of 244 bytes.
    Put32(o, 4 + (8 + 16) + (8 + dataBytes + (dataBytes & 1)));
    PutTag(o, "WAVE");
    PutTag(o, "fmt ");
    Put32(o, 16);
    Put16(o, 1);  // PCM
    Put16(o, 1);  // mono
    Put32(o, static_cast<uint32_t>(rate));
    Put32(o, static_cast<uint32_t>(rate) * 2);
    Put16(o, 2);
    Put16(o, 16);
    PutTag(o, "data");
    Put32(o, dataBytes);
    for (float x : s) {
        // Clamping first keeps a loud sample from wrapping round in 16 bits; 1 becomes 32767 and
        // -1 becomes -32767.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0);
        Put16(o, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return o;
}

void Normalise(Signal& s, double peak) {
    float m = 0;
    for (float x : s) m = std::max(m, std::fabs(x));
    // A silent signal has no peak to divide by and stays as it is.
    if (m > 0)
        for (float& x : s) x = static_cast<float>(x * peak / m);
    // Half the length is the limit, so the two fades never overlap: 10 samples fade over 5 at
    // either end.
    const size_t fade = std::min<size_t>(s.size() / 2, 64);
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

Signal Silence(double seconds) { return Signal(static_cast<size_t>(seconds * kSampleRate), 0.0f); }

void MixInto(Signal& dst, const Signal& src, size_t at, double gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += static_cast<float>(src[i] * gain);
}

void LowPass::SetCutoff(double hz) {
    // The share of the gap to the input that is closed per sample: about 0.76 at 5000 Hz and 0.40
    // at 1800 Hz.
    a_ = static_cast<float>(1.0 - std::exp(-2.0 * M_PI * hz / kSampleRate));
}

double MidiToHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

namespace {

// Attack, decay to sustain, release at the end of the note.
double Envelope(double t, double len, double a, double d, double sus, double r) {
    // With Lead's values (0.01, 0.15, 0.6) the level at 0.085 s is 1 - 0.4 * 0.5 = 0.8. The
    // release below scales the level reached by then, so a note shorter than its attack and decay
    // still ends near zero.
    double e = t < a ? t / a : t < a + d ? 1 - (1 - sus) * (t - a) / d : sus;
    if (t > len - r) e *= std::max(0.0, (len - t) / r);
    return e;
}

}  // namespace

Signal Note(Voice v, double hz, double seconds, double velocity) {
    const size_t n = static_cast<size_t>(seconds * kSampleRate);
    Signal s(n);
    LowPass lp(v == Voice::Brass ? 2400 : v == Voice::Pad ? 1800 : 5000);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate, ph = 2 * M_PI * hz * t, x = 0, e = 0;
        switch (v) {
            case Voice::Lead:
                x = std::sin(ph + 0.8 * std::sin(2 * ph) * std::exp(-3 * t)) + 0.25 * std::sin(3 * ph);
                x *= 1 + 0.004 * std::sin(2 * M_PI * 5.5 * t);
                e = Envelope(t, seconds, 0.01, 0.15, 0.6, 0.08);
                break;
            case Voice::Bell:
                // Partials at 2.76 and 5.4 times the pitch are not harmonics and die away sooner,
                // which gives the metallic strike.
                x = std::sin(ph) + 0.5 * std::sin(2.76 * ph) * std::exp(-4 * t) +
                    0.25 * std::sin(5.4 * ph) * std::exp(-6 * t);
                e = std::exp(-2.5 * t) * Envelope(t, seconds, 0.003, 0.01, 1, 0.05);
                break;
            case Voice::Pad:
                x = std::sin(ph) + 0.5 * std::sin(ph * 1.003 + 1) + 0.3 * std::sin(2 * ph * 0.998) +
                    0.15 * std::sin(3 * ph);
                e = Envelope(t, seconds, 0.25, 0.3, 0.8, 0.4) * 0.5;
                break;
            case Voice::Bass:
                x = std::sin(ph) + 0.35 * std::sin(2 * ph) + 0.1 * std::sin(3 * ph);
                e = Envelope(t, seconds, 0.008, 0.2, 0.55, 0.06);
                break;
            case Voice::Brass: {
                double saw = 0;
                // Eight harmonics at strength 1/k approximate a sawtooth.
                for (int k = 1; k <= 8; ++k) saw += std::sin(k * ph) / k;
                x = saw * (0.6 + 0.4 * std::min(1.0, t / 0.08));
                e = Envelope(t, seconds, 0.04, 0.1, 0.8, 0.1);
                break;
            }
            case Voice::Pluck:
                x = std::sin(ph) + 0.4 * std::sin(2 * ph) * std::exp(-8 * t) +
                    0.2 * std::sin(3 * ph) * std::exp(-12 * t);
                e = std::exp(-5 * t) * Envelope(t, seconds, 0.002, 0.01, 1, 0.04);
                break;
        }
        s[i] = lp.Step(static_cast<float>(x * e * velocity));
    }
    return s;
}

}  // namespace assetgen
