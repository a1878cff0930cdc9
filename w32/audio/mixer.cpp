// The mixer: voices in device format, the SDL and null output devices, and the Buffer calls.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "w32/audio/audio.h"
#include "w32/audio/internal.h"
#include "w32/audio/wav.h"
#include "w32/sys/clock.h"

namespace w32::audio {
namespace {

// Keeps each sound as a Voice in one Mixer, while a Buffer holds little more than the voice's id.
// Lock hands out the raw bytes, Unlock converts them to device samples, and Play only sets flags.
// AdvanceVoice then moves the positions, driven by the SDL callback when a device is open and by
// the platform clock otherwise. Buffer calls take the mixer's mutex and look their voice up with
// Find, which first catches up with the clock. New samples are swapped in as a whole under that
// mutex, so mixing never meets a half-converted sound.
constexpr DWORD kMaxBufferBytes = 256u << 20;
// What a buffer may grow to once converted to the device format (about 25 minutes).
constexpr uint64_t kMaxDeviceBytes = 256u << 20;

struct Voice {
    WAVEFORMATEX format{};
    std::shared_ptr<std::vector<uint8_t>> raw;        // the buffer's own bytes (shared by duplicates)
    std::shared_ptr<const std::vector<int16_t>> pcm;  // device frames, interleaved stereo
    // Must stay below Frames() whenever there are samples, because AdvanceVoice subtracts it from
    // the total in unsigned arithmetic.
    uint64_t frame = 0;                               // play position in device frames
    bool playing = false;
    bool looping = false;
    bool locked = false;
    LONG volume = 0;
    // Derived from volume; SetVolume changes the two together.
    float gain = 1.0f;

    uint64_t Frames() const { return pcm ? pcm->size() / kDeviceChannels : 0; }
};

// Moves one voice on by `frames`, adding its samples into acc (may be null).
void AdvanceVoice(Voice& v, uint64_t frames, int32_t* acc) {
    uint64_t total = v.Frames();
    if (total == 0) {
        v.playing = false;
        v.frame = 0;
        return;
    }
    // Skips whole laps at once, which matters after a long gap between calls: with 100 frames in
    // total, position 90 and 250 to go, the result is 340 % 100 = 40.
    if (acc == nullptr && v.looping) {
        v.frame = (v.frame + frames) % total;
        return;
    }
    while (frames > 0 && v.playing) {
        // Stops at the end of the sound. With 100 frames in total, position 90 and 30 wanted, the
        // first round takes 10; a looping voice then takes 20 from the start, while a one-shot
        // voice stops and adds nothing more.
        uint64_t take = std::min(frames, total - v.frame);
        if (acc != nullptr && v.gain > 0.0f) {
            const int16_t* src = v.pcm->data() + v.frame * kDeviceChannels;
            for (uint64_t i = 0; i < take * kDeviceChannels; ++i)
                acc[i] += static_cast<int32_t>(src[i] * v.gain);
            acc += take * kDeviceChannels;
        } else if (acc != nullptr) {
            // A silent voice adds no samples but still moves on, so it is in the right place when
            // its volume is raised.
            acc += take * kDeviceChannels;
        }
        v.frame += take;
        frames -= take;
        if (v.frame >= total) {
            // Rewinding also at the end of a one-shot sound lets the next Play start from the
            // beginning.
            v.frame = 0;
            if (!v.looping) v.playing = false;
        }
    }
}

// The mutex m guards the other members. Sync, Mix and Find do not take it themselves, so the
// caller must hold it, and must not call MixFrames or another locking function meanwhile, as a
// std::mutex cannot be locked twice by one thread.
class Mixer {
public:
    std::mutex m;
    std::map<int, Voice> voices;
    int nextId = 1;
    // Ids start at 1, so 0 matches no voice.
    int playSoundId = 0;
    uint64_t lastSync = clk::Now();
    SDL_AudioDeviceID device = 0;
    bool sdlRefused = false;
    std::vector<int32_t> scratch;

