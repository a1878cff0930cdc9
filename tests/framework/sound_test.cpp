// The sound manager's slots on the null mixer in its three modes, the sound buffers, and the WAV
// walk over a table of well-formed and broken images.
#include "framework/sound.h"

#include <algorithm>
#include <cstring>

#include "tests/framework/draw_fixture.h"
#include "w32/sys/clock.h"
#include "w32/ui/msgbox_policy.h"

using namespace w32;
using drawtest::Bytes;
using drawtest::Put16;
using drawtest::Put32;
using drawtest::ThrownCode;

namespace {

// The length is passed apart from the body so that a test can state a false one. No pad byte is
// added after an odd body; a caller that wants one appends it itself.
void Chunk(Bytes& b, const char* id, const Bytes& body, uint32_t length) {
    b.insert(b.end(), id, id + 4);
    Put32(b, length);
    b.insert(b.end(), body.begin(), body.end());
}

// A 16-byte format body: PCM, one channel, 16 bits. A sample frame is 2 bytes, hence the byte rate
// of rate * 2.
Bytes Fmt(uint32_t rate = 8000) {
    Bytes f;
    Put16(f, 1), Put16(f, 1), Put32(f, rate), Put32(f, rate * 2), Put16(f, 2), Put16(f, 16);
    return f;
}

// "RIFF" + "WAVE" + fmt + the given chunks.
Bytes Wave(const std::vector<std::pair<const char*, Bytes>>& chunks, size_t samples = 800) {
    // The RIFF length stays 0, so the images that are accepted show that the walk does not depend
    // on it.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // The fmt head starts at offset 12, its length is at 16 and its body at 20. The next chunk
    // therefore starts at 36 with its length at 40, the offsets that the WaveWalk cases patch.
    Chunk(b, "fmt ", Fmt(), 16);
    for (auto& [id, body] : chunks) Chunk(b, id, body, static_cast<uint32_t>(body.size()));
    // With 0 samples the data chunk is left out altogether, not written empty.
    if (samples) Chunk(b, "data", Bytes(samples * 2, 0x11), static_cast<uint32_t>(samples * 2));
    return b;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under the manual clock, playback moves on only through clk::Advance, so the tests do not
        // depend on real time.
        clk::SetManual(true);
        // Collects the texts of message boxes and answers 1 at once, so no box can block a test.
        SetMessageBoxPolicy([this](HWND, const char* text, const char*, UINT) {
            boxes.push_back(text);
            return 1;
        });
        once = dir.Write("once.wav", Wave({}, 8000));  // one second at 8 kHz
        other = dir.Write("other.wav", Wave({{"LIST", Bytes(6, 'x')}}, 800));
    }
    // The backend, the box policy and the clock mode outlive the fixture object. The policy also
    // captures this fixture, so it must be removed here.
    void TearDown() override {
        audio::SetSoundBackend(audio::SoundBackend::Ok);
        SetMessageBoxPolicy(nullptr);
        clk::SetManual(false);
    }
    // Picks the voices that were started through PlaySound and are still sounding, leaving out the
    // sound buffers.
    static std::vector<audio::VoiceInfo> PlaySoundVoices() {
        auto v = audio::Voices();
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& i) { return !i.playSound || !i.playing; }),
                v.end());
        return v;
    }

    drawtest::TempDir dir;
    std::string once, other;
    std::vector<std::string> boxes;
};

