// The game's sound object: numbered slots of WAV files played once, looped or stopped, through
// the sound buffers, through PlaySoundA when the sound library is missing, or not at all when the
// sound device is refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/dsound.h"

class kwCSound {
public:
    explicit kwCSound(w32::HWND owner);
    ~kwCSound();
    kwCSound(const kwCSound&) = delete;
    kwCSound& operator=(const kwCSound&) = delete;

    void Add(const char* file, int id);
    int Remove(int id);
    void StopAll();
    int Play(int id, int mode);
    bool IsPlaying(int id);
    void SetVolume(int id, w32::LONG volume);
    int FindIndex(int id) const;

    bool IsDisabled() const { return disabled; }
    bool UsesPlaySound() const { return !directSound && !disabled; }

private:
    struct Entry {
        std::string file;
        int id;
    };
    std::unique_ptr<kwCDirectSound> directSound;
    std::vector<Entry> entries;
    bool disabled = false;
};