    // The null device catches up with the platform clock before every call.
    void Sync() {
        uint64_t now = clk::Now();
        // A clock that went back (a test switching modes) counts as no time passed.
        if (device != 0 || now <= lastSync) {
            // With a device open the callback moves the positions, so only the time is noted here.
            lastSync = now;
            return;
        }
        // Subtracts two rounded totals instead of converting the elapsed time, so rounding errors
        // do not add up. Going from 10 to 11 ms gives 485 - 441 = 44 frames, and ten such steps
        // from 0 give exactly 441, not 440.
        uint64_t frames = now * kDeviceRate / 1000 - lastSync * kDeviceRate / 1000;
        lastSync = now;
        for (auto& [id, v] : voices)
            if (v.playing) AdvanceVoice(v, frames, nullptr);
    }

    void Mix(int16_t* out, size_t frames) {
        if (out == nullptr) {
            for (auto& [id, v] : voices)
                if (v.playing) AdvanceVoice(v, frames, nullptr);
            return;
        }
        // Voices are summed in 32 bits and clamped once at the end, so loud voices overlap without
        // wrapping: 30000 + 10000 becomes 32767.
        scratch.assign(frames * kDeviceChannels, 0);
        for (auto& [id, v] : voices)
            if (v.playing) AdvanceVoice(v, frames, scratch.data());
        for (size_t i = 0; i < scratch.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(out[i] + scratch[i], -32768, 32767));
    }

