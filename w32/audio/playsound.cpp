// PlaySoundA: one dedicated voice that plays a WAV file read from disk.
#include <cstring>
#include <fstream>
#include <mutex>

#include "w32/audio/audio.h"
#include "w32/audio/internal.h"
#include "w32/audio/wav.h"
#include "w32/sys/path.h"

namespace w32 {
namespace {

constexpr size_t kMaxWavFile = 256u << 20;

// Reads a whole file (program path) of at most kMaxWavFile bytes.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    std::string host;
    if (!path::ToResolvedHost(path, host)) return false;
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxWavFile) return false;
    in.seekg(0, std::ios::beg);
    out->resize(static_cast<size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out->data()), size));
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
