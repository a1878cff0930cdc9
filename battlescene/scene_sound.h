#pragma once
// The battle scene's own sound: up to 34 buffers on the platform mixer, filled per battle from
// the "%02d%c.wav" waves of cv/, with five copies for the slots that overlap, played with a
// rotation per slot shared by both sides.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "w32/audio/audio.h"

constexpr int kCvSoundBuffers = 34;

struct BRCVWave;
// The sound buffer format of a wave as read from its file.
w32::WAVEFORMATEX WaveFormatOf(const BRCVWave& wave);

// How many copies each of the five slots holds: start, fire, stage, incoming, hit.
constexpr int kCvSlotCopies[5] = {1, 5, 1, 5, 5};

class BRCVSound {
public:
    // False (silent) when the platform has no sound device.
    bool Init();
    bool HasDevice() const { return device; }
    // First buffer index of the wave's copies, or -1.
    int LoadWave(const std::string& path, int copies);
    int LoadSideWave(const std::string& folder, int wave, int side, int slot);
    // Plays buffer i once from its start at the volume taken last (hundredths of dB).
    bool Play(int index);
    // Takes the game's effect volume for the battle about to start. The drawing thread plays
    // the sounds; the game's settings are read here, on the window thread, only.
    void TakeVolume() { playVolume = volume ? volume() : 0; }
    // Plays slot `slot` of a side whose first buffer is first (-1 none), rotating its copies.
    void PlaySlot(int first, int slot);
    void ClearAll();
    void Release();

    int FillCount() const { return fill; }
    int Rotation(int slot) const { return rotation[slot]; }
    // The last buffer played (tests).
    int LastPlayed() const { return lastPlayed; }
    std::function<long()> volume;  // the game's effect volume; unset: full volume
    std::atomic<long> playVolume{0};
    // Tests: make the n-th duplicate (1-based, counted over the process) fail.
    int failDuplicateAt = 0;

private:
    bool device = false;
    std::shared_ptr<w32::audio::Buffer> buffers[kCvSoundBuffers];
    int fill = 0;
    int rotation[5] = {};
    int lastPlayed = -1;
    int duplicates = 0;
};

// The wave numbers of a side's five slots (-1 none) by its category, animation type, and the
// other side's animation type and background.
void ChooseSideWaves(int category, int animation, int otherAnimation, int otherBackground, int (&waves)[5]);