// The second argument of Play selects the action: 0 stops, 1 plays once, 2 loops.
TEST_F(SoundTest, SlotsPlayLoopStopAndTakeVolumes) {
    size_t before = audio::Voices().size();
    kwCSound sound(nullptr);
    ASSERT_FALSE(sound.IsDisabled());
    sound.Add(once.c_str(), 0);
    sound.Add(other.c_str(), 5);
    EXPECT_EQ(audio::Voices().size(), before + 2);
    EXPECT_EQ(sound.Play(0, 1), 0);
    EXPECT_TRUE(sound.IsPlaying(0));
    EXPECT_FALSE(sound.IsPlaying(5));
    clk::Advance(400);
    sound.Play(0, 0);
    EXPECT_FALSE(sound.IsPlaying(0));
    sound.Play(0, 1);  // resumes where it stopped
    // 400 ms of the one-second sound had been played, so 600 ms are left and 700 ms run past its
    // end. Started from the beginning, it would still be playing here.
    clk::Advance(700);
    EXPECT_FALSE(sound.IsPlaying(0));
    sound.Play(5, 2);
    // other.wav lasts 800 / 8000 = 0.1 seconds, so only a loop can still be playing after 5
    // seconds.
    clk::Advance(5000);
    EXPECT_TRUE(sound.IsPlaying(5));
    sound.SetVolume(-1, -10000);
    for (auto& v : audio::Voices()) {
        // 1600 bytes are the 800 samples of other.wav, which singles out the buffer of slot 5.
        if (!v.playSound && v.size == 1600) {
            EXPECT_EQ(v.volume, -10000);
        }
    }
    EXPECT_EQ(sound.Play(9, 1), -1);
    sound.Remove(0);
    sound.Add(once.c_str(), 0);
    // FindIndex gives the position in the list and not the slot number. Once slot 0 is removed,
    // slot 5 moves up to position 0 and the newly added slot 0 follows at 1.
    EXPECT_EQ(sound.FindIndex(0), 1);
    EXPECT_EQ(audio::Voices().size(), before + 2);  // one buffer per slot
    EXPECT_EQ(sound.Remove(7), -1);
    sound.StopAll();
    // StopAll also empties the slots and releases their buffers.
    EXPECT_EQ(sound.FindIndex(5), -1);
    EXPECT_EQ(audio::Voices().size(), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SoundTest, AddPassesFileAndWaveErrorsOn) {
    kwCSound sound(nullptr);
    std::string broken = dir.Write("broken.wav", Wave({}, 0));
    // Code 4 reports an image that is no usable wave, here for want of a data chunk; a file that
    // cannot be opened gives 0. Neither leaves an entry behind for the slot.
    EXPECT_EQ(ThrownCode([&] { sound.Add(broken.c_str(), 1); }), 4);
    EXPECT_EQ(ThrownCode([&] { sound.Add((dir.dir + "/none.wav").c_str(), 1); }), 0);
    EXPECT_EQ(sound.FindIndex(1), -1);
}

TEST_F(SoundTest, WithoutTheLibraryFilesPlayThroughPlaySound) {
    // The backend must be chosen before the kwCSound is made, because its constructor picks the
    // mode and shows the message.
    audio::SetSoundBackend(audio::SoundBackend::Missing);
    kwCSound sound(nullptr);
    ASSERT_EQ(boxes, std::vector<std::string>{"DirectSoundでエラーが発生しました"});
    EXPECT_TRUE(sound.UsesPlaySound());
    sound.Add(once.c_str(), 15);
    sound.Add(other.c_str(), 0);
    sound.Play(15, 1);
    auto v = PlaySoundVoices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(v[0].looping);
    // In this mode IsPlaying answers false even while the file sounds.
    EXPECT_FALSE(sound.IsPlaying(15));
    sound.Play(0, 2);
    // Still one voice: starting slot 0 replaced the sound of slot 15.
    v = PlaySoundVoices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].looping);
    sound.SetVolume(0, -10000);
    // Volumes have no effect on PlaySound, so the voice keeps its 0.
    EXPECT_EQ(PlaySoundVoices()[0].volume, 0);
    // Stopping slot 15 silences slot 0 as well, since the mode has just one sound at a time.
    sound.Play(15, 0);
    EXPECT_TRUE(PlaySoundVoices().empty());
    EXPECT_EQ(sound.Play(3, 1), -1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SoundTest, RefusedDeviceMakesEveryCallSilent) {
    audio::SetSoundBackend(audio::SoundBackend::Refused);
    kwCSound sound(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "DirectSoundの初期化に失敗しました\nサウンドデバイスは使用できません");
    // Add does not throw without a device; it just leaves the slot unfilled.
    sound.Add(once.c_str(), 0);
    EXPECT_EQ(sound.FindIndex(0), -1);
    EXPECT_EQ(sound.Play(0, 1), -1);
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_TRUE(PlaySoundVoices().empty());
}

