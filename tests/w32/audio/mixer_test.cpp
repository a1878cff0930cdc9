/*
 * These tests drive sound buffers and the mixer under a manual clock, so playback moves on by the
 * milliseconds given to Advance and ends can be checked to the millisecond. Status and position
 * are read from the buffer or from Voices, while sample values are checked by pulling device
 * frames with MixFrames or converting them with ConvertToDevice. One test leaves this pattern and
 * runs buffer owners against a mixing thread.
 */
#include <atomic>
#include <cmath>
#include <thread>

#include "tests/w32/audio/audio_fixture.h"
#include "w32/audio/wav.h"

namespace {

using namespace w32;
using namespace w32::audio;
using audiotest::AudioTest;
using audiotest::Pcm;
using audiotest::Tone;

// The gain is 10^(volume / 2000), so -6000 gives 10^-3 = 0.001. Two ranges leave the curve:
// volumes above 0 stay at gain 1, and from -10000 down the gain is 0 instead of the 0.00001 the
// formula would give.
TEST(AudioVolume, GainFollowsTenToTheVolumeOverTwoThousand) {
    struct Case {
        LONG volume;
        float gain;
    } cases[] = {{0, 1.0f},      {-2000, 0.1f},  {-1000, 0.316228f}, {-6000, 0.001f}, {-9999, 1.00115e-5f},
                 {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
    // The tolerance is a thousandth of the gain; the small constant keeps it above zero for the
    // silent cases.
    for (const Case& c : cases) EXPECT_NEAR(VolumeToGain(c.volume), c.gain, c.gain * 1e-3 + 1e-9) << c.volume;
}

TEST_F(AudioTest, MixAppliesTheVolumeAndSilenceIsExact) {
    auto loud = Tone(100, 10000);
    auto quiet = Tone(100, 10000);
    loud->SetVolume(-2000);
    quiet->SetVolume(-30000);  // clamped to silent
    EXPECT_EQ(quiet->GetVolume(), DSBVOLUME_MIN);
    loud->Play(0);
    quiet->Play(0);
    // The device format is stereo, so eight frames need sixteen samples.
    std::vector<int16_t> out(2 * 8, 0);
    MixFrames(out.data(), 8);
    // 10000 at a gain of 0.1 is 1000; the silent buffer must not shift it by even one.
    for (int16_t s : out) EXPECT_EQ(s, 1000);
}

TEST_F(AudioTest, MixOfSeveralOwnersAddsAndClamps) {
    auto a = Tone(100, 30000);
    auto b = Tone(100, 30000);
    a->Play(0);
    b->Play(0);
    std::vector<int16_t> out(2 * 4, 0);
    MixFrames(out.data(), 4);
    // The sum, 60000, does not fit 16 bits; without the clamp it would wrap to -5536.
    EXPECT_EQ(out[0], 32767);
}

TEST_F(AudioTest, OncePlayedBufferStopsAtItsEndAndRewinds) {
    auto buf = Tone(1000, 1);
    ASSERT_TRUE(buf->Play(0));
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING);
    Advance(999);
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING);
    // 999 ms and then 1001 ms put one check on each side of the end, clear of rounding at the
    // boundary itself.
    Advance(2);
    EXPECT_EQ(buf->GetStatus(), 0u);
    // Starting at 1 shows that the 0 read below was really written.
    DWORD play = 1, write = 1;
    ASSERT_TRUE(buf->GetCurrentPosition(&play, &write));
    EXPECT_EQ(play, 0u);
}

TEST_F(AudioTest, LoopingBufferWrapsAndKeepsPlaying) {
    auto buf = Tone(1000, 1);
    buf->Play(DSBPLAY_LOOPING);
    Advance(2500);
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    DWORD play = 0;
    buf->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 44100u);  // half a second of 16-bit mono
    buf->Stop();
    EXPECT_EQ(buf->GetStatus(), 0u);
}

TEST_F(AudioTest, StopKeepsThePositionAndPlayResumesFromIt) {
    auto buf = Tone(1000, 1);
    buf->Play(0);
    Advance(600);
    buf->Stop();
    Advance(5000);  // stopped: time passes without moving it
    DWORD play = 0;
    buf->GetCurrentPosition(&play, nullptr);
    // 600 ms at 44100 Hz is 26460 frames of two bytes; the five seconds spent stopped add nothing.
    EXPECT_EQ(play, 2u * 26460);
    // Stop then Play, as a "play once" of a sound still sounding: it resumes, it does not restart.
    buf->Stop();
    buf->Play(0);
    // 600 + 399 = 999 ms played, and two more pass the end. Had Play restarted the sound, it would
    // still be sounding at the last check.
    Advance(399);
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING);
    Advance(2);
    EXPECT_EQ(buf->GetStatus(), 0u);
}

