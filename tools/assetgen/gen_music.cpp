// Music: title, between games, results, staff roll, fanfare and eight anthems. Every melody is
// composed here from fixed seeds over simple chord progressions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

// The entries in GenMusic fill these fields by position, so their order must not change.
struct Piece {
    int root;  // MIDI note of the key's tonic (around middle C)
    bool minor;
    double bpm;
    std::vector<int> chords;  // scale degree of each bar's chord
    int repeats;              // times the progression is played
    uint32_t seed;
    Voice lead;
    bool drums;
    bool loop;  // wrap the tail into the start so the track loops seamlessly
};

// Semitones above the tonic for each of the seven scale degrees.
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

int ScaleNote(const Piece& p, int step) {
    const int* sc = p.minor ? kMinor : kMajor;
    // Rounds down for negative steps too, so that idx stays within 0 to 6. Step -1 gives octave -1
    // and index 6, which in major is one semitone below the root.
    int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
    int idx = step - oct * 7;
    return p.root + 12 * oct + sc[idx];
}

Signal Drum(bool kick, uint32_t seed) {
    Noise n(seed);
    LowPass lp(kick ? 200 : 6000);
    Signal s(static_cast<size_t>((kick ? 0.25 : 0.06) * kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The kick's pitch drops from 140 Hz to 50 Hz within a fraction of a second, which gives
        // it its punch. The other drum is a short burst of noise with the lows reduced.
        double x = kick ? std::sin(2 * M_PI * (50 + 90 * std::exp(-t * 30)) * t) * std::exp(-t * 14)
                        : (n.Next() - lp.Step(n.Next())) * std::exp(-t * 70);
        s[i] = static_cast<float>(x);
    }
    return s;
}

Signal Compose(const Piece& p) {
    const double beat = 60.0 / p.bpm;
    // Rounded once; bars, beats and the total length are all multiples of this value, so the parts
    // stay aligned however long the piece is.
    const size_t beatSamples = static_cast<size_t>(beat * kSampleRate);
    const int bars = static_cast<int>(p.chords.size()) * p.repeats;
    // Lengths in beats. Each row must add up to 4, or the melody would leave the bar, and may hold
    // at most 8 notes to fit a bar's slots in motif.
    static const std::vector<std::vector<double>> rhythms = {
        {1, 1, 1, 1}, {1.5, 0.5, 1, 1},       {2, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2},
        {1, 1, 2},    {0.5, 0.5, 0.5, 0.5, 2}};
    // All random choices come from this one sequence, so one extra draw changes every note after
    // it.
    Rng rng(p.seed);
    Signal out;
    int step = 7 + 2;  // melody position in scale steps above the tonic an octave below
    std::vector<int> motif;
    for (int bar = 0; bar < bars; ++bar) {
        const int deg = p.chords[bar % p.chords.size()];
        const bool last = bar == bars - 1;
        const size_t at = static_cast<size_t>(bar) * 4 * beatSamples;
        // Pad chord and bass.
        for (int k : {0, 2, 4})
            MixInto(out, Note(Voice::Pad, MidiToHz(ScaleNote(p, deg + k) - 12), 4 * beat + 0.3), at, 0.18);
        // The bass plays twice in a bar, on beats 1 and 3, but holds a single long note in the
        // last one.
        for (int b = 0; b < 4; b += (last ? 4 : 2))
            MixInto(out, Note(Voice::Bass, MidiToHz(ScaleNote(p, deg) - 24), (last ? 4 : 2) * beat * 0.9),
                    at + b * beatSamples, 0.45);
        if (p.drums && !last)
            for (int b = 0; b < 4; ++b) {
                MixInto(out, Drum(b % 2 == 0, 900 + bar * 4 + b), at + b * beatSamples,
                        b % 2 == 0 ? 0.5 : 0.0);
                MixInto(out, Drum(false, 1900 + bar * 4 + b), at + b * beatSamples + beatSamples / 2, 0.12);
                MixInto(out, Drum(false, 2900 + bar * 4 + b), at + b * beatSamples, 0.18);
            }
        // Melody: a rhythm, chord tones on strong beats, small steps between; every other phrase
        // repeats the first one's contour so the tune is recognisable.
        if (last) {
            // Step 7 is the tonic an octave up, so every tune ends at home. Chord and bass for
            // this bar are already mixed in when the loop stops.
            MixInto(out, Note(p.lead, MidiToHz(ScaleNote(p, 7)), 3.5 * beat), at, 0.5);
            break;
        }
        const auto& rhythm = rhythms[rng.Next() % rhythms.size()];
        double pos = 0;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            int note;
            // Bars 4 to 7 of each group of eight reuse a stored note 70% of the time. Note 2 of
            // bar 5 looks up slot 1 * 8 + 2 = 10, saved in bar 1. The rhythm is drawn anew, so
            // only the pitches return.
            if (bar % 8 >= 4 && !motif.empty() && (bar % 4) * 8 + i < motif.size() && rng.Uniform() < 0.7) {
                note = motif[(bar % 4) * 8 + i];
            } else if (i == 0) {
                int targets[3] = {deg, deg + 2, deg + 4};
                // Finds the chord tone nearest to the current position, trying several octaves.
                // With degree 4 and step 9 the candidates include 4, 6, 8 and 11, and 8 wins.
                int best = targets[0] + 7 * ((step - targets[0]) / 7);
                for (int t : targets)
                    for (int o = -1; o <= 2; ++o)
                        if (std::abs(t + 7 * o - step) < std::abs(best - step)) best = t + 7 * o;
                note = best;
            } else {
                // Moves by at most two scale steps either way, or stays.
                note = step + static_cast<int>(rng.Next() % 5) - 2;
            }
            // Keeps the tune within a singable range. It comes before the note is stored, so motif
            // holds only notes in range.
            note = std::clamp(note, 5, 15);
            if (bar % 8 < 4) {
                // Growing the list fills any skipped slots with the current note, so a bar with
                // few notes leaves no undefined entries for the lookup above.
                motif.resize(std::max<size_t>(motif.size(), (bar % 4) * 8 + i + 1), note);
                motif[(bar % 4) * 8 + i] = note;
            }
            // Carried across bar lines, so the next bar starts close to where this one ended.
            step = note;
            double len = rhythm[i] * beat;
            MixInto(out, Note(p.lead, MidiToHz(ScaleNote(p, note)), len * 0.95),
                    at + static_cast<size_t>(pos * beatSamples), 0.42);
            pos += rhythm[i];
        }
    }
    const size_t total = static_cast<size_t>(bars) * 4 * beatSamples;
    if (p.loop) {
        // Fold the ringing tail back into the start.
        for (size_t i = total; i < out.size(); ++i) out[i - total] += out[i];
        // Cutting after the fold leaves exactly whole bars, so the beat carries on unbroken when
        // the track restarts.
        out.resize(total);
    } else {
        // Here the tail is kept, and a short result is padded to whole bars.
        out.resize(std::max(out.size(), total));
    }
    return out;
}

