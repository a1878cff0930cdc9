// Sound effects: unit moves, explosions, clicks, chimes and the title effect.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

// Renders seconds of sound from a function of (time, sample index, noise source).
Signal Render(double seconds, uint32_t seed, const std::function<double(double, Noise&)>& f) {
    // The sample count is rounded down, and a sample's time comes from its index, so rounding
    // errors do not build up.
    Signal s(static_cast<size_t>(seconds * kSampleRate));
    Noise noise(seed);
    // Samples are computed once each in time order. The callers' functions depend on this, because
    // they capture filters that carry state from one sample to the next.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(f(static_cast<double>(i) / kSampleRate, noise));
    return s;
}

// Filtered noise burst: cutoff falls from hi to lo, amplitude decays with rate.
Signal Boom(double seconds, uint32_t seed, double hi, double lo, double rate, double crackle) {
    LowPass lp(hi), lp2(hi);
    // Crackle has its own noise source, so changing the amount of crackle does not shift the
    // sequence that feeds the rumble.
    Noise pops(seed + 1);
    return Render(seconds, seed, [&](double t, Noise& n) {
        // The cutoff starts at hi and closes about 63% of the gap to lo every quarter second: with
        // 2500 and 120 it is near 996 after 0.25 s.
        double cut = lo + (hi - lo) * std::exp(-t * 4);
        lp.SetCutoff(cut);
        lp2.SetCutoff(cut);
        double x = lp2.Step(lp.Step(n.Next())) * 3.0;
        // A 4 ms ramp from zero keeps the burst from starting with a hard step.
        double attack = std::min(1.0, t / 0.004);
        // With crackle 0.05 the threshold starts at 0.9 and climbs towards 1, so pops thin out. A
        // second draw sets the height of a pop.
        double c = (pops.Next() > 1 - crackle * 2 * std::exp(-t * 3)) ? pops.Next() * 0.6 : 0;
        // The sine beneath the noise starts at 75 Hz and settles at 45 Hz, fading 1.3 times as
        // fast as the noise.
        return (x + c) * attack * std::exp(-t * rate) +
               0.6 * std::sin(2 * M_PI * (45 + 30 * std::exp(-t * 6)) * t) * std::exp(-t * rate * 1.3) *
                   attack;
    });
}

Signal Footsteps() {
    Signal s = Silence(0.7);
    for (int k = 0; k < 4; ++k) {
        LowPass lp(900);
        // A separate seed for each step varies its texture, and the fresh filter above keeps one
        // step from colouring the next.
        Signal step = Render(0.09, 10 + k,
                             [&](double t, Noise& n) { return lp.Step(n.Next()) * 3 * std::exp(-t * 45); });
        // Steps start at 0.04, 0.20, 0.36 and 0.52 s, so the last ends at 0.61 s, inside the
        // buffer. Odd ones are quieter, like alternate feet.
        MixInto(s, step, static_cast<size_t>((0.04 + 0.16 * k) * kSampleRate), k % 2 ? 0.8 : 1.0);
    }
    return s;
}

Signal Engine(double seconds, double hz, double rumble, uint32_t seed, double clank) {
    LowPass lp(600);
    return Render(seconds, seed, [&](double t, Noise& n) {
        // Fades in over 80 ms and out over the last 150 ms, reaching zero at the end.
        double env = std::min(1.0, t / 0.08) * std::min(1.0, (seconds - t) / 0.15);
        double f = hz * (1 + 0.05 * std::sin(2 * M_PI * 3 * t));
        double x = 0.5 * std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t + 0.5) +
                   rumble * lp.Step(n.Next()) * 3;
        // clank is a period in seconds and 0 turns it off. With 0.07, each 70 ms period opens with
        // a 12 ms burst of extra noise.
        if (clank > 0 && std::fmod(t, clank) < 0.012) x += 0.5 * n.Next();
        return x * env;
    });
}

Signal Jet() {
    LowPass lp(3000);
    return Render(0.8, 31, [&](double t, Noise& n) {
        // This replaces the constructor's cutoff before the first step; it then rises from 800 to
        // 3360 over the 0.8 s.
        lp.SetCutoff(800 + 3200 * t);
        double env = std::sin(M_PI * t / 0.8);
        // The phase holds 400 * t * t, so the whine climbs at twice that rate, from 900 to 1540
        // Hz.
        return (lp.Step(n.Next()) * 2.5 + 0.2 * std::sin(2 * M_PI * (900 + 400 * t) * t)) * env;
    });
}

Signal Rotor(double rate, double hz, uint32_t seed) {
    LowPass lp(700);
    return Render(0.8, seed, [&](double t, Noise& n) {
        // Swings between 1 and 0 rate times a second; squaring it below narrows the thumps and
        // widens the gaps.
        double chop = 0.5 + 0.5 * std::cos(2 * M_PI * rate * t);
        // The 0.8 here must match the length passed to Render, or the fade-out misses the end.
        double env = std::min(1.0, t / 0.06) * std::min(1.0, (0.8 - t) / 0.12);
        return (lp.Step(n.Next()) * 3 * chop * chop + 0.3 * std::sin(2 * M_PI * hz * t)) * env;
    });
}

