// Turning drawings into keyed pictures, and the BMP and WAV encodings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/asset_files.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/synth.h"

namespace fs = std::filesystem;

namespace {

// Checks the drawing and encoding helpers on inputs small enough to work out by hand. A canvas is
// turned into a keyed image and read directly. An image and a few samples are encoded, written to
// a temporary file and parsed again by the separate readers. Those files are deleted before the
// assertions, so a failure leaves nothing behind.
TEST(Canvas, KeyedPicturesKeepTheKeyOnlyWhereNothingWasDrawn) {
    assetgen::Canvas canvas(8, 4);
    assetgen::FillRect(canvas.Cr(), 0, 0, 4, 4, {0, 0, 0});           // visible black art
    assetgen::FillRect(canvas.Cr(), 4, 0, 2, 4, {200, 10, 10}, 0.3);  // mostly transparent
    assetgen::FillRect(canvas.Cr(), 6, 0, 2, 4, {200, 10, 10});
    assetgen::Image img = canvas.ToKeyed();
    // Black that was really drawn must move off the key, or it would turn transparent.
    EXPECT_EQ(img.Get(1, 1), assetgen::kNearBlack);
    EXPECT_EQ(img.Get(4, 1), assetgen::kKey);
    EXPECT_EQ(img.Get(7, 1), (assetgen::Rgb{200, 10, 10}));
}

TEST(Encoding, OddWidthBmpRowsArePaddedAndReadBack) {
    assetgen::Image img(5, 3, {1, 2, 3});
    // The last pixel of a row sits right before the padding byte, so a wrong stride shows up here.
    img.Set(4, 0, {250, 0, 7});
    const fs::path path = fs::temp_directory_path() / ("brk_bmp_" + std::to_string(getpid()) + ".bmp");
    auto bytes = assetgen::EncodeBmp24(img);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    assettest::Bmp b = assettest::ReadBmp(path);
    fs::remove(path);
    ASSERT_EQ(b.error, "");
    EXPECT_EQ(bytes.size(), 54u + 16 * 3);
    EXPECT_EQ(b.At(4, 0).r, 250);
    EXPECT_EQ(b.At(4, 0).b, 7);
    EXPECT_EQ(b.At(0, 2).g, 2);
}

TEST(Encoding, WavHasOnlyFmtAndDataAndClampsSamples) {
    const fs::path path = fs::temp_directory_path() / ("brk_wav_" + std::to_string(getpid()) + ".wav");
    auto bytes = assetgen::EncodeWav({0.0f, 2.0f, -2.0f});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    assettest::Wav w = assettest::ReadWav(path);
    fs::remove(path);
    ASSERT_EQ(w.error, "");
    EXPECT_EQ(w.dataBytes, 6u);
    EXPECT_EQ(bytes.size(), 44u + 6);
    // The samples start at byte 44, two bytes each, so these are the second and third. Both are
    // clamped to the same magnitude, so -32768 is not used.
    EXPECT_EQ(assettest::U16(bytes, 46), 32767u);
    EXPECT_EQ(assettest::U16(bytes, 48), static_cast<uint16_t>(-32767));
}

}  // namespace