void WriteTrack(Output& out, const std::string& name, const Piece& p) {
    Signal s = Compose(p);
    if (p.loop) {
        float m = 0;
        for (float x : s) m = std::max(m, std::fabs(x));
        // A silent track is left alone, which avoids dividing by zero.
        if (m > 0)
            for (float& x : s) x = x * 0.8f / m;  // no fades: the loop point must be seamless
    } else {
        Normalise(s, 0.8);
    }
    out.Write("wave/" + name, EncodeWav(s));
}

Signal Fanfare() {
    Signal s;
    const double b = 0.18;
    // Each pair is a MIDI note and a length in units of b, so {72, 3} lasts 0.54 s.
    const int notes[][2] = {{60, 1}, {64, 1}, {67, 1}, {72, 3}, {67, 1}, {72, 6}};
    size_t at = 0;
    for (auto& n : notes) {
        // The second voice is 7 semitones up and an octave down, a fourth below the melody: 60 is
        // paired with 55.
        for (int k : {0, 7})
            MixInto(s, Note(Voice::Brass, MidiToHz(n[0] + k - 12 * (k > 0)), n[1] * b * 0.95), at, 0.35);
        at += static_cast<size_t>(n[1] * b * kSampleRate);
    }
    // A C major chord enters at 0.9 s, under the first long note, and is held to 3.1 s, past the
    // end of the melody at 2.34 s.
    for (int k : {48, 55, 60, 64})
        MixInto(s, Note(Voice::Pad, MidiToHz(k), 2.2), static_cast<size_t>(0.9 * kSampleRate), 0.25);
    Normalise(s, 0.8);
    return s;
}

}  // namespace

void GenMusic(const Context&, Output& out) {
    // I-V-vi-IV, ii-V-I turns and the like: pleasant, familiar shapes with our own melodies.
    WriteTrack(out, "OPENING.wav",
               {62, false, 96, {0, 4, 5, 3, 0, 3, 4, 4}, 1, 11, Voice::Brass, true, false});
    // The only track here that loops: 8 chords played twice give 16 bars, 40 seconds at 96 beats a
    // minute.
    WriteTrack(out, "START.wav", {60, false, 96, {0, 5, 3, 4, 0, 5, 1, 4}, 2, 12, Voice::Lead, false, true});
    WriteTrack(out, "VICTORY.wav",
               {65, false, 120, {0, 3, 4, 0, 5, 3, 4, 0}, 1, 13, Voice::Brass, true, false});
    WriteTrack(out, "DEFEAT.wav", {57, true, 66, {0, 5, 3, 4}, 1, 14, Voice::Lead, false, false});
    WriteTrack(out, "ENDING.wav",
               {67, false, 80, {0, 4, 5, 2, 3, 0, 3, 4}, 3, 15, Voice::Bell, false, false});
    out.Write("wave/FANFARE.wav", EncodeWav(Fanfare()));
    // Eight anthems, one per country colour, in different keys, modes and tempos.
    const Piece anthems[8] = {
        {60, false, 92, {0, 3, 4, 0, 5, 3, 1, 4}, 1, 101, Voice::Brass, true, false},
        {62, true, 84, {0, 5, 2, 6, 0, 3, 4, 0}, 1, 102, Voice::Brass, true, false},
        {65, false, 100, {0, 4, 5, 3, 0, 1, 4, 0}, 1, 103, Voice::Lead, true, false},
        {67, false, 76, {0, 3, 0, 4, 5, 3, 4, 0}, 1, 104, Voice::Bell, false, false},
        {57, true, 88, {0, 3, 4, 0, 5, 6, 4, 0}, 1, 105, Voice::Brass, true, false},
        {64, false, 108, {0, 5, 3, 4, 0, 5, 3, 4}, 1, 106, Voice::Pluck, true, false},
        {59, true, 72, {0, 6, 5, 4, 3, 6, 4, 0}, 1, 107, Voice::Lead, false, false},
        {63, false, 96, {0, 1, 4, 0, 3, 4, 5, 0}, 1, 108, Voice::Brass, true, false},
    };
    for (int i = 0; i < 8; ++i) {
        char name[32];
        // Files are numbered from 1, so anthems[0] becomes anthem01.wav.
        std::snprintf(name, sizeof name, "anthem%02d.wav", i + 1);
        WriteTrack(out, name, anthems[i]);
    }
}

}  // namespace assetgen