Signal Ship() {
    LowPass wash(500);
    return Render(1.0, 61, [&](double t, Noise& n) {
        double horn = t < 0.55 ? std::min(1.0, t / 0.05) * std::min(1.0, (0.55 - t) / 0.08) : 0;
        // The partials at 110, 165 and 220 Hz stand in the ratio 2:3:4, so they fuse into one low
        // horn.
        double x = horn * (0.5 * std::sin(2 * M_PI * 110 * t) + 0.3 * std::sin(2 * M_PI * 165 * t) +
                           0.15 * std::sin(2 * M_PI * 220 * t));
        // The wash swells over the whole sound and returns to zero only because the length is
        // exactly one second.
        return x + wash.Step(n.Next()) * 2.5 * std::sin(M_PI * t);
    });
}

Signal Whoosh(double seconds, uint32_t seed, double from, double to) {
    LowPass lp(from);
    return Render(seconds, seed, [&](double t, Noise& n) {
        lp.SetCutoff(from + (to - from) * t / seconds);
        return lp.Step(n.Next()) * 3 * std::sin(M_PI * t / seconds);
    });
}

Signal PageTurn() {
    LowPass lp(4000);
    return Render(0.3, 81, [&](double t, Noise& n) {
        // Two bell-shaped swells, at 0.1 s and a weaker one at 0.2 s, make the rustle and the
        // landing of the page.
        double env =
            std::exp(-std::pow((t - 0.1) / 0.05, 2)) + 0.4 * std::exp(-std::pow((t - 0.2) / 0.03, 2));
        return lp.Step(n.Next()) * env;
    });
}

Signal Tones(std::initializer_list<std::pair<double, double>> notes, Voice v, double step, double len) {
    Signal s;
    size_t at = 0;
    for (auto [hz, vel] : notes) {
        // Notes start step seconds apart but last len, so they overlap when len is longer. The
        // signal starts empty and grows as notes are mixed in.
        MixInto(s, Note(v, hz, len, vel), at);
        at += static_cast<size_t>(step * kSampleRate);
    }
    return s;
}

Signal Click() {
    return Render(0.05, 91, [](double t, Noise& n) {
        return (0.6 * std::sin(2 * M_PI * 1800 * t) + 0.4 * n.Next()) * std::exp(-t * 120);
    });
}

void Write(Output& out, const char* name, Signal s, double peak = 0.85) {
    // The signal is taken by value, so scaling touches only this copy. The peak sets how loud
    // effects are relative to one another.
    Normalise(s, peak);
    out.Write(std::string("wave/") + name, EncodeWav(s));
}

}  // namespace

void GenEffects(const Context&, Output& out) {
    // Move sounds by the weapons' move animation number; 8 page turn, 9 start.
    Write(out, "brse00.wav", Footsteps(), 0.7);
    Write(out, "brse01.wav", Engine(0.7, 70, 0.4, 21, 0), 0.7);
    Write(out, "brse02.wav", Engine(0.8, 50, 0.6, 22, 0.07), 0.75);
    Write(out, "brse03.wav", Jet(), 0.7);
    Write(out, "brse04.wav", Rotor(24, 140, 41), 0.7);
    Write(out, "brse05.wav", Rotor(11, 90, 51), 0.75);
    Write(out, "brse06.wav", Ship(), 0.7);
    Write(out, "brse07.wav", Whoosh(0.7, 71, 300, 5000), 0.7);
    Write(out, "brse08.wav", PageTurn(), 0.6);
    Write(out, "brse09.wav",
          Tones({{MidiToHz(72), 1}, {MidiToHz(76), 1}, {MidiToHz(79), 1}, {MidiToHz(84), 1}}, Voice::Bell,
                0.09, 0.7),
          0.7);
    Write(out, "Brse10.wav", [] {
        Signal s = Whoosh(0.6, 101, 200, 6000);
        // The blast enters at 0.55 s, 50 ms before the whoosh ends, so no gap opens between them.
        MixInto(s, Boom(1.2, 102, 1200, 80, 3.5, 0.05), static_cast<size_t>(0.55 * kSampleRate), 0.9);
        return s;
    }());
    // From exp0 to exp2 the blasts get longer, darker and slower to decay, so they sound bigger.
    Write(out, "exp0.wav", Boom(0.8, 111, 2500, 120, 5, 0.05), 0.9);
    Write(out, "exp1.wav", Boom(1.0, 112, 1800, 80, 3.8, 0.12), 0.9);
    Write(out, "exp2.wav", Boom(1.4, 113, 1200, 50, 2.4, 0.08), 0.95);
    Write(out, "button.wav", Click(), 0.5);
    Write(out, "chime00.wav", Tones({{MidiToHz(79), 1}, {MidiToHz(74), 0.9}}, Voice::Bell, 0.32, 0.68), 0.6);
}

}  // namespace assetgen
