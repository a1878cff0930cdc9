/*
 * Loads WAV images into mixer buffers that callers address by their own numbers. AddWave reads and
 * walks a file into a temporary wave object, AddBuffer copies its samples into a new buffer, and
 * the playing calls then find that buffer by number. Init must succeed before the first AddBuffer,
 * since ReleaseAll clears the ready flag as well as the buffers. Living wrappers are counted under
 * one process-wide mutex.
 */
#include "framework/dsound.h"

#include <cstring>
#include <mutex>

#include "framework/file.h"

using namespace w32;

namespace {

// The library is shared by every wrapper: loaded by the first, released by the last.
std::mutex g_libraryMutex;
int g_wrappers = 0;
// Only ever grows: it rises when a wrapper is made while none is alive, so two overlapping
// wrappers count as one load.
int g_loads = 0;

[[noreturn]] void Fail(int code) { throw new kwCDirectSoundError(code, nullptr); }

}  // namespace

const char* kwCDirectSoundError::TextOf(int code) {
    return code == 0 ? "DirectSoundの初期化に失敗しました\nサウンドデバイスは使用できません"
                     : "DirectSoundでエラーが発生しました";
}

int kwCDirectSoundError::Show(HWND owner, const char*) { return kwCError::Show(owner, TextOf(code)); }

kwCWaveFile::kwCWaveFile(const char* path) {
    kwCFile file(path, 0);
    image.resize(file.GetSize());
    // The second resize cuts the image to the bytes really read, so the chunk walk is never given
    // a length beyond them.
    image.resize(file.Read(image.data(), static_cast<DWORD>(image.size())));
    file.Close();
    Walk();
}

kwCWaveFile::kwCWaveFile(const void* data, size_t size)
    : image(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {
    Walk();
}

void kwCWaveFile::Walk() {
    if (!audio::WalkWav(image.data(), image.size(), &chunks)) Fail(4);
}

WAVEFORMATEX kwCWaveFile::GetFormat() const {
    return audio::ReadWavFormat(image.data() + chunks.formatOffset, chunks.formatSize);
}

kwCDirectSound::kwCDirectSound() {
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    if (g_wrappers == 0) {
        // Tested before the wrapper is counted: a constructor that throws gets no destructor call,
        // so nothing would take the count back.
        if (audio::GetSoundBackend() == audio::SoundBackend::Missing) Fail(5);
        ++g_loads;
    }
    ++g_wrappers;
}

kwCDirectSound::~kwCDirectSound() {
    ReleaseAll();
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    --g_wrappers;
}

int kwCDirectSound::LibraryLoads() {
    std::lock_guard<std::mutex> lock(g_libraryMutex);
    return g_loads;
}

void kwCDirectSound::Init(HWND) {
    ReleaseAll();
    if (audio::GetSoundBackend() != audio::SoundBackend::Ok) Fail(0);
    ready = true;
}

void kwCDirectSound::AddWave(int id, const char* file) {
    kwCWaveFile wave(file);
    AddBuffer(wave, id);
}

void kwCDirectSound::AddBuffer(const kwCWaveFile& wave, int id) {
    auto buffer = ready ? audio::Buffer::Create(wave.GetFormat(), wave.GetDataSize()) : nullptr;
    if (!buffer) Fail(4);
    void *part1, *part2;
    DWORD length1, length2;
    if (buffer->Lock(0, wave.GetDataSize(), &part1, &length1, &part2, &length2, 0)) {
        std::memcpy(part1, wave.GetData(), length1);
        // The locked range can come in two parts. With 1000 bytes of samples and a first part of
        // 600, the second takes the 400 bytes from offset 600.
        if (length2) std::memcpy(part2, wave.GetData() + length1, length2);
        buffer->Unlock(part1, length1, part2, length2);
    }
    // Numbers are not checked for duplicates: FindIndex answers the oldest entry, and a later one
    // is reached only after that is removed.
    buffers.push_back({buffer, id});
}

int kwCDirectSound::FindIndex(int id) const {
    for (size_t i = 0; i < buffers.size(); ++i)
        if (buffers[i].id == id) return static_cast<int>(i);
    return -1;
}

int kwCDirectSound::Play(int id, int mode, DWORD frequency) {
    int i = FindIndex(id);
    if (i < 0) return -1;
    audio::Buffer& b = *buffers[i].buffer;
    b.SetFrequency(frequency);
    // Mode 0 stops, 1 stops and then plays once, 2 loops without stopping first; another mode just
    // sets the frequency. Answers are -1 for an unknown number and 1 for a refused call.
    if (mode == 0) return b.Stop() ? 0 : 1;
    if (mode == 1) return b.Stop(), b.Play(0) ? 0 : 1;
    if (mode == 2) return b.Play(DSBPLAY_LOOPING) ? 0 : 1;
    return 0;
}

int kwCDirectSound::SetVolume(int id, LONG volume) {
    // Number -1 addresses all buffers and answers 0 whatever the single calls return.
    if (id == -1) {
        for (Entry& e : buffers) e.buffer->SetVolume(volume);
        return 0;
    }
    int i = FindIndex(id);
    if (i < 0) return -1;
    return buffers[i].buffer->SetVolume(volume) ? 0 : 1;
}

DWORD kwCDirectSound::GetStatus(int id) {
    int i = FindIndex(id);
    return i < 0 ? 0 : buffers[i].buffer->GetStatus();
}

int kwCDirectSound::Remove(int id) {
    int i = FindIndex(id);
    if (i < 0) return -1;
    if (buffers[i].buffer->GetStatus() & DSBSTATUS_PLAYING) buffers[i].buffer->Stop();
    buffers.erase(buffers.begin() + i);
    return 0;
}

void kwCDirectSound::ReleaseAll() {
    for (Entry& e : buffers)
        if (e.buffer->GetStatus() & DSBSTATUS_PLAYING) e.buffer->Stop();
    buffers.clear();
    ready = false;
}
