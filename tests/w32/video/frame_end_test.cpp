// Where a video ends: a single frame runs for exactly one frame time, and a file whose frames
// do not decode is not a video at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/w32/video/make_video.h"
#include "w32/sys/clock.h"
#include "w32/video/decoder.h"
#include "w32/video/player.h"

namespace {

using namespace w32;
using namespace w32::video;

class VideoEnds : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory has its own prefix, so these tests can run beside others that also name
        // theirs by process id.
        dir_ = std::filesystem::temp_directory_path() / ("w32_video_end_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        clk::SetManual(true);
    }
    void TearDown() override {
        clk::SetManual(false);
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const char* name, int frames, bool mjpeg) {
        videotest::TestVideo tv;
        tv.mjpeg = mjpeg;
        for (int i = 0; i < frames; ++i) tv.frames.push_back({0xFF0000, 0x0000FF});
        const std::string p = (dir_ / name).string();
        EXPECT_TRUE(videotest::WriteVideo(p, tv));
        return p;
    }
    std::filesystem::path dir_;
};

TEST_F(VideoEnds, OneFrameRunsForExactlyOneFrameTime) {
    // Both encodings must end alike, so the timing may not depend on how the frame is stored.
    for (bool mjpeg : {false, true}) {
        Player p;
        ASSERT_TRUE(p.Open(Write(mjpeg ? "one.mjpeg.avi" : "one.avi", 1, mjpeg)));
        ASSERT_NE(p.Current(), nullptr);
        p.Play();
        EXPECT_TRUE(p.IsPlaying());
        clk::Advance(99);
        EXPECT_TRUE(p.IsPlaying()) << mjpeg;
        EXPECT_FALSE(p.HasEnded());
        clk::Advance(1);
        EXPECT_FALSE(p.IsPlaying()) << mjpeg;
        EXPECT_TRUE(p.HasEnded());
        // The position stops at the length of the video, one frame of 100 ms.
        EXPECT_EQ(p.PositionMs(), 100);
        EXPECT_NE(p.Current(), nullptr) << "the last picture stays";
    }
}

// The container is whole but every frame's data is overwritten: the decoder opens the file and
// gives no frame, and the player refuses it.
TEST_F(VideoEnds, NoFrameDecodes) {
    const std::string path = Write("blank.mjpeg.avi", 3, true);
    std::vector<char> bytes;
    {
        // The block closes the file before it is written again below.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string tag = "00dc";
    int chunks = 0;
    // The bytes change during the loop, so the text is built anew for each search. Adding 8 passes
    // the tag and the size field.
    for (size_t at = 0; (at = std::string(bytes.begin(), bytes.end()).find(tag, at)) != std::string::npos;
         at += 8) {
        if (at + 8 > bytes.size()) break;
        // The size is little-endian: bytes 90 01 00 00 (hex) give 0x190, or 400. The casts to
        // uint8_t keep a byte of 0x80 or more from turning negative.
        const uint32_t size = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8 |
                              static_cast<uint8_t>(bytes[at + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
        // An empty chunk has nothing to overwrite, and a size that reaches past the end of the
        // file would write outside the buffer.
        if (size == 0 || at + 8 + size > bytes.size()) continue;
        // Only the data is zeroed; the tag and size stay, so the next chunk can still be found.
        for (uint32_t i = 0; i < size; ++i) bytes[at + 8 + i] = 0;
        ++chunks;
    }
    // Fewer than the three written frames would mean that some picture was left intact and could
    // still decode.
    ASSERT_GE(chunks, 3);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Decoder d;
    ASSERT_TRUE(d.Open(path));
    VideoFrame f;
    EXPECT_FALSE(d.NextFrame(&f));
    Player p;
    EXPECT_FALSE(p.Open(path));
    EXPECT_EQ(p.Current(), nullptr);
    // Play on a player that refused its file must do nothing, even once time has passed.
    p.Play();
    EXPECT_FALSE(p.IsPlaying());
    clk::Advance(1000);
    EXPECT_FALSE(p.IsPlaying());
}

}  // namespace
