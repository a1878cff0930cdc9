// PlaySoundA: one dedicated voice that plays a WAV file read from disk.
#include <cstring>
#include <mutex>

#include "w32/audio/audio.h"
#include "w32/audio/internal.h"
#include "w32/audio/wav.h"
#include "w32/sys/kernel.h"

namespace w32 {
namespace {

constexpr size_t kMaxWavFile = 256u << 20;

// Reads a whole file (program path) of 1 to kMaxWavFile bytes through the kernel's file calls,
// so the program's share modes and path rules hold.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size > 0 && size <= kMaxWavFile;
    if (ok) {
        out->resize(size);
        DWORD got = 0;
        ok = ReadFile(h, out->data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(h);
    return ok;
}

std::mutex g_voiceMutex;
std::shared_ptr<audio::Buffer> g_voice;

// A stopped buffer holding the WAV file's samples, or null.
std::shared_ptr<audio::Buffer> LoadWav(const char* path) {
    std::vector<uint8_t> file;
    audio::WavImage img;
    if (!ReadWholeFile(path, &file) || !audio::ParseWav(file.data(), file.size(), &img)) return nullptr;
    auto buf = audio::Buffer::Create(img.format, static_cast<DWORD>(img.dataSize));
    if (!buf) return nullptr;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    if (!buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2, 0)) return nullptr;
    std::memcpy(p1, file.data() + img.dataOffset, n1);
    buf->Unlock(p1, n1, p2, n2);
    return buf;
}

}  // namespace

BOOL PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
    std::lock_guard<std::mutex> g(g_voiceMutex);
    if ((flags & SND_PURGE) || sound == nullptr) {
        g_voice.reset();
        audio::SetPlaySoundVoice(0);
        return TRUE;
    }
    g_voice.reset();
    audio::SetPlaySoundVoice(0);
    auto buf = LoadWav(sound);
    if (!buf) return FALSE;
    buf->Play((flags & SND_LOOP) ? DSBPLAY_LOOPING : 0);
    audio::SetPlaySoundVoice(buf->Id());
    g_voice = std::move(buf);
    return TRUE;
}

}  // namespace w32