TEST_F(SoundTest, WrappersShareOneLibraryLoad) {
    int loads = kwCDirectSound::LibraryLoads();
    {
        auto first = std::make_unique<kwCDirectSound>();
        kwCDirectSound second;
        // The library has to stay loaded for the second wrapper when the first one goes, and the
        // count below shows that it was not loaded again.
        first.reset();
        second.Init(nullptr);
        EXPECT_EQ(second.SetVolume(5, 0), -1);
        EXPECT_EQ(second.GetStatus(5), 0u);
    }
    EXPECT_EQ(kwCDirectSound::LibraryLoads(), loads + 1);
}

struct WaveCase {
    const char* name;
    Bytes image;
    bool ok;
    uint32_t dataSize = 0;
};

// n must not exceed the size, or the unsigned subtraction wraps round.
Bytes Cut(Bytes b, size_t n) { return b.resize(b.size() - n), b; }
Bytes SetU32(Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

Bytes SetId(Bytes b, size_t at, const char* id) {
    std::copy(id, id + 4, b.begin() + static_cast<long>(at));
    return b;
}

// One walk serves both modes: what the sound buffers take, the PlaySound path plays, and what
// one refuses, the other refuses too.
TEST(WaveWalk, BoundedChunkWalkAgreesInBothModes) {
    // 52 bytes: 12 of RIFF head, 8 + 16 of format and 8 + 8 of data. The samples start at 44, so a
    // data length of 9 reaches one byte past the end.
    Bytes plain = Wave({}, 4);
    Bytes odd = Wave({{"junk", Bytes(3, 'j')}}, 4);  // stepped 8 + 3, no pad byte
    // Made without a data chunk, so that the pad byte can be put in before one is appended.
    Bytes padded = Wave({{"LIST", Bytes(5, 'L')}}, 0);
    padded.push_back(0);  // the pad byte of the odd chunk
    Chunk(padded, "data", Bytes(8, 0x11), 8);
    std::vector<WaveCase> cases = {
        {"plain", plain, true, 8},
        {"LIST between fmt and data", Wave({{"LIST", Bytes(10, 'L')}}, 4), true, 8},
        {"odd chunk without padding", odd, true, 8},
        {"odd chunk with its pad byte", padded, true, 8},
        {"not RIFF", SetId(plain, 0, "RIFX"), false},
        {"not WAVE", SetId(plain, 8, "AVI "), false},
        {"first chunk is not the format", SetId(plain, 12, "JUNK"), false},
        {"no data chunk", Wave({{"LIST", Bytes(4, 'L')}}, 0), false},
        {"empty", Bytes{}, false},
        {"19 bytes", Bytes(plain.begin(), plain.begin() + 19), false},
        {"format length past the end", SetU32(plain, 16, 0xFFFFFFF0u), false},
        {"format shorter than 16", SetU32(plain, 16, 14), false},
        {"data length past the end", SetU32(plain, 40, 9), false},
        {"data length huge", SetU32(plain, 40, 0xFFFFFFFFu), false},
        {"data length 0", SetU32(Cut(plain, 8), 40, 0), false},
        {"chunk length past the end", SetU32(odd, 40, 0x7FFFFFFF), false},
        {"data chunk head cut", Cut(Wave({}, 0), 0), false},
        {"samples cut short", Cut(plain, 1), false},
    };
    drawtest::TempDir dir;
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        kwCWaveChunks chunks;
        EXPECT_EQ(audio::WalkWav(c.image.data(), c.image.size(), &chunks), c.ok);
        std::string path = dir.Write("case.wav", c.image);
        EXPECT_EQ(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC) != FALSE, c.ok);
        // Ends the asynchronous playback before the next case writes case.wav again.
        PlaySoundA(nullptr, nullptr, SND_PURGE);
        // The checks inside run only if the constructor accepts the image, so dataSize does not
        // matter for refused cases.
        int code = ThrownCode([&] {
            kwCWaveFile wave(c.image.data(), c.image.size());
            EXPECT_EQ(wave.GetDataSize(), c.dataSize);
            EXPECT_EQ(wave.GetFormat().nSamplesPerSec, 8000u);
            EXPECT_EQ(wave.GetData()[0], 0x11);
        });
        // ThrownCode gives -1 when nothing was thrown.
        EXPECT_EQ(code, c.ok ? -1 : 4);
    }
}

}  // namespace
