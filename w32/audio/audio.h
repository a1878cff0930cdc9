// Sound: one thread-safe mixer that plays PCM buffers, and the PlaySoundA subset on a dedicated
// voice. The mixer's output is either the SDL audio device (44.1 kHz, 16-bit stereo) or a null
// device that moves voice positions with the platform clock, so a sound "plays" for its real
// duration with no sound hardware (headless runs, W32_AUDIO=null).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "w32/types.h"

namespace w32 {

// The PCM wave format of a WAV file's "fmt " chunk.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
constexpr WORD WAVE_FORMAT_PCM = 1;

// Buffer status bits and play flags.
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;

// PlaySoundA flags.
constexpr DWORD SND_SYNC = 0x0;
constexpr DWORD SND_ASYNC = 0x1;
constexpr DWORD SND_NODEFAULT = 0x2;
constexpr DWORD SND_LOOP = 0x8;
constexpr DWORD SND_PURGE = 0x40;
constexpr DWORD SND_FILENAME = 0x20000;

// Plays a WAV file (CP932 path) on the dedicated PlaySound voice, replacing what it played.
// SND_PURGE or a null sound stops that voice. Sounds always play asynchronously. FALSE when the
// file cannot be read or is no playable PCM WAV.
BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);

}  // namespace w32

namespace w32::audio {

// The device format every buffer is converted to at load.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

// One sound buffer on the mixer. Its bytes are in the buffer's own format (offsets, sizes and
// positions too); Unlock converts them to the device format, so playing needs no resampling.
// Several owners may hold buffers on the one mixer; every call is thread-safe.
class Buffer {
public:
    // A buffer of `bytes` bytes of silence; a trailing partial frame is kept but never sounds.
    // Null when the format is not 8- or 16-bit PCM, mono or stereo, with a consistent block size
    // and a rate of 1 Hz to 384 kHz, or when bytes is less than one frame or above 256 MB.
    static std::shared_ptr<Buffer> Create(const WAVEFORMATEX& format, DWORD bytes);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // A second voice on the same samples, stopped at position 0 with full volume.
    std::shared_ptr<Buffer> Duplicate() const;

    // Gives write access to `bytes` bytes from `offset`, wrapping to the start in part 2.
    // DSBLOCK_ENTIREBUFFER locks everything. False (all outputs null/0) when the range is bad
    // or the buffer is already locked.
    bool Lock(DWORD offset, DWORD bytes, void** part1, DWORD* len1, void** part2, DWORD* len2, DWORD flags);
    // Ends the lock and converts the samples. False when the buffer was not locked.
    bool Unlock(void* part1, DWORD len1, void* part2, DWORD len2);

    // Plays from the current position, once or looping (DSBPLAY_LOOPING). Playing a buffer that
    // plays already only changes whether it loops.
    bool Play(DWORD flags);
    // Stops; the position stays where it was.
    bool Stop();
    // Byte position in the buffer's own format. False when beyond the buffer's size.
    bool SetCurrentPosition(DWORD bytes);
    bool GetCurrentPosition(DWORD* play, DWORD* write) const;
    // Hundredths of a decibel, 0 full and -10000 silent; values outside are clamped.
    bool SetVolume(LONG volume);
    LONG GetVolume() const;
    // Accepted and ignored: the mixer does not pan.
    bool SetPan(LONG pan);
    // Only 0 (the format's own rate) is supported; other rates answer false.
    bool SetFrequency(DWORD hz);
    // DSBSTATUS_PLAYING and DSBSTATUS_LOOPING.
    DWORD GetStatus() const;

    const WAVEFORMATEX& Format() const { return format_; }
    DWORD Size() const { return size_; }
    // The mixer's voice number (the test view lists it).
    int Id() const { return id_; }

private:
    Buffer(const WAVEFORMATEX& format, DWORD size, int id) : format_(format), size_(size), id_(id) {}
    WAVEFORMATEX format_;
    DWORD size_;
    int id_;
};

// Gain of a volume in hundredths of a decibel: 10^(v/2000), and exactly 0 at -10000 or below.
float VolumeToGain(LONG volume);

// Sound configuration, for the wrapper's "library missing" and "device refused" branches.
// Starts from W32_SOUND=missing|refused|ok; Refused is also answered when the SDL device was asked
// for and could not be opened.
enum class SoundBackend { Ok, Missing, Refused };
SoundBackend GetSoundBackend();
void SetSoundBackend(SoundBackend backend);

// Output devices. The null device is the default; the SDL host opens the real one after
// SDL_Init(SDL_INIT_AUDIO) unless W32_AUDIO=null. OpenSdlDevice answers false (and keeps the null
// device) when SDL refuses.
bool OpenSdlDevice();
void CloseDevice();
bool UsingSdlDevice();

// Mixes `frames` device frames of every playing voice into out (interleaved stereo, may be null
// to only move positions). The SDL callback and the null device both use it.
void MixFrames(int16_t* out, size_t frames);

// Test view of the mixer's voices.
struct VoiceInfo {
    int id;
    bool playing;
    bool looping;
    DWORD position;  // bytes, in the buffer's own format
    DWORD size;
    LONG volume;
    bool playSound;  // the dedicated PlaySoundA voice
};
std::vector<VoiceInfo> Voices();

}  // namespace w32::audio
