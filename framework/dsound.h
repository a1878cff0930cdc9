// Sound buffers on the platform's mixer, known by the caller's numbers, each filled from a whole
// WAV image; and the WAV image reader with its bounded chunk walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/error.h"
#include "w32/audio/audio.h"
#include "w32/audio/wav.h"

class kwCDirectSoundError : public kwCError {
public:
    using kwCError::kwCError;
    int Show(w32::HWND owner, const char* text) override;
    static const char* TextOf(int code);
};

// Where the format and the samples lie in a WAV image; found by the platform's one WAV chunk
// walk (w32::audio::WalkWav), which the PlaySound path uses too.
using kwCWaveChunks = w32::audio::WavChunks;

class kwCWaveFile {
public:
    // Reads the whole file; kwCFileError passes through, a WAV the chunk walk refuses is
    // kwCDirectSoundError 4.
    explicit kwCWaveFile(const char* path);
    // The same over an image already in memory (copied).
    kwCWaveFile(const void* image, size_t size);

    w32::WAVEFORMATEX GetFormat() const;
    w32::DWORD GetFormatSize() const { return chunks.formatSize; }
    const uint8_t* GetData() const { return image.data() + chunks.dataOffset; }
    w32::DWORD GetDataSize() const { return chunks.dataSize; }

private:
    void Walk();

    std::vector<uint8_t> image;
    kwCWaveChunks chunks;
};

class kwCDirectSound {
public:
    kwCDirectSound();
    ~kwCDirectSound();
    kwCDirectSound(const kwCDirectSound&) = delete;
    kwCDirectSound& operator=(const kwCDirectSound&) = delete;

    void Init(w32::HWND owner);
    void AddWave(int id, const char* file);
    void AddBuffer(const kwCWaveFile& wave, int id);
    int Play(int id, int mode, w32::DWORD frequency);
    int SetVolume(int id, w32::LONG volume);
    w32::DWORD GetStatus(int id);
    int Remove(int id);
    void ReleaseAll();
    int FindIndex(int id) const;

    // How many times the sound library was loaded in this process (tests).
    static int LibraryLoads();

private:
    struct Entry {
        std::shared_ptr<w32::audio::Buffer> buffer;
        int id;
    };
    bool ready = false;
    std::vector<Entry> buffers;
};
