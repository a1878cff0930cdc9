// Video files decoded with FFmpeg's libraries: 32-bit frames with their start times, and the
// audio track in the mixer's device format. Pure of windows; the player paces it on the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w32::video {

// One decoded picture: width × height pixels 0xFFRRGGBB, top row first.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int64_t startMs = 0;  // presentation time from the start of the video
};

// Reads the best video stream of a file, frame by frame.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Opens a host path (UTF-8). False when the file cannot be opened or has no video stream
    // with a decoder, or its picture size is not 1 to 4096 pixels a side.
    bool Open(const std::string& hostPath);
    void Close();
    bool IsOpen() const;
    int Width() const;
    int Height() const;
    // Nominal length of one frame (ms), from the stream's frame rate; 40 when unknown.
    int64_t FrameMs() const;

    // The next frame; false at the end of the stream or on a decoding error.
    bool NextFrame(VideoFrame* out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The best audio stream of a file as interleaved 16-bit stereo at the device rate, cut at
// maxFrames. Empty when the file has no audio that decodes or its rate is above 384 kHz.
std::vector<int16_t> DecodeAudioTrack(const std::string& hostPath, size_t maxFrames);

}  // namespace w32::video