    // The voice of id, after catching up; null when gone.
    Voice* Find(int id) {
        // The returned pointer is good only while m is held, since another thread may destroy the
        // buffer afterwards.
        Sync();
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }
};

Mixer& TheMixer() {
    static Mixer* mixer = new Mixer;  // outlives every static owner of a buffer
    return *mixer;
}

void SdlCallback(void*, Uint8* stream, int len) {
    // Mix adds to what is already in the stream, so it has to start as silence.
    std::memset(stream, 0, static_cast<size_t>(len));
    // A frame is 4 bytes, two channels of 16 bits, so 4096 bytes make 1024 frames.
    MixFrames(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / (2 * kDeviceChannels));
}

std::optional<SoundBackend> g_backendOverride;
std::mutex g_backendMutex;

SoundBackend BackendFromEnv() {
    const char* s = std::getenv("W32_SOUND");
    std::string v = s ? s : "";
    if (v == "missing") return SoundBackend::Missing;
    if (v == "refused") return SoundBackend::Refused;
    return SoundBackend::Ok;
}

}  // namespace

float VolumeToGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    if (volume >= DSBVOLUME_MAX) return 1.0f;
    // Every 2000 steps down divide the gain by ten: -2000 gives 0.1.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

SoundBackend GetSoundBackend() {
    SoundBackend b;
    {
        std::lock_guard<std::mutex> g(g_backendMutex);
        // The environment is read on each call until SetSoundBackend has set an override, which
        // then wins.
        b = g_backendOverride ? *g_backendOverride : BackendFromEnv();
    }
    // A refusal by SDL is looked up only when the configured answer is Ok. The two mutexes are
    // taken one after the other, never nested.
    if (b != SoundBackend::Ok) return b;
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    return mx.sdlRefused ? SoundBackend::Refused : SoundBackend::Ok;
}

void SetSoundBackend(SoundBackend backend) {
    std::lock_guard<std::mutex> g(g_backendMutex);
    g_backendOverride = backend;
}

bool OpenSdlDevice() {
    Mixer& mx = TheMixer();
    {
        std::lock_guard<std::mutex> g(mx.m);
        if (mx.device != 0) return true;
        // Credits the clock time up to now while the null device is still in charge.
        mx.Sync();
    }
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = 1024;
    want.callback = SdlCallback;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts where needed and the callback
    // gets the format asked for.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    std::lock_guard<std::mutex> g(mx.m);
    mx.sdlRefused = dev == 0;
    if (dev == 0) return false;
    mx.device = dev;
    // SDL opens devices paused. The device is recorded before it starts, so Sync has stopped using
    // the clock by the time the callback moves positions.
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void CloseDevice() {
    Mixer& mx = TheMixer();
    SDL_AudioDeviceID dev;
    {
        std::lock_guard<std::mutex> g(mx.m);
        dev = mx.device;
    }
    if (dev == 0) return;
    SDL_CloseAudioDevice(dev);  // waits for the callback, so the mixer lock is not held here
    std::lock_guard<std::mutex> g(mx.m);
    mx.device = 0;
    // Restarts the clock here; otherwise time the callback has already played could be counted
    // again.
    mx.lastSync = clk::Now();
}

bool UsingSdlDevice() {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    return mx.device != 0;
}

void MixFrames(int16_t* out, size_t frames) {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    mx.Mix(out, frames);
}

void SetPlaySoundVoice(int id) {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    mx.playSoundId = id;
}

std::vector<VoiceInfo> Voices() {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    mx.Sync();
    std::vector<VoiceInfo> out;
    for (auto& [id, v] : mx.voices) {
        DWORD size = static_cast<DWORD>(v.raw->size());
        DWORD pos =
            static_cast<DWORD>(SourceFramesFor(v.frame, v.format.nSamplesPerSec) * v.format.nBlockAlign);
        // Stop leaves the looping flag set, so it is reported only together with playing.
        out.push_back({id, v.playing, v.playing && v.looping, std::min(pos, size), size, v.volume,
                       id == mx.playSoundId});
    }
    return out;
}

// ---- Buffer ----

std::shared_ptr<Buffer> Buffer::Create(const WAVEFORMATEX& format, DWORD bytes) {
    // A trailing partial frame is kept in the bytes (so a lock of the whole size works) but not played.
    if (!IsSupportedFormat(format) || bytes < format.nBlockAlign || bytes > kMaxBufferBytes) return nullptr;
    // Conversion can enlarge a sound greatly, so the source limit alone is not enough: one byte of
    // 8-bit mono at 8000 Hz becomes about 22 device bytes.
    if (DeviceFramesFor(bytes / format.nBlockAlign, format.nSamplesPerSec) * kDeviceChannels *
            sizeof(int16_t) >
        kMaxDeviceBytes)
        return nullptr;
    Voice v;
    v.format = format;
    v.format.cbSize = 0;
    v.format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit silence is 0.
    v.raw = std::make_shared<std::vector<uint8_t>>(bytes, format.wBitsPerSample == 8 ? 0x80 : 0);
    v.pcm = std::make_shared<const std::vector<int16_t>>(ConvertToDevice(v.format, v.raw->data(), bytes));
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    mx.Sync();
    int id = mx.nextId++;
    WAVEFORMATEX f = v.format;
    mx.voices.emplace(id, std::move(v));
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Buffer>(new Buffer(f, bytes, id));
}

Buffer::~Buffer() {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    mx.voices.erase(id_);
}

std::shared_ptr<Buffer> Buffer::Duplicate() const {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* src = mx.Find(id_);
    if (src == nullptr) return nullptr;
    Voice v;
    v.format = src->format;
    // Both voices refer to the same bytes, so a write through either buffer is heard in both after
    // Unlock.
    v.raw = src->raw;
    v.pcm = src->pcm;
    int id = mx.nextId++;
    mx.voices.emplace(id, std::move(v));
    return std::shared_ptr<Buffer>(new Buffer(format_, size_, id));
}

bool Buffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* len1, void** part2, DWORD* len2,
                  DWORD flags) {
    // The outputs are cleared before any check, so each failing return leaves them null and zero.
    if (part1) *part1 = nullptr;
    if (len1) *len1 = 0;
    if (part2) *part2 = nullptr;
    if (len2) *len2 = 0;
    if (part1 == nullptr || len1 == nullptr) return false;
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size_;
    }
    if (offset >= size_ || bytes == 0 || bytes > size_) return false;
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr || v->locked) return false;
    // With size 100, offset 80 and 50 bytes wanted, part 1 gets the last 20 bytes and part 2 the
    // first 30.
    DWORD first = std::min(bytes, size_ - offset);
    DWORD second = bytes - first;
    // Checked before locked is set, so a refused wrapping request does not leave the buffer
    // locked.
    if (second > 0 && (part2 == nullptr || len2 == nullptr)) return false;
    v->locked = true;
    *part1 = v->raw->data() + offset;
    *len1 = first;
    if (second > 0) {
        *part2 = v->raw->data();
        *len2 = second;
    }
    return true;
}

