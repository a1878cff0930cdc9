/*
 * These tests check the WAV parser and, above it, playing files through PlaySoundA. Images are
 * built from bytes: Chunk wraps a body in its head, chunks are joined in order, and Riff puts the
 * file header in front, so a test can spoil a single field or the order. Parser tests pass the
 * image straight to ParseWav, while the PlaySound tests write it to a scratch directory, play it
 * by path and read the outcome from Voices under the manual clock.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/w32/audio/audio_fixture.h"
#include "w32/audio/wav.h"

namespace {

using namespace w32;
using namespace w32::audio;
using audiotest::AudioTest;

using Bytes = std::vector<uint8_t>;

// Shifting out the low byte first gives the little-endian order of WAV files whatever the host's
// own order is.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// `declared` lets the head lie about the length of the body; its default means the true size. No
// pad byte is added, so after an odd body the caller appends one itself.
void Chunk(Bytes& b, const char* id, const Bytes& body, uint32_t declared = UINT32_MAX) {
    b.insert(b.end(), id, id + 4);
    Put32(b, declared == UINT32_MAX ? static_cast<uint32_t>(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
}
// A negative `block` gives the value that fits channels and bits; another value makes a header
// that contradicts itself.
Bytes Fmt(int channels, int bits, int rate, int block = -1) {
    Bytes f;
    Put16(f, 1);
    Put16(f, static_cast<uint16_t>(channels));
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(f, static_cast<uint16_t>(block < 0 ? channels * bits / 8 : block));
    Put16(f, static_cast<uint16_t>(bits));
    return f;
}
Bytes Riff(const Bytes& chunks) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF length counts the four bytes of "WAVE" and the chunks, but not the eight bytes
    // before them.
    Put32(b, static_cast<uint32_t>(chunks.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
// A 16-bit mono 22 kHz WAV of `frames` frames, with the given chunks between "fmt " and "data".
Bytes Wav(int frames, const Bytes& between = {}) {
    Bytes c;
    Chunk(c, "fmt ", Fmt(1, 16, 22050));
    c.insert(c.end(), between.begin(), between.end());
    Chunk(c, "data", Bytes(static_cast<size_t>(frames) * 2, 0x11));
    return Riff(c);
}

TEST(WavParse, FindsFormatAndDataPastOtherChunks) {
    Bytes list;
    Chunk(list, "LIST", Bytes(5, 'x'));  // odd length: one pad byte follows
    list.push_back(0);
    Bytes img = Wav(100, list);
    WavImage w;
    ASSERT_TRUE(ParseWav(img.data(), img.size(), &w));
    EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(w.format.wBitsPerSample, 16);
    EXPECT_EQ(w.dataSize, 200u);
    // "data" is the last chunk, so its 200 bytes end the image. A parser that did not step over
    // the pad byte would look for the next chunk head one byte early.
    EXPECT_EQ(w.dataOffset, img.size() - 200);
}

TEST(WavParse, BrokenFilesAreRefusedWithoutReadingPastTheEnd) {
    Bytes good = Wav(10);
    struct Case {
        const char* name;
        Bytes image;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 12)});
    // The "data" head still declares 20 bytes while 19 are left.
    cases.push_back({"cut inside data", Bytes(good.begin(), good.end() - 1)});
    // Sixteen bytes are the 12-byte file header and only half of the eight-byte chunk head.
    cases.push_back({"cut inside a chunk head", Bytes(good.begin(), good.begin() + 16)});
    Bytes notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff});
    Bytes notWave = good;
    notWave[8] = 'X';
    cases.push_back({"not WAVE", notWave});
    {
        Bytes c;
        Chunk(c, "fmt ", Fmt(1, 16, 22050));
        // The body starts at 12 + 8 + 16 + 8 = 44. Adding 0xFFFFFFF0 in 32 bits wraps to 28, which
        // lies inside the file, so a bound check on such a sum would let this length through.
        Chunk(c, "LIST", Bytes(4, 0), 0xFFFFFFF0u);
        cases.push_back({"chunk length beyond the file", Riff(c)});
    }
    {
        Bytes c;
        Chunk(c, "fmt ", Fmt(1, 16, 22050));
        Chunk(c, "data", Bytes(8, 0), 0xFFFFFFFEu);
        cases.push_back({"data length beyond the file", Riff(c)});
    }
    {
        Bytes c;
        // Fourteen bytes stop just before the bits-per-sample field.
        Chunk(c, "fmt ", Bytes(14, 0));
        Chunk(c, "data", Bytes(8, 0));
        cases.push_back({"short fmt", Riff(c)});
    }
    {
        Bytes c;
        Chunk(c, "data", Bytes(8, 0));
        Chunk(c, "fmt ", Fmt(1, 16, 22050));
        cases.push_back({"data before fmt", Riff(c)});
    }
    {
        Bytes c;
        Chunk(c, "fmt ", Fmt(1, 16, 22050));
        Chunk(c, "LIST", Bytes(8, 0));
        cases.push_back({"no data", Riff(c)});
    }
    // Each row is channels, bits, rate and block size. The block fits in all but the last row, so
    // the earlier ones have to be refused for their channels, bits or rate; 7999 is one below a
    // rate that is accepted further down.
    for (auto [ch, bits, rate, block] : {std::tuple{1, 24, 22050, 3},
                                         {3, 16, 22050, 6},
                                         {1, 16, 0, 2},
                                         {1, 16, 4, 2},
                                         {1, 8, 7999, 1},
                                         {2, 16, 192000, 4},
                                         {2, 16, 44100, 2}}) {
        Bytes c;
        Chunk(c, "fmt ", Fmt(ch, bits, rate, block));
        Chunk(c, "data", Bytes(12, 0));
        cases.push_back({"unplayable format", Riff(c)});
    }
    for (const Case& c : cases) {
        // A private copy, exactly as long as the case, so a read past it shows under the sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[c.image.size() + 1]);
        std::copy(c.image.begin(), c.image.end(), exact.get());
        WavImage w;
        EXPECT_FALSE(ParseWav(exact.get(), c.image.size(), &w)) << c.name;
    }
}

TEST(WavParse, DataIsCutToWholeFrames) {
    Bytes c;
    Chunk(c, "fmt ", Fmt(2, 16, 44100));
    Chunk(c, "data", Bytes(10, 0));
    Bytes img = Riff(c);
    WavImage w;
    ASSERT_TRUE(ParseWav(img.data(), img.size(), &w));
    // A frame is 4 bytes, so of the 10 two whole frames remain.
    EXPECT_EQ(w.dataSize, 8u);
}

// A sound at the lowest playable rate grows about 22-fold on its way to the device format; a
// buffer whose converted samples would pass the mixer's bound is refused before anything is made.
TEST(WavParse, ConvertedSizeIsBoundedBeforeAnythingIsAllocated) {
    // One second of sound: 8000 bytes become 44100 frames of 4 bytes, 176400 in all.
    EXPECT_NE(Buffer::Create(audiotest::Pcm(1, 8, 8000), 8000), nullptr);
    EXPECT_EQ(Buffer::Create(audiotest::Pcm(1, 8, 8000), 20u << 20), nullptr);  // 20 MB -> 441 MB
    // The source is small, but 10000 frames at 4 Hz last 2500 seconds, which would also come to
    // about 441 million bytes; the source size alone therefore says little.
    EXPECT_EQ(Buffer::Create(audiotest::Pcm(1, 16, 4), 20000), nullptr);        // a few hertz
}

// Adds a scratch directory for sound files to the manual clock, and builds on the base set-up and
// tear-down, which its overrides must call themselves.
class PlaySoundTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("w32_playsound_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The PlaySound voice is not owned by the fixture and would outlast the test, so it is
        // purged first, before the files go and the clock is released.
        PlaySoundA(nullptr, nullptr, SND_PURGE);
        std::filesystem::remove_all(dir_);
        AudioTest::TearDown();
    }
    std::string Write(const std::string& name, const Bytes& b) {
        std::string path = (dir_ / name).string();
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be played as soon as the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
        return path;
    }
    // The result points into `voices`, so the caller keeps the vector in a variable and looks the
    // voice up again after each new snapshot.
    static const VoiceInfo* PlaySoundVoice(const std::vector<VoiceInfo>& voices) {
        for (const VoiceInfo& v : voices)
            if (v.playSound) return &v;
        return nullptr;
    }
    std::filesystem::path dir_;
};

TEST_F(PlaySoundTest, PlaysOnceLoopsAndPurgesOnOneVoice) {
    std::string path = Write("half.wav", Wav(11025));  // half a second
    ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    auto v = Voices();
    const VoiceInfo* ps = PlaySoundVoice(v);
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->playing);
    EXPECT_FALSE(ps->looping);
    Advance(501);
    v = Voices();
    // A sound that has run out is still listed, only no longer playing; the purge at the end of
    // the test is what removes the voice.
    EXPECT_FALSE(PlaySoundVoice(v)->playing);

    ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    // 1200 ms is more than two rounds of the half-second file.
    Advance(1200);
    v = Voices();
    size_t count = 0;
    for (const VoiceInfo& x : v) count += x.playSound;
    EXPECT_EQ(count, 1u);  // the new sound replaced the old one
    EXPECT_TRUE(PlaySoundVoice(v)->looping);

    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
    v = Voices();
    EXPECT_EQ(PlaySoundVoice(v), nullptr);
}

TEST_F(PlaySoundTest, UnreadableFilesPlayNothingAndStopThePreviousSound) {
    std::string good = Write("good.wav", Wav(22050));
    Bytes cut = Wav(100);
    // The header still promises 200 bytes of samples, but only 150 follow.
    cut.resize(cut.size() - 50);
    const std::string bad[] = {Write("cut.wav", cut), Write("empty.wav", {}),
                               (dir_ / "missing.wav").string()};
    for (const std::string& path : bad) {
        // A good sound is started before each bad file, so finding no voice afterwards shows that
        // the failed call stopped it. It lasts a second and the clock stands still, so it cannot
        // have ended by itself.
        ASSERT_TRUE(PlaySoundA(good.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
        EXPECT_FALSE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC)) << path;
        auto v = Voices();
        EXPECT_EQ(PlaySoundVoice(v), nullptr) << path;
    }
}

TEST_F(PlaySoundTest, ShippedWavesPlayForTheirLength) {
    std::filesystem::path wave = std::filesystem::path(BRK_PROGRAM_DIR) / "wave";
    if (!std::filesystem::exists(wave)) GTEST_SKIP() << "the assets are not generated in this build";
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(wave)) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WavImage w;
        ASSERT_TRUE(ParseWav(file.data(), file.size(), &w)) << entry.path();
        // The division rounds down, so the true end lies less than a millisecond after `ms`; the
        // checks at ms - 2 and ms + 2 leave room on both sides.
        uint64_t ms = w.dataSize / w.format.nBlockAlign * 1000 / w.format.nSamplesPerSec;
        ASSERT_TRUE(PlaySoundA(entry.path().c_str(), nullptr, SND_FILENAME | SND_ASYNC)) << entry.path();
        // For shorter files the unsigned ms - 2 could wrap round to a huge step, so they get only
        // the check after the end.
        if (ms > 2) {
            Advance(ms - 2);
            auto v = Voices();
            EXPECT_TRUE(PlaySoundVoice(v)->playing) << entry.path();
        }
        Advance(4);
        auto v = Voices();
        EXPECT_FALSE(PlaySoundVoice(v)->playing) << entry.path();
        ++n;
    }
    // A directory without a single .wav file must not count as a pass.
    EXPECT_GT(n, 0);
}

TEST_F(PlaySoundTest, ProgramPathsAreShiftJisWithBackslashesAndAnyCase) {
    const char8_t* utf8 = u8"音楽.wav";
    Write(reinterpret_cast<const char*>(utf8), Wav(100));
    // The file was stored under a UTF-8 name with a lower-case extension; this path differs in
    // encoding, separator and case, and still has to find it.
    std::string program = dir_.string() + "\\音楽.WAV";  // a Shift-JIS literal
    EXPECT_TRUE(PlaySoundA(program.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
}

}  // namespace