TEST_F(AudioTest, PlayOnAPlayingBufferOnlyChangesLooping) {
    auto buf = Tone(1000, 1);
    buf->Play(DSBPLAY_LOOPING);
    Advance(700);
    buf->Play(0);
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING);
    // The second Play drops the loop but keeps the position: 700 + 301 = 1001 ms is just past the
    // end.
    Advance(301);
    EXPECT_EQ(buf->GetStatus(), 0u);
}

TEST_F(AudioTest, PositionIsInTheBuffersOwnBytes) {
    auto buf = Buffer::Create(Pcm(1, 8, 22050), 22050);
    ASSERT_TRUE(buf);
    ASSERT_TRUE(buf->SetCurrentPosition(11025));
    DWORD play = 0;
    buf->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 11025u);
    buf->Play(0);
    Advance(250);
    buf->GetCurrentPosition(&play, nullptr);
    // 250 ms at 22050 one-byte frames a second is 5512.5, rounded down to a whole frame.
    EXPECT_EQ(play, 11025u + 5512u);
    Advance(251);
    EXPECT_EQ(buf->GetStatus(), 0u);
    // Valid positions run from 0 to size - 1, so the size itself is refused.
    EXPECT_FALSE(buf->SetCurrentPosition(22050));
    EXPECT_TRUE(buf->SetCurrentPosition(0));
}

TEST_F(AudioTest, NullDeviceTimingHoldsForEveryRate) {
    for (int rate : {8000, 11025, 22050, 44100, 48000}) {
        auto buf = Tone(2000, 1, rate);
        buf->Play(0);
        Advance(1999);
        EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING) << rate;
        Advance(2);
        EXPECT_EQ(buf->GetStatus(), 0u) << rate;
    }
}

TEST_F(AudioTest, DuplicateSharesSamplesButPlaysOnItsOwn) {
    auto first = Tone(100, 4000);
    auto copy = first->Duplicate();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Id(), first->Id());
    copy->Play(0);
    EXPECT_EQ(first->GetStatus(), 0u);
    std::vector<int16_t> out(2, 0);
    MixFrames(out.data(), 1);
    EXPECT_EQ(out[0], 4000);
    first.reset();  // the copy keeps the samples
    EXPECT_EQ(copy->GetStatus(), DSBSTATUS_PLAYING);
}

