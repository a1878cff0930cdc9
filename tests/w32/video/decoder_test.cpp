/*
 * Writes small AVI files to a temporary directory and checks what Decoder, DecodeAudioTrack and
 * Player make of them. The clock is set to manual, so a test decides with clk::Advance when a
 * frame is due and never waits for real time. Decoder hands out frames in file order, while Player
 * holds a current frame and moves it to the one that is due. One test plays the program's own logo
 * and is skipped when that file is absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/w32/video/make_video.h"
#include "w32/audio/audio.h"
#include "w32/sys/clock.h"
#include "w32/video/decoder.h"
#include "w32/video/player.h"

namespace {

using namespace w32;
using namespace w32::video;
using videotest::TestVideo;
using videotest::WriteVideo;

// These colours have no alpha. Decoded pixels carry 0xFF in the top byte, so the comparisons add
// 0xFF000000.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x404040;

class VideoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("w32_video_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        clk::SetManual(true);
    }
    void TearDown() override {
        clk::SetManual(false);
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Three frames at 10 a second: red over white, green over grey, blue over white.
    std::string ThreeFrames(int audioMs = 0) {
        TestVideo tv;
        tv.frames = {{kRed, kWhite}, {kGreen, kGrey}, {kBlue, kWhite}};
        tv.audioMs = audioMs;
        // Two names, so that a test can use the silent file and the one with sound side by side.
        std::string p = Path(audioMs ? "av.avi" : "v.avi");
        EXPECT_TRUE(WriteVideo(p, tv));
        return p;
    }
    // The first pixel is in the top row and the last in the bottom row, so a picture decoded
    // upside down would swap the two colours.
    static uint32_t Top(const VideoFrame& f) { return f.pixels.front(); }
    static uint32_t Bottom(const VideoFrame& f) { return f.pixels.back(); }
    std::filesystem::path dir_;
};

TEST_F(VideoFiles, DecoderGivesTheFramesColoursTimesAndOrientation) {
    Decoder d;
    ASSERT_TRUE(d.Open(ThreeFrames()));
    EXPECT_EQ(d.Width(), 16);
    EXPECT_EQ(d.Height(), 8);
    EXPECT_EQ(d.FrameMs(), 100);
    const uint32_t top[] = {kRed, kGreen, kBlue};
    const uint32_t bottom[] = {kWhite, kGrey, kWhite};
    for (int i = 0; i < 3; ++i) {
        VideoFrame f;
        ASSERT_TRUE(d.NextFrame(&f)) << i;
        ASSERT_EQ(f.pixels.size(), 16u * 8);
        EXPECT_EQ(f.startMs, 100 * i);
        EXPECT_EQ(Top(f), 0xFF000000u | top[i]) << i;
        EXPECT_EQ(Bottom(f), 0xFF000000u | bottom[i]) << i;
        // Rows 3 and 4 of the 8 are the last of the upper half and the first of the lower one,
        // which pins the border between the colours.
        EXPECT_EQ(f.pixels[3 * 16 + 5], Top(f));
        EXPECT_EQ(f.pixels[4 * 16 + 5], Bottom(f));
    }
    VideoFrame f;
    EXPECT_FALSE(d.NextFrame(&f));
    // Asking again after the end must fail again and not start over.
    EXPECT_FALSE(d.NextFrame(&f));
}

TEST_F(VideoFiles, MjpegFramesLikeTheShippedLogosDecodeToTheirColours) {
    TestVideo tv;
    tv.width = 32;
    tv.height = 16;
    tv.mjpeg = true;
    tv.frames = {{kRed, kGrey}, {kBlue, kGreen}};
    std::string p = Path("m.avi");
    ASSERT_TRUE(WriteVideo(p, tv));
    Decoder d;
    ASSERT_TRUE(d.Open(p));
    // JPEG is lossy, so each colour channel may be off by up to 8: for a wanted 0xFF, 0xF7 passes
    // and 0xF6 does not. Alpha must match exactly.
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
                8)
                return false;
        return (got >> 24) == 0xFF;
    };
    for (auto [top, bottom] : tv.frames) {
        VideoFrame f;
        ASSERT_TRUE(d.NextFrame(&f));
        // Rows 2 and 13 lie well away from the colour border at row 8, where compression could mix
        // the two halves.
        EXPECT_TRUE(near(f.pixels[2 * 32 + 3], top)) << std::hex << f.pixels[2 * 32 + 3];
        EXPECT_TRUE(near(f.pixels[13 * 32 + 3], bottom)) << std::hex << f.pixels[13 * 32 + 3];
    }
}

TEST(ShippedVideo, TheProgramsLogoPlaysToItsEnd) {
    std::string logo = std::string(BRK_PROGRAM_DIR) + "/openlogo.avi";
    if (!std::filesystem::exists(logo)) GTEST_SKIP() << "the assets are not generated in this build";
    clk::SetManual(true);
    Player p;
    ASSERT_TRUE(p.Open(logo));
    EXPECT_GT(p.Width(), 0);
    p.Play();
    // Starts at 1 because Open already shows the first frame, for which Update reports nothing.
    int frames = 1;
    // The limit of 60000 ms of clock time ends the loop even if the playback never does; the check
    // after it then fails.
    for (int ms = 0; ms < 60000 && p.IsPlaying(); ms += 10) {
        clk::Advance(10);
        frames += p.Update();
    }
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_GT(frames, 10);
    clk::SetManual(false);
}

TEST_F(VideoFiles, UnreadableFilesDoNotOpen) {
    std::string empty = Path("empty.avi");
    std::ofstream(empty).close();
    std::string junk = Path("junk.avi");
    std::ofstream(junk) << "RIFF....AVI LIST this is not a video at all";
    std::string cut = Path("cut.avi");
    {
        std::string good = ThreeFrames();
        std::filesystem::copy_file(good, cut);
        std::filesystem::resize_file(cut, 300);
    }
    for (const std::string& p : {Path("missing.avi"), empty, junk, cut, dir_.string()}) {
        Decoder d;
        VideoFrame f;
        // Decoder may open a damaged file as long as it yields no frame. Player is held to more
        // and must refuse the file in Open.
        EXPECT_FALSE(d.Open(p) && d.NextFrame(&f)) << p;
        Player player;
        EXPECT_FALSE(player.Open(p)) << p;
        player.Play();
        EXPECT_FALSE(player.IsPlaying()) << p;
    }
}

TEST_F(VideoFiles, PlayerPacesFramesByTheClockAndEndsAfterTheLast) {
    Player p;
    ASSERT_TRUE(p.Open(ThreeFrames()));
    ASSERT_NE(p.Current(), nullptr);
    EXPECT_EQ(Top(*p.Current()), 0xFF000000u | kRed);  // the first frame shows at once
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    clk::Advance(99);
    EXPECT_FALSE(p.Update());
    clk::Advance(1);
    EXPECT_TRUE(p.Update());
    EXPECT_EQ(Top(*p.Current()), 0xFF000000u | kGreen);
    // The clock is now at 250 ms, inside the third frame, which runs from 200 to 300.
    clk::Advance(150);
    EXPECT_TRUE(p.Update());
    EXPECT_EQ(Top(*p.Current()), 0xFF000000u | kBlue);
    EXPECT_TRUE(p.IsPlaying());
    clk::Advance(49);
    EXPECT_TRUE(p.IsPlaying());
    clk::Advance(1);  // 300 ms: the last frame has run out
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.HasEnded());
    // Play after the end does not start the video again.
    p.Play();
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(VideoFiles, StopKeepsThePositionAndLateUpdatesSkipToTheDueFrame) {
    Player p;
    ASSERT_TRUE(p.Open(ThreeFrames()));
    p.Play();
    clk::Advance(120);
    p.Stop();
    // No Update was called: Stop itself brought the picture to the frame due at 120 ms.
    EXPECT_EQ(Top(*p.Current()), 0xFF000000u | kGreen);
    // Time that passes while stopped does not count, so the position stays at 120.
    clk::Advance(10000);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.PositionMs(), 120);
    p.Play();
    clk::Advance(100);  // 220 ms: the third frame, the second is not shown again
    EXPECT_TRUE(p.Update());
    EXPECT_EQ(Top(*p.Current()), 0xFF000000u | kBlue);
}

TEST_F(VideoFiles, AudioTrackPlaysOnAMixerVoiceWithTheVideo) {
    std::string file = ThreeFrames(500);
    std::vector<int16_t> pcm = DecodeAudioTrack(file, 1u << 20);
    // The samples are interleaved in pairs: 500 ms at 44100 a second are 22050 pairs. The margin
    // leaves room for resampling at the ends.
    ASSERT_NEAR(static_cast<double>(pcm.size()) / 2, 22050.0, 64.0);
    EXPECT_NEAR(pcm[2000], 1000, 2);
    EXPECT_NEAR(pcm[2001], 1000, 2);
    EXPECT_TRUE(DecodeAudioTrack(ThreeFrames(), 1000).empty());
    // The limit counts pairs, so 100 gives 200 values.
    EXPECT_EQ(DecodeAudioTrack(file, 100).size(), 200u);
    // Found by fuzzing: a rate of 1279350306 in the audio format made the resampler allocate
    // almost 2 GB. A rate above 384 kHz is no audio (here just above it, which would decode).
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string text(bytes.begin(), bytes.end());
        // The search starts at "auds" to pass over the format chunk of the video stream.
        const size_t strf = text.find("strf", text.find("auds"));
        ASSERT_NE(strf, std::string::npos);
        const uint32_t rate = 400000;
        // 8 bytes of chunk tag and size, then 4 bytes of format tag and channel count, come before
        // the rate.
        std::memcpy(bytes.data() + strf + 8 + 4, &rate, 4);  // WAVEFORMATEX nSamplesPerSec
        const std::string fast = Path("fast.avi");
        std::ofstream(fast, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(DecodeAudioTrack(fast, 1u << 20).empty());
    }

    auto playingVoices = [] {
        int n = 0;
        // The track is about 22050 pairs of 16-bit samples, or 88200 bytes, so the size limit
        // picks out its voice and leaves out smaller ones.
        for (const audio::VoiceInfo& v : audio::Voices()) n += v.playing && v.size > 80000;
        return n;
    };
    Player p;
    ASSERT_TRUE(p.Open(file));
    // Open alone starts no sound.
    EXPECT_EQ(playingVoices(), 0);
    p.Play();
    EXPECT_EQ(playingVoices(), 1);
    clk::Advance(100);
    p.Stop();
    EXPECT_EQ(playingVoices(), 0);
    p.Close();
}

}  // namespace
