// A video paced by the platform clock: the frame due now, playing and stopped states, and the
// audio track on a mixer voice. A file that cannot be opened or decoded is a video that has
// already ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "w32/audio/audio.h"
#include "w32/video/decoder.h"

namespace w32::video {

class Player {
public:
    // Opens a program path (Shift-JIS, backslashes) and shows its first frame. False when the
    // file cannot be played; the player then stays stopped.
    bool Open(const std::string& programPath);
    void Close();
    bool IsOpen() const { return decoder_.IsOpen(); }
    int Width() const { return decoder_.Width(); }
    int Height() const { return decoder_.Height(); }

    // Plays from the current position; nothing once the video has ended.
    void Play();
    // Stops and keeps the position.
    void Stop();
    // Brings the picture up to the clock; true when another frame became current. A video whose
    // last frame has run out stops.
    bool Update();
    bool IsPlaying();
    bool HasEnded() const { return ended_ && positionMs_ >= endMs_; }
    // The frame on show; null before a file was opened.
    const VideoFrame* Current() const { return haveCurrent_ ? &current_ : nullptr; }
    int64_t PositionMs() const;

private:
    bool Pull();  // decodes the next frame into pending_, or marks the end
    void StartAudio();

    Decoder decoder_;
    VideoFrame current_;
    VideoFrame pending_;
    bool haveCurrent_ = false;
    bool havePending_ = false;
    bool ended_ = false;  // the decoder has no more frames
    int64_t endMs_ = 0;   // when the last frame runs out
    bool playing_ = false;
    uint64_t startClock_ = 0;  // clock reading at position 0 while playing
    int64_t positionMs_ = 0;   // position while stopped
    std::shared_ptr<audio::Buffer> audio_;
};

}  // namespace w32::video