// The arguments are ignored: the whole buffer is converted again, whichever part was written.
bool Buffer::Unlock(void*, DWORD, void*, DWORD) {
    Mixer& mx = TheMixer();
    std::shared_ptr<std::vector<uint8_t>> raw;
    {
        std::lock_guard<std::mutex> g(mx.m);
        Voice* v = mx.Find(id_);
        if (v == nullptr || !v->locked) return false;
        v->locked = false;
        // Holding a reference keeps the bytes alive during the conversion even if another thread
        // drops the buffer.
        raw = v->raw;
    }
    // Converted outside the lock, so a long sound never holds up the device's callback.
    auto pcm =
        std::make_shared<const std::vector<int16_t>>(ConvertToDevice(format_, raw->data(), raw->size()));
    std::lock_guard<std::mutex> g(mx.m);
    // Duplicates share the raw bytes, so each voice using them gets the new samples and a position
    // that is still in range.
    for (auto& [id, other] : mx.voices) {
        if (other.raw != raw) continue;
        other.pcm = pcm;
        if (other.frame >= other.Frames()) other.frame = 0;
    }
    return true;
}

bool Buffer::Play(DWORD flags) {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr) return false;
    v->playing = true;
    v->looping = (flags & DSBPLAY_LOOPING) != 0;
    return true;
}

bool Buffer::Stop() {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr) return false;
    v->playing = false;
    return true;
}

bool Buffer::SetCurrentPosition(DWORD bytes) {
    if (bytes >= size_) return false;
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr) return false;
    // A position inside a frame rounds down: byte 10 with 4-byte frames is frame 2.
    uint64_t frame = DeviceFramesFor(bytes / format_.nBlockAlign, format_.nSamplesPerSec);
    // A byte in the trailing partial frame can land past the last playable frame, and then
    // playback starts at 0.
    v->frame = frame < v->Frames() ? frame : 0;
    return true;
}

bool Buffer::GetCurrentPosition(DWORD* play, DWORD* write) const {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr) return false;
    uint64_t pos = SourceFramesFor(v->frame, format_.nSamplesPerSec) * format_.nBlockAlign;
    // The cap keeps the answer below the buffer size, so SetCurrentPosition accepts it back.
    DWORD p = static_cast<DWORD>(std::min<uint64_t>(pos, size_ - format_.nBlockAlign));
    if (play) *play = p;
    if (write) *write = p;
    return true;
}

bool Buffer::SetVolume(LONG volume) {
    volume = std::clamp(volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr) return false;
    v->volume = volume;
    // Computed once here so that mixing needs no pow call.
    v->gain = VolumeToGain(volume);
    return true;
}

LONG Buffer::GetVolume() const {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    return v ? v->volume : DSBVOLUME_MIN;
}

bool Buffer::SetPan(LONG) { return true; }

bool Buffer::SetFrequency(DWORD hz) { return hz == DSBFREQUENCY_ORIGINAL; }

DWORD Buffer::GetStatus() const {
    Mixer& mx = TheMixer();
    std::lock_guard<std::mutex> g(mx.m);
    Voice* v = mx.Find(id_);
    if (v == nullptr || !v->playing) return 0;
    return DSBSTATUS_PLAYING | (v->looping ? DSBSTATUS_LOOPING : 0);
}

}  // namespace w32::audio
