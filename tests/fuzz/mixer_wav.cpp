// The mixer's WAV parser (the PlaySound path) over untrusted bytes: what it finds lies inside the
// input, and a buffer made from it converts to the device format within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "w32/audio/audio.h"
#include "w32/audio/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace w32::audio;
    WavImage w;
    if (!ParseWav(data, size, &w)) return 0;
    if (w.dataOffset > size || w.dataSize > size - w.dataOffset) std::abort();
    if (!IsSupportedFormat(w.format) || w.dataSize % w.format.nBlockAlign != 0) std::abort();
    const uint8_t* samples = data + w.dataOffset;
    std::vector<int16_t> pcm = ConvertToDevice(w.format, samples, w.dataSize);
    uint64_t frames = DeviceFramesFor(w.dataSize / w.format.nBlockAlign, w.format.nSamplesPerSec);
    if (w.dataSize && pcm.size() != (frames ? frames : 1) * kDeviceChannels) std::abort();
    auto buffer = Buffer::Create(w.format, static_cast<w32::DWORD>(w.dataSize));
    if (!buffer) return 0;
    void *p1 = nullptr, *p2 = nullptr;
    w32::DWORD n1 = 0, n2 = 0;
    if (buffer->Lock(0, buffer->Size(), &p1, &n1, &p2, &n2, 0)) {
        std::memcpy(p1, samples, n1);
        buffer->Unlock(p1, n1, p2, n2);
    }
    return 0;
}
