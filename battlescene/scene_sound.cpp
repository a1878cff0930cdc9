/*
 * Loads battle waves into a fixed array of mixer buffers, plays them by index, and picks which
 * wave numbers a side uses. Init must find a sound device first; until then loading gives -1 and
 * playing gives false. Loading appends at the shared fill mark and returns the first index of the
 * wave's copies, which PlaySlot later takes together with the same slot number. ClearAll empties
 * the array, so an index obtained before it must not be used afterwards.
 */
#include "battlescene/scene_sound.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "battlescene/cv_data.h"

using namespace w32;

WAVEFORMATEX WaveFormatOf(const BRCVWave& wave) {
    WAVEFORMATEX f{};
    f.wFormatTag = wave.formatTag;
    f.nChannels = wave.channels;
    f.nSamplesPerSec = wave.samplesPerSec;
    f.nAvgBytesPerSec = wave.avgBytesPerSec;
    f.nBlockAlign = wave.blockAlign;
    f.wBitsPerSample = wave.bitsPerSample;
    return f;
}

bool BRCVSound::Init() {
    Release();
    device = audio::GetSoundBackend() == audio::SoundBackend::Ok;
    return device;
}

int BRCVSound::LoadWave(const std::string& path, int copies) {
    // The whole run of copies must fit: at fill 29 five copies are accepted (34), at fill 30 they
    // are refused. Two sides with all five slots need 2 x (1+5+1+5+5) = 34, exactly the array.
    if (!device || copies < 1 || fill >= kCvSoundBuffers || fill + copies > kCvSoundBuffers) return -1;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path, file)) return -1;
    BRCVWave wave;
    if (!ParseWave(file.data(), file.size(), wave)) return -1;
    auto buffer = audio::Buffer::Create(WaveFormatOf(wave), static_cast<DWORD>(wave.sampleBytes));
    if (!buffer) return -1;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (!buffer->Lock(0, static_cast<DWORD>(wave.sampleBytes), &p1, &n1, &p2, &n2, 0)) return -1;
    std::memcpy(p1, wave.samples, n1);
    // The lock may hand back the region in two parts; the second continues n1 bytes into the
    // samples.
    if (p2 && n2) std::memcpy(p2, wave.samples + n1, n2);
    buffer->Unlock(p1, n1, p2, n2);
    const int first = fill;
    buffers[fill++] = std::move(buffer);
    for (int c = 1; c < copies; ++c) {
        // Counted over the object's life and not reset by ClearAll, so failDuplicateAt can point
        // at a copy made in a later battle.
        ++duplicates;
        std::shared_ptr<audio::Buffer> copy =
            failDuplicateAt && duplicates == failDuplicateAt ? nullptr : buffers[first]->Duplicate();
        if (!copy) {
            // Every buffer of this wave goes; the next wave takes its first entry.
            for (int i = first; i < fill; ++i) buffers[i].reset();
            fill = first;
            return -1;
        }
        buffers[fill++] = std::move(copy);
    }
    return first;
}

int BRCVSound::LoadSideWave(const std::string& folder, int wave, int side, int slot) {
    if (slot < 0 || slot > 4) return -1;
    char name[32];
    // Wave 7 of side 0 gives "07a.wav"; any other side gives the b file.
    std::snprintf(name, sizeof name, "%02d%c.wav", wave, side == 0 ? 'a' : 'b');
    return LoadWave(folder + name, kCvSlotCopies[slot]);
}

bool BRCVSound::Play(int index) {
    if (!device || index < 0 || index >= fill || !buffers[index]) return false;
    audio::Buffer& b = *buffers[index];
    // Stopping and rewinding makes a buffer that is still sounding start over from its beginning.
    b.Stop();
    b.SetCurrentPosition(0);
    b.SetVolume(static_cast<LONG>(playVolume.load()));
    lastPlayed = index;
    return b.Play(0);
}

void BRCVSound::PlaySlot(int first, int slot) {
    if (first < 0 || slot < 0 || slot > 4) return;
    const int copies = kCvSlotCopies[slot];
    if (copies > 1) {
        // The step comes before the play, so after ClearAll a slot of five sounds copies 1, 2, 3,
        // 4, 0.
        rotation[slot] = (rotation[slot] + 1) % copies;
        Play(first + rotation[slot]);
    } else {
        Play(first);
    }
}

// Leaves device as it is, so new waves can be loaded without another Init.
void BRCVSound::ClearAll() {
    for (auto& b : buffers) {
        if (b) b->Stop();
        b.reset();
    }
    fill = 0;
    std::memset(rotation, 0, sizeof rotation);
}

void BRCVSound::Release() {
    ClearAll();
    device = false;
}

void ChooseSideWaves(int c, int a, int otherAnimation, int otherBackground, int (&w)[5]) {
    // Slots that no rule below sets stay -1, which PlaySlot skips.
    for (int& x : w) x = -1;
    auto in = [](int v, std::initializer_list<int> set) {
        for (int s : set)
            if (s == v) return true;
        return false;
    };
    auto range = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // Start and hit by category.
    if (in(c, {0, 2, 3, 4, 9}))
        w[0] = 0;
    else if (in(c, {1, 8, 36, 37}))
        w[0] = 1;
    else if (in(c, {6, 7}))
        w[0] = 2;
    else if (in(c, {5, 38, 39}))
        w[0] = 3;
    // Category 21 is left out of the second test and takes 15 in the third; 31 and 33 to 35 match
    // none and have no hit wave.
    if (range(c, 0, 19) || c == 30 || c == 32 || range(c, 36, 39))
        w[4] = 16;
    else if (c == 20 || range(c, 22, 26))
        w[4] = in(otherAnimation, {13, 72, 73, 76, 77}) ? 14 : 16;
    else if (c == 21 || range(c, 27, 29))
        w[4] = 15;
    // Fire, stage and incoming by animation type.
    if (range(a, 1, 3) || range(a, 6, 9) || a == 31 || a == 32 || range(a, 36, 45) || a == 53 || a == 54 ||
        range(a, 56, 59) || range(a, 66, 71) || a == 81)
        w[1] = 7;
    else if (a == 11 || a == 12)
        w[1] = 9;
    else if (range(a, 16, 18))
        w[1] = 6;
    else if (in(a, {19, 21, 22, 26, 61}))
        w[1] = 4;
    else if (range(a, 23, 25))
        w[1] = 5;
    else if (a == 51 || a == 52) {
        w[1] = 8;
        w[3] = 13;
    } else if (a == 62) {
        w[1] = 7;
        // Animation 62 against background 54 keeps its fire wave 7 but has no incoming wave.
        if (otherBackground != 54) w[3] = 13;
    } else if (a == 72 || a == 73) {
        w[1] = 7;
        w[2] = 12;
    } else if (a == 74 || range(a, 78, 80)) {
        w[1] = 10;
        w[2] = 11;
    } else if (a == 75) {
        w[1] = 10;
        w[2] = 11;
        w[3] = 12;
    } else if (a == 76 || a == 77) {
        w[1] = 10;
    }
}
