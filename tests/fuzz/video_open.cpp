// The video opener over untrusted files: the input is written to a file of its own and opened
// as the title's logo is; a few frames and the audio track are decoded. Every frame must have
// the size the decoder announced.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "w32/video/decoder.h"

namespace {
// The input's file, removed when the run ends.
struct InputFile {
    std::string path = "/tmp/brk-fuzz-video-" + std::to_string(getpid()) + ".avi";
    ~InputFile() { std::remove(path.c_str()); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const InputFile input;
    const std::string& path = input.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;
    w32::video::Decoder d;
    if (d.Open(path)) {
        if (d.Width() < 1 || d.Height() < 1 || d.Width() > 4096 || d.Height() > 4096) std::abort();
        w32::video::VideoFrame frame;
        for (int i = 0; i < 8 && d.NextFrame(&frame); ++i)
            if (frame.width != d.Width() || frame.height != d.Height() ||
                frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
                std::abort();
    }
    std::vector<int16_t> audio = w32::video::DecodeAudioTrack(path, 44100);
    if (audio.size() > 44100 * 2) std::abort();
    return 0;
}