TEST_F(AudioTest, LockWrapsIntoPartTwoAndRefusesBadRanges) {
    auto buf = Buffer::Create(Pcm(2, 16, 44100), 400);
    void *p1, *p2;
    DWORD n1, n2;
    // Bytes 300 to 399 form the first part, and the remaining 100 wrap round to bytes 0 to 99.
    ASSERT_TRUE(buf->Lock(300, 200, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_FALSE(buf->Lock(0, 4, &p1, &n1, &p2, &n2, 0));  // already locked
    EXPECT_TRUE(buf->Unlock(p1, n1, p2, n2));
    EXPECT_FALSE(buf->Unlock(p1, n1, p2, n2));
    EXPECT_FALSE(buf->Lock(400, 4, &p1, &n1, &p2, &n2, 0));
    EXPECT_FALSE(buf->Lock(0, 401, &p1, &n1, &p2, &n2, 0));
    // A refused lock clears the pointer, so the caller is not left with the one from an earlier
    // lock.
    EXPECT_EQ(p1, nullptr);
    // The flag overrides both the offset 123 and the length 1, giving the whole buffer in one
    // part.
    ASSERT_TRUE(buf->Lock(123, 1, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
    EXPECT_EQ(n1, 400u);
    EXPECT_EQ(n2, 0u);
    buf->Unlock(p1, n1, p2, n2);
}

TEST(AudioBuffer, CreateRefusesFormatsTheMixerCannotPlay) {
    WAVEFORMATEX badBlock = Pcm(2, 16, 44100);
    // A 16-bit stereo frame takes 4 bytes, so a block of 2 contradicts the other fields.
    badBlock.nBlockAlign = 2;
    WAVEFORMATEX notPcm = Pcm(1, 16, 44100);
    notPcm.wFormatTag = 3;
    const WAVEFORMATEX cases[] = {Pcm(1, 24, 44100), Pcm(3, 16, 44100), Pcm(1, 16, 0), badBlock, notPcm};
    for (const WAVEFORMATEX& f : cases) EXPECT_EQ(Buffer::Create(f, 1024), nullptr);
    EXPECT_EQ(Buffer::Create(Pcm(1, 16, 44100), 0), nullptr);
    EXPECT_EQ(Buffer::Create(Pcm(1, 16, 44100), 1), nullptr);  // no whole frame
}

TEST_F(AudioTest, OddDataLengthLocksWholeAndPlaysItsWholeFrames) {
    // 44101 bytes are 22050 whole frames and one spare byte, which plays for 500 ms.
    auto buf = Buffer::Create(Pcm(1, 16, 44100), 44101);  // a "data" chunk of odd length
    ASSERT_TRUE(buf);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_TRUE(buf->Lock(0, 44101, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 44101u);
    buf->Unlock(p1, n1, p2, n2);
    buf->Play(0);
    Advance(499);
    EXPECT_EQ(buf->GetStatus(), DSBSTATUS_PLAYING);
    Advance(2);
    EXPECT_EQ(buf->GetStatus(), 0u);
}

TEST(AudioBuffer, FrequencyOnlyOriginalPanAccepted) {
    auto buf = Tone(10, 0);
    EXPECT_TRUE(buf->SetFrequency(0));
    // The buffer was made at 44100 Hz; a frequency of 0 asks for that original rate, and a
    // different one is refused.
    EXPECT_FALSE(buf->SetFrequency(22050));
    EXPECT_TRUE(buf->SetPan(-5000));
}

TEST(AudioConvert, EightBitMono22kBecomesSixteenBitStereo44k) {
    const uint8_t src[] = {128, 192, 64, 255};
    std::vector<int16_t> dev = ConvertToDevice(Pcm(1, 8, 22050), src, sizeof src);
    ASSERT_EQ(dev.size(), 8u * 2);
    // Frames: source, then the midpoint towards the next one; both channels alike.
    const int16_t want[] = {0, 8192, 16384, 0, -16384, 8064, 32512, 32512};
    // An 8-bit sample s becomes (s - 128) * 256, so 192 gives 16384, and the frame between 0 and
    // 16384 is 8192. The last source frame has no successor and is repeated: 32512 twice.
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(dev[2 * i], want[i]) << i;
        EXPECT_EQ(dev[2 * i + 1], want[i]) << i;
    }
}

TEST(AudioConvert, StereoKeepsItsChannelsAndPartialFramesAreDropped) {
    const int16_t src[] = {100, -100, 200, -200, 7};
    // Nine bytes are passed: two frames of four bytes and one byte left over.
    std::vector<int16_t> dev =
        ConvertToDevice(Pcm(2, 16, 44100), reinterpret_cast<const uint8_t*>(src), sizeof src - 1);
    ASSERT_EQ(dev.size(), 4u);
    EXPECT_EQ(dev[0], 100);
    EXPECT_EQ(dev[1], -100);
    EXPECT_EQ(dev[3], -200);
}

TEST_F(AudioTest, VoicesShowTheMixerState) {
    auto buf = Tone(1000, 0);
    buf->SetVolume(-1234);
    buf->Play(DSBPLAY_LOOPING);
    Advance(250);
    bool found = false;
    for (const VoiceInfo& v : Voices()) {
        if (v.id != buf->Id()) continue;
        found = true;
        EXPECT_TRUE(v.playing);
        EXPECT_TRUE(v.looping);
        EXPECT_EQ(v.volume, -1234);
        // 250 ms is 11025 frames, or 22050 bytes of the 88200 in the buffer.
        EXPECT_EQ(v.position, 22050u);
        EXPECT_EQ(v.size, 88200u);
        EXPECT_FALSE(v.playSound);
    }
    EXPECT_TRUE(found);
    int id = buf->Id();
    buf.reset();
    for (const VoiceInfo& v : Voices()) EXPECT_NE(v.id, id);
}

TEST_F(AudioTest, OwnersOnOtherThreadsAndTheMixerRunTogether) {
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        // Nothing is compared in this test: it passes when all threads finish, and its worth lies
        // in exposing crashes, deadlocks and, under a sanitizer, data races.
        std::vector<int16_t> out(2 * 256);
        while (!stop) MixFrames(out.data(), 256);
    });
    std::vector<std::thread> owners;
    for (int t = 0; t < 3; ++t) {
        owners.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                auto b = Tone(5, 100);
                b->Play(i % 2 ? DSBPLAY_LOOPING : 0);
                b->SetVolume(-100 * (i % 10));
                auto d = b->Duplicate();
                d->Play(0);
                // The round ends with the copy still playing, so buffers are also destroyed while
                // the mixer may be reading them.
                b->Stop();
            }
        });
    }
    // The owners are joined before the stop flag is set, so the mixer runs through all of their
    // work.
    for (auto& t : owners) t.join();
    stop = true;
    mixer.join();
}

TEST(AudioBackend, HookOverridesTheConfiguration) {
    SetSoundBackend(SoundBackend::Missing);
    EXPECT_EQ(GetSoundBackend(), SoundBackend::Missing);
    SetSoundBackend(SoundBackend::Refused);
    EXPECT_EQ(GetSoundBackend(), SoundBackend::Refused);
    SetSoundBackend(SoundBackend::Ok);
    // Ending on Ok keeps the refusing settings from reaching tests that run later in the same
    // process.
    EXPECT_EQ(GetSoundBackend(), SoundBackend::Ok);
    EXPECT_FALSE(UsingSdlDevice());
}

}  // namespace
