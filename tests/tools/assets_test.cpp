// The generated program folder: every file at the layout the program reads, keys intact,
// sounds and video readable, and the same bytes on every run.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/asset_files.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/hexmask.h"

namespace fs = std::filesystem;
using assettest::Bmp;
using assettest::ReadBmp;

namespace {

// Runs the asset generator once into a temporary folder and checks what it wrote, from sheet sizes
// and key pixels to sounds, video, help page and battle-scene sheets. The fixture builds the
// folder before its first test and removes it after the last, so the tests share one output and
// must leave it unchanged. Some expected sizes are computed from the loaded master data and so
// follow changes in it. The final test generates a second folder and compares the two byte for
// byte. The process id in the folder name keeps parallel runs apart.
fs::path TempDir(const char* tag) {
    return fs::temp_directory_path() / ("brk_assets_" + std::string(tag) + "_" + std::to_string(getpid()));
}

// The state is static because GoogleTest makes a new fixture object for each test, while the
// generator should run once for the whole suite.
class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new assetgen::MasterData(assetgen::LoadMasterData(fs::path(BRK_SOURCE_DIR) / "data"));
        dir_ = TempDir("a");
        // Files left from an earlier run under the same process id could otherwise stand in for
        // ones the generator failed to write.
        fs::remove_all(dir_);
        assetgen::Output out(dir_);
        std::vector<std::string> errors;
        ok_ = assetgen::RunAll(assetgen::Context{*data_}, out, errors);
        // Each generator error is reported as its own failure, and the tests still run on whatever
        // was written.
        for (const auto& e : errors) ADD_FAILURE() << e;
        // Kept for the second-run test, which expects the same list again.
        written_ = out.Written();
    }
    static void TearDownTestSuite() {
        fs::remove_all(dir_);
        delete data_;
    }

    static Bmp Load(const std::string& rel) { return ReadBmp(dir_ / rel); }

    static inline assetgen::MasterData* data_ = nullptr;
    static inline fs::path dir_;
    static inline bool ok_ = false;
    static inline std::vector<std::string> written_;
};

struct Size {
    std::string file;
    int w, h;
};

// Sheets with a fixed layout have literal sizes; the others grow by one cell per picture in the
// master data. With 10 land pictures, land32_build.bmp must be 320 x 576, which is 10 columns by
// 18 rows of 32. A 32-pixel sheet has twice the width and height of its 16-pixel partner, so a
// layout change has to touch both entries. pal.bmp is not listed because it has 8 bits a pixel and
// would fail the 24-bit check; it has its own test.
std::vector<Size> ExpectedPictures(const assetgen::MasterData& d) {
    const int np = d.PictureCount(), nm = d.CivilianPictureCount(), nc = d.MiniMapColumns();
    std::vector<Size> s = {
        {"bmp/land16_base.bmp", 16 * np, 32},
        {"bmp/land32_base.bmp", 32 * np, 64},
        {"bmp/land16_base_d.bmp", 16 * np, 32},
        {"bmp/land32_base_d.bmp", 32 * np, 64},
        {"bmp/land16_build.bmp", 16 * np, 288},
        {"bmp/land32_build.bmp", 32 * np, 576},
        {"bmp/land16_build_d.bmp", 16 * np, 288},
        {"bmp/land32_build_d.bmp", 32 * np, 576},
        {"bmp/bridge16.bmp", 48, 288},
        {"bmp/bridge32.bmp", 96, 576},
        {"bmp/bridge16_d.bmp", 48, 288},
        {"bmp/bridge32_d.bmp", 96, 576},
        {"bmp/road_16.bmp", 1024, 256},
        {"bmp/road_32.bmp", 2048, 512},
        {"bmp/beach16.bmp", 96, 32},
        {"bmp/beach32.bmp", 192, 64},
        {"bmp/beach16_d.bmp", 96, 32},
        {"bmp/beach32_d.bmp", 192, 64},
        {"bmp/exnum.bmp", 120, 10},
        {"bmp/effect_16.bmp", 144, 48},
        {"bmp/effect_32.bmp", 288, 96},
        {"bmp/unit16.bmp", 576, 256},
        {"bmp/unit16_e.bmp", 576, 256},
        {"bmp/unit32.bmp", 1152, 512},
        {"bmp/minkan16.bmp", 16 * nm, 16},
        {"bmp/minkan16_e.bmp", 16 * nm, 16},
        {"bmp/minkan32.bmp", 32 * nm, 32},
        {"bmp/bomb.bmp", 256, 80},
        {"bmp/megabomb_16.bmp", 128, 16},
        {"bmp/megabomb_32.bmp", 256, 32},
        {"bmp/maplayer.bmp", 25, 5},
        {"bmp/ecmint32.bmp", 896, 128},
        {"bmp/ecmint16.bmp", 448, 64},
        {"bmp/bg.bmp", 64, 64},
        {"bmp/category.bmp", 1056, 144},
        {"bmp/hq1.bmp", nc, 2},
        {"bmp/hq2.bmp", 2 * nc, 4},
        {"bmp/hqc1.bmp", 9, 1},
        {"bmp/hqc2.bmp", 18, 2},
        {"bmp/panel_bg.bmp", 208, 660},
        {"bmp/panel_btn.bmp", 720, 502},
        {"bmp/tool_bg.bmp", 168, 192},
        {"bmp/tool_btn.bmp", 1280, 72},
        {"bmp/com_bg.bmp", 54, 268},
        {"bmp/com_btn.bmp", 462, 66},
        {"bmp/quicktroop.bmp", 226, 96},
        {"bmp/btn24x20.bmp", 48, 40},
        {"bmp/btn28x20.bmp", 28, 40},
        {"bmp/btn32x20.bmp", 96, 40},
        {"bmp/btn48x16.bmp", 192, 48},
        {"bmp/btn48x20.bmp", 528, 60},
        {"bmp/btn68x20.bmp", 68, 40},
        {"bmp/btn96x20.bmp", 96, 40},
        {"bmp/btn272x20.bmp", 272, 40},
        {"bmp/btn100x26.bmp", 600, 104},
        {"bmp/btn228x20.bmp", 456, 40},
        {"bmp/cmark18_14.bmp", 162, 28},
        {"bmp/jinei.bmp", 603, 431},
        {"bmp/changeplayer.bmp", 603, 169},
        {"bmp/condi1.bmp", 254, 258},
        {"bmp/condi2.bmp", 254, 258},
        {"bmp/condi3.bmp", 254, 258},
        {"bmp/list_land.bmp", 760, 38},
        {"bmp/change_btn.bmp", 1056, 560},
        {"bmp/edit_btn.bmp", 640, 340},
        {"bmp/end_btn.bmp", 264, 96},
        {"bmp/filltroop.bmp", 288, 228},
        {"bmp/income.bmp", 392, 168},
        {"bmp/list_weap.bmp", 472, 66},
        {"bmp/icon127.bmp", 32, 32},
        {"bmp/icon127_16.bmp", 16, 16},
        {"bmp/cursor1000.bmp", 32, 32},
        {"bmp/end_bg2.bmp", 640, 520},
        {"bmp/end_bg3.bmp", 640, 520},
        {"bmp/end_bg4.bmp", 640, 520},
        {"bmp/staff.bmp", 480, 2160},
        {"bmp/creditlogo.bmp", 480, 80},
        {"bmp/end_camptitle.bmp", 480, 56},
        {"bmp/end_campt.bmp", 150, 215},
        {"bmp/slot_type.bmp", 480, 480},
        {"bmp/edit_bg.bmp", 784, 544},
    };
    return s;
}

TEST_F(GeneratedAssets, EveryPictureIsAPlain24BitBmpOfItsLayoutSize) {
    ASSERT_TRUE(ok_);
    for (const Size& s : ExpectedPictures(*data_)) {
        SCOPED_TRACE(s.file);
        Bmp b = Load(s.file);
        // A missing or unreadable file ends the test here, while wrong sizes below are collected
        // over the remaining files.
        ASSERT_EQ(b.error, "");
        EXPECT_EQ(b.bits, 24);
        EXPECT_EQ(b.width, s.w);
        EXPECT_EQ(b.height, s.h);
    }
}

// An index in the data must be smaller than the column count of the sheet it points into, or the
// picture would be cut from outside the sheet.
TEST_F(GeneratedAssets, SheetsFollowTheMasterData) {
    // Every land's picture, and the bridge's two axis neighbours, has a column.
    for (const auto& l : data_->lands) EXPECT_LT(l.picture, data_->PictureCount()) << l.name;
    // A negative result skips the check. Otherwise columns b, b + 1 and b + 2 must exist: b = 7
    // needs at least 10 pictures.
    if (int b = data_->BridgePicture(); b >= 0) {
        EXPECT_LE(b + 3, data_->PictureCount());
    }
    for (const auto& l : data_->lands) EXPECT_LT(l.miniMapColour, data_->MiniMapColumns()) << l.name;
    for (const auto& w : data_->weapons)
        for (int p : {w.icon, w.icon16})
            if (p >= 100) {
                // Icon numbers from 100 up count from zero in the civilian sheets, so icon 103 is
                // column 3 and needs at least 4 civilian pictures.
                EXPECT_LT(p - 100, data_->CivilianPictureCount()) << w.name;
            } else {
                EXPECT_LT(p, 64) << w.name;
            }
}

TEST_F(GeneratedAssets, PaletteFileHasAFullTableAfterThe40ByteHeader) {
    auto b = assettest::ReadFile(dir_ / "pal.bmp");
    // The table is 256 entries of 4 bytes, 1024 in all, which puts the pixel data at byte 14 + 40
    // + 1024 = 1078.
    ASSERT_GE(b.size(), 14u + 40 + 1024);
    EXPECT_EQ(assettest::U32(b, 14), 40u);
    EXPECT_EQ(assettest::U16(b, 28), 8u);
    EXPECT_EQ(assettest::U32(b, 46), 256u);
    EXPECT_EQ(assettest::U32(b, 10), 14u + 40 + 1024);
}

// Hex sheets: outside the hex exactly the key; inside, for full hexes, never the key.
void CheckHexCells(const Bmp& b, int c, int firstRow, int rows, bool fullInside) {
    // Goes through the cells of c x c pixels in the given rows, across the full width. The width
    // must be a multiple of c, since the last column is read as a whole cell. A failed ASSERT
    // leaves only this helper, so the calling test goes on to its next sheet.
    for (int r = firstRow; r < firstRow + rows; ++r)
        for (int k = 0; k * c < b.width; ++k)
            for (int y = 0; y < c; ++y)
                for (int x = 0; x < c; ++x) {
                    bool key = b.At(k * c + x, r * c + y).Key();
                    if (!assetgen::InHex(c, x, y)) {
                        ASSERT_TRUE(key) << "visible pixel outside the hex, cell " << k << "," << r << " at "
                                         << x << "," << y;
                    } else if (fullInside) {
                        ASSERT_FALSE(key)
                            << "hole in the hex, cell " << k << "," << r << " at " << x << "," << y;
                    }
                }
}

TEST_F(GeneratedAssets, TerrainHexesAreOpaqueInsideAndKeyedOutside) {
    for (const char* name : {"land%d_base", "land%d_base_d", "land%d_build", "land%d_build_d"})
        for (int c : {16, 32}) {
            char file[64];
            // The cell size fills the %d, so "land%d_base_d" with 32 becomes "land32_base_d".
            std::snprintf(file, sizeof file, name, c);
            SCOPED_TRACE(file);
            Bmp b = Load(std::string("bmp/") + file + ".bmp");
            ASSERT_EQ(b.error, "");
            // The row count comes from the sheet itself: 2 for a base sheet and 18 for a build
            // sheet, at either cell size.
            CheckHexCells(b, c, 0, b.height / c, true);
        }
}

TEST_F(GeneratedAssets, OverlaysStayInsideTheHex) {
    // Each file is paired with its cell size because InHex needs the size to know the outline.
    const std::vector<std::pair<std::string, int>> overlays = {
        {"bmp/road_16.bmp", 16},   {"bmp/road_32.bmp", 32},   {"bmp/bridge16.bmp", 16},
        {"bmp/bridge32.bmp", 32},  {"bmp/beach16.bmp", 16},   {"bmp/beach32_d.bmp", 32},
        {"bmp/effect_16.bmp", 16}, {"bmp/effect_32.bmp", 32}, {"bmp/ecmint16.bmp", 16},
        {"bmp/ecmint32.bmp", 32}};
    for (const auto& [file, c] : overlays) {
        SCOPED_TRACE(file);
        Bmp b = Load(file);
        ASSERT_EQ(b.error, "");
        // Key pixels inside the hex are allowed here, since an overlay only covers part of the
        // cell; just the outside is tested.
        CheckHexCells(b, c, 0, b.height / c, false);
    }
    // The off-map hex (effects row 2, column 8) is a whole hex.
    for (int c : {16, 32}) {
        // For 16-pixel cells this hex starts at (128, 32), the last cell of the 144 x 48 sheet.
        Bmp b = Load("bmp/effect_" + std::to_string(c) + ".bmp");
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x)
                if (assetgen::InHex(c, x, y)) {
                    ASSERT_FALSE(b.At(8 * c + x, 2 * c + y).Key());
                }
    }
}

TEST_F(GeneratedAssets, RoadPieceZeroIsEmptyAndEveryOtherPieceDrawsSomething) {
    Bmp b = Load("bmp/road_32.bmp");
    // Counts the visible pixels of the 32 x 32 cell in column k and row r.
    auto count = [&](int k, int r) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += !b.At(32 * k + x, 32 * r + y).Key();
        return n;
    };
    EXPECT_EQ(count(0, 0), 0);
    // The 2048-pixel width holds 64 pieces. Rows 0 to 3 and row 8 are sampled out of the 16 that
    // the height of 512 gives.
    for (int k = 1; k < 64; ++k)
        for (int r : {0, 1, 2, 3, 8}) ASSERT_GT(count(k, r), 0) << "piece " << k << " row " << r;
}

TEST_F(GeneratedAssets, UnitCountersAreVisibleAtTheCentreAndClearAtTheCorner) {
    for (const char* file :
         {"bmp/unit16.bmp", "bmp/unit16_e.bmp", "bmp/unit32.bmp", "bmp/minkan32.bmp", "bmp/minkan16.bmp"}) {
        SCOPED_TRACE(file);
        Bmp b = Load(file);
        // The unit sheets have 16 rows, so their cell is a sixteenth of the height: 256 gives 16
        // and 512 gives 32. The minkan sheets are a single row, so their height of 16 or 32 is
        // already the cell size.
        int c = b.height >= 256 ? b.height / 16 : b.height;
        for (int r = 0; r * c < b.height; ++r)
            for (int k = 0; k * c < b.width; ++k) {
                // One pixel at the centre and one at the top left stand for the whole cell. The
                // corner lies outside the hex and has to let the map through.
                ASSERT_FALSE(b.At(k * c + c / 2, r * c + c / 2).Key()) << "cell " << k << "," << r;
                ASSERT_TRUE(b.At(k * c, r * c).Key()) << "cell " << k << "," << r;
            }
    }
}

TEST_F(GeneratedAssets, NumeralsAndExplosionsHaveVisibleFramesOnAKeyedBackground) {
    Bmp n = Load("bmp/exnum.bmp");
    // The 120 x 10 sheet is 12 cells of 10 x 10. The limits ask for more than a speck and for at
    // least one keyed pixel, so neither an empty cell nor a solid block passes.
    for (int cell = 0; cell < 12; ++cell) {
        int visible = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) visible += !n.At(10 * cell + x, y).Key();
        EXPECT_GT(visible, 8) << "cell " << cell;
        EXPECT_LT(visible, 100) << "cell " << cell;
    }
    Bmp bomb = Load("bmp/bomb.bmp");
    // The points are the centres of fourth frames. Two are in the 32-pixel rows, at (112, 16) and
    // (112, 48). Two are in the 16-pixel row that starts at y = 64, at (56, 72) and (184, 72), the
    // second belonging to the run that begins at x = 128.
    for (auto [x, y] :
         {std::pair{16 + 32 * 3, 16}, {16 + 32 * 3, 48}, {8 + 16 * 3, 72}, {128 + 8 + 16 * 3, 72}}) {
        EXPECT_FALSE(bomb.At(x, y).Key()) << x << "," << y;
    }
    EXPECT_TRUE(bomb.At(0, 0).Key());
}

TEST_F(GeneratedAssets, PanelStripHasTheCiviliansPhaseIconsBesideTheOnlyTwentyPixelButton) {
    // The status section takes the civilians' phase icons at x 500-539, rows 58 + 14p (p 1-6);
    // the 20 x 20 button class starts at x 480, so only its glyph 0 fits before them.
    Bmp b = Load("bmp/panel_btn.bmp");
    ASSERT_EQ(b.error, "");
    for (int p = 1; p <= 6; ++p)
        for (int x : {502, 537}) {
            // Both samples lie 2 pixels inside the ends of the icon, on its third pixel row: phase
            // 1 is read at y = 74 and phase 6 at y = 144. A second button glyph would cover x 500
            // to 519 and so spoil the sample at 502.
            assettest::Px px = b.At(x, 58 + 14 * p + 2);
            EXPECT_TRUE(px.r == 198 && px.g == 198 && px.b == 198) << "phase " << p << " x " << x;
        }
    // This is the middle of glyph 0, which spans x 480 to 499, in each of three button rows 20
    // pixels apart.
    for (int row : {72, 92, 112}) EXPECT_FALSE(b.At(490, row + 10).Key()) << "button row " << row;
}

// The income report's picture carries the captions of its three figures, and the places where
// the dialog writes the figures in white are dark enough to read them.
TEST_F(GeneratedAssets, IncomePictureHasCaptionsBesideDarkFigureFields) {
    Bmp b = Load("bmp/income.bmp");
    ASSERT_EQ(b.error, "");
    struct Field {
        int left, right, top;
    };
    // Each entry gives the left edge, the right edge (exclusive) and the top of a figure's field,
    // all 12 pixels high. They must match the places where the dialog writes, or the darkness
    // check looks at the wrong area.
    const Field figures[3] = {{216, 252, 12}, {192, 252, 36}, {228, 252, 60}};
    for (const Field& f : figures) {
        // Captions are looked for left of the fields, in x 12 to 119. A pixel counts when all
        // three channels exceed 150, so strongly coloured background does not pass for lettering.
        int bright = 0;
        for (int y = f.top; y < f.top + 12; ++y)
            for (int x = 12; x < 120; ++x) {
                const assettest::Px p = b.At(x, y);
                bright += p.r > 150 && p.g > 150 && p.b > 150;
            }
        EXPECT_GT(bright, 20) << "caption of row " << f.top;
        // Every third pixel in both directions is enough to find a bright patch. The three
        // channels together must stay under 150, an average below 50 each.
        for (int y = f.top; y < f.top + 12; y += 3)
            for (int x = f.left; x < f.right; x += 3) {
                const assettest::Px p = b.At(x, y);
                EXPECT_LT(p.r + p.g + p.b, 150) << "field of row " << f.top << " at " << x << "," << y;
            }
    }
}

TEST_F(GeneratedAssets, TitleLogoIsKeyedOnMagentaWithTheNameAcrossTheMiddle) {
    Bmp b = Load("bmp/title_logo.bmp");
    // The logo has its own key colour, so Key(), which tests for black, does not apply here.
    auto magenta = [&](int x, int y) {
        assettest::Px p = b.At(x, y);
        return p.r == 255 && p.g == 0 && p.b == 255;
    };
    EXPECT_TRUE(magenta(0, 0));
    EXPECT_TRUE(magenta(599, 599));
    int visible = 0;
    // More than 200 of the 600 pixels on row 300 must be drawn, so a logo that misses the middle
    // fails.
    for (int x = 0; x < 600; ++x) visible += !magenta(x, 300);
    EXPECT_GT(visible, 200);  // both halves carry part of the logo
}

TEST_F(GeneratedAssets, HoverFrameLetsTheMapShowThroughItsBands) {
    Bmp q = Load("bmp/quicktroop.bmp");
    // Opposite corners of the 226 x 96 picture belong to the solid frame.
    EXPECT_FALSE(q.At(0, 0).Key());
    EXPECT_FALSE(q.At(225, 95).Key());
    int keyed = 0;
    // Exactly half of these ten band pixels must be keyed. A denser or thinner pattern fails, as
    // does a solid or an empty band.
    for (int x = 10; x < 20; ++x) keyed += q.At(x, 40).Key();
    EXPECT_EQ(keyed, 5);
}

TEST_F(GeneratedAssets, EverySoundIsPcmWithFmtFirstAndNoOddChunk) {
    // The capitals are part of the names and matter on a case-sensitive file system, as with
    // Brse10.wav beside the brse0 files added below.
    std::vector<std::string> files = {"Brse10.wav", "OPENING.wav", "START.wav",   "VICTORY.wav",
                                      "DEFEAT.wav", "ENDING.wav",  "FANFARE.wav", "exp0.wav",
                                      "exp1.wav",   "exp2.wav",    "button.wav",  "chime00.wav"};
    for (int i = 0; i < 10; ++i) files.push_back("brse0" + std::to_string(i) + ".wav");
    for (int i = 1; i <= 8; ++i) files.push_back("anthem0" + std::to_string(i) + ".wav");
    for (const auto& f : files) {
        SCOPED_TRACE(f);
        auto w = assettest::ReadWav(dir_ / "wave" / f);
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050);
        // At the format required above this is more than 1323 bytes of samples, which rules out a
        // sound with a header and next to no data.
        EXPECT_GT(w.Seconds(), 0.03);
    }
    EXPECT_GE(assettest::ReadWav(dir_ / "wave/START.wav").Seconds(), 20.0);
    EXPECT_LE(assettest::ReadWav(dir_ / "wave/START.wav").Seconds(), 40.5);
    EXPECT_LE(assettest::ReadWav(dir_ / "wave/button.wav").Seconds(), 0.1);
    EXPECT_NEAR(assettest::ReadWav(dir_ / "wave/chime00.wav").Seconds(), 1.0, 0.05);
}

TEST_F(GeneratedAssets, LogoVideoDecodesWithTheSystemLibraries) {
    const fs::path path = dir_ / "openlogo.avi";
    auto bytes = assettest::ReadFile(path);
    const std::string text(bytes.begin(), bytes.end());
    // libavformat normally writes its name and version as an encoder tag. That would make the
    // file's bytes depend on the installed library.
    EXPECT_EQ(text.find("Lavf"), std::string::npos) << "muxer version written into the file";
    AVFormatContext* fmt = nullptr;
    ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
    // The two -1 arguments state no preferred stream and no related one. The result is the stream
    // index that packets are matched against below.
    int s = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(s, 0);
    const AVCodecParameters* par = fmt->streams[s]->codecpar;
    EXPECT_EQ(par->width, 640);
    EXPECT_EQ(par->height, 480);
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    ASSERT_NE(codec, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, par);
    ASSERT_EQ(avcodec_open2(ctx, codec, nullptr), 0);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    while (av_read_frame(fmt, pkt) >= 0) {
        // One packet can give no frame, one or several, so the decoder is drained after each
        // packet until it asks for more input.
        if (pkt->stream_index == s && avcodec_send_packet(ctx, pkt) == 0)
            while (avcodec_receive_frame(ctx, frame) == 0) ++frames;
        // Frees the packet's data before the next read, also for packets of other streams that
        // were not decoded.
        av_packet_unref(pkt);
    }
    // The count is a lower bound, as frames still held in the decoder at the end are not fetched.
    // 30 frames are two seconds.
    EXPECT_GE(frames, 30);  // a few seconds at 15 frames a second
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
}

TEST_F(GeneratedAssets, HelpPageIsJapaneseUtf8NamingOnlyBrakmoor) {
    auto b = assettest::ReadFile(dir_ / "help/index.html");
    std::string html(b.begin(), b.end());
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
    // A u8 literal has type char8_t, which std::string::find does not accept. The cast keeps the
    // UTF-8 bytes and changes only the type.
    EXPECT_NE(html.find(reinterpret_cast<const char*>(u8"遊び方")), std::string::npos);
    EXPECT_NE(html.find("Brakmoor"), std::string::npos);
}

// A battle-scene sprite sheet: size, and whether each pixel is opaque.
struct CvSheet {
    int w = 0, h = 0;
    std::vector<bool> opaque;
    // Counts opaque pixels in a rectangle, clipped at the right and bottom edges; x0 and y0 must
    // not be negative. An empty sheet gives 0.
    int Opaque(int x0, int y0, int cw, int ch) const {
        int n = 0;
        for (int y = y0; y < y0 + ch && y < h; ++y)
            for (int x = x0; x < x0 + cw && x < w; ++x) n += opaque[static_cast<size_t>(y) * w + x];
        return n;
    }
};

// Reads a 16-byte header, then two bytes per pixel of picture, then two bytes per pixel of mask.
// The stored height covers both parts and is halved. A 160 x 80 sheet stores height 160, has its
// mask at byte 25616 and is 51216 bytes long. A wrong tag or length gives an empty 0 x 0 sheet,
// which callers notice by its size.
CvSheet ReadCvSheet(const fs::path& p) {
    const auto b = assettest::ReadFile(p);
    CvSheet s;
    if (b.size() < 16 || std::string(b.begin(), b.begin() + 5) != "BRCV1") return s;
    s.w = b[12] | b[13] << 8;
    s.h = (b[14] | b[15] << 8) / 2;
    const size_t n = static_cast<size_t>(s.w) * s.h, mask = 16 + 2 * n;
    if (b.size() != 16 + 4 * n) return CvSheet{};
    // A mask word of zero marks an opaque pixel; any set bit makes it transparent.
    for (size_t i = 0; i < n; ++i) s.opaque.push_back((b[mask + 2 * i] | b[mask + 2 * i + 1]) == 0);
    return s;
}

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Each kind of weapon of the shipped data gets a formation that suits it and pictures of its
// own, and every sheet covers the first picture rectangle (and its second row or frames) that
// its category's formation draws.
TEST_F(GeneratedAssets, BattleSceneShowsEachKindOfWeaponInItsOwnFormationAndPictures) {
    const auto units = assettest::ReadFile(dir_ / "cv/unitdata.dat");
    const auto& weapons = data_->weapons;
    // There is one 72-byte record per weapon plus record 0 in front, so 40 weapons need 2952
    // bytes. The check also keeps the reads below inside the file.
    ASSERT_EQ(units.size(), 72 * (weapons.size() + 1));
    // Reads the i-th little-endian 32-bit value of record r. A record has 18 of them, so 17 is the
    // last; field(2, 17) starts at byte 144 + 68 = 212.
    auto field = [&](size_t r, int i) {
        const size_t o = r * 72 + 4 * i;
        return static_cast<int32_t>(units[o] | units[o + 1] << 8 | units[o + 2] << 16 | units[o + 3] << 24);
    };
    // Weapon w sits in record w + 1. An unknown name is reported as a failure and gives record 0,
    // so the caller's reads stay valid.
    auto recordOf = [&](const char8_t* name) -> size_t {
        for (size_t w = 0; w < weapons.size(); ++w)
            if (weapons[w].name == Utf8(name)) return w + 1;
        ADD_FAILURE() << "no weapon " << Utf8(name);
        return 0;
    };
    struct Case {
        const char8_t* weapon;
        int category, animation;
    };
    const Case cases[] = {
        {u8"主力戦車", 0, 19},    {u8"装甲輸送車", 0, 21},    {u8"自走砲", 3, 19},     {u8"ロケット砲", 3, 9},
        {u8"歩兵", 5, 21},        {u8"自走対空砲", 0, 21},    {u8"主力戦闘機", 10, 1}, {u8"輸送機", 14, 1},
        {u8"戦略爆撃機", 14, 11}, {u8"攻撃ヘリ", 12, 9},      {u8"巡洋艦", 30, 9},     {u8"空母", 30, 9},
        {u8"攻撃潜水艦", 32, 76}, {u8"巡航ミサイル", 31, 81},
    };
    std::vector<int> pictures;
    for (const Case& c : cases) {
        const size_t r = recordOf(c.weapon);
        SCOPED_TRACE(Utf8(c.weapon));
        // Value 1 is the category that picks the formation, value 2 the animation, and value 17
        // the number of the picture sheet.
        EXPECT_EQ(field(r, 1), c.category);
        EXPECT_EQ(field(r, 2), c.animation);
        pictures.push_back(field(r, 17));
    }
    // Kinds never share a sheet: no two of the cases (each of its own kind) show the same picture.
    std::vector<int> sorted = pictures;
    // Sorting brings equal numbers together, so one adjacent pair is enough to show a shared
    // sheet.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());

    // The first rectangle each formation draws and how many times it repeats below itself.
    struct Need {
        int w, h, repeats;
    };
    // The order of the tests matters: 31 has to be caught before the general case from 20 up, or
    // its 18 x 18 picture would be held to 360 x 160. Category 12 needs 160 x 80 twice and
    // category 14 needs 220 x 80 twice. Numbers that match no test, such as 0, take the last line.
    auto needOf = [](int category) -> Need {
        if (category == 3) return {220, 80, 1};
        if (category == 5) return {160, 80, 4};
        if (category >= 10 && category <= 15) return {category >= 14 ? 220 : 160, 80, 2};
        if (category == 31) return {18, 18, 1};
        if (category >= 20) return {360, 160, 1};
        return {160, 80, 1};
    };
    // Starts at 0 so that the extra record in front of the weapons must also name a usable sheet.
    for (size_t r = 0; r <= weapons.size(); ++r) {
        const int category = field(r, 1), picture = field(r, 17);
        const Need need = needOf(category);
        char name[32];
        // The number is padded to four digits, so picture 7 is cv/0007.dat. Category 5 has one
        // sheet per side, and the "a" one is checked here.
        std::snprintf(name, sizeof name, "cv/%04d%s.dat", picture, category == 5 ? "a" : "");
        SCOPED_TRACE(name);
        const CvSheet sheet = ReadCvSheet(dir_ / name);
        // An unreadable sheet has width 0 and stops the test here.
        ASSERT_GE(sheet.w, need.w);
        ASSERT_GE(sheet.h, need.h * need.repeats);
        // Each repeat lies one picture height further down and must be more than a tenth opaque:
        // over 1280 pixels for 160 x 80. One blank frame is therefore found even if the others are
        // drawn.
        for (int k = 0; k < need.repeats; ++k)
            EXPECT_GT(sheet.Opaque(0, k * need.h, need.w, need.h), need.w * need.h / 10) << "row " << k;
    }
    // The two sides' infantry wear different uniforms.
    const int infantry = field(recordOf(u8"歩兵"), 17);
    char a[32], b[32];
    std::snprintf(a, sizeof a, "cv/%04da.dat", infantry);
    std::snprintf(b, sizeof b, "cv/%04db.dat", infantry);
    // If both files were missing, two empty results would be equal and this would fail too.
    EXPECT_NE(assettest::ReadFile(dir_ / a), assettest::ReadFile(dir_ / b));
}

TEST_F(GeneratedAssets, SecondRunWritesTheSameBytes) {
    const fs::path other = TempDir("b");
    fs::remove_all(other);
    assetgen::Output out(other);
    std::vector<std::string> errors;
    // Uses the same loaded master data as the first run, so a difference must arise during
    // generation, for example from a clock or an unseeded random number.
    ASSERT_TRUE(assetgen::RunAll(assetgen::Context{*data_}, out, errors));
    // Compares the order of writing as well as the names.
    ASSERT_EQ(out.Written(), written_);
    for (const auto& rel : written_) {
        SCOPED_TRACE(rel);
        // Comparing inside ASSERT_TRUE keeps the file contents out of the failure message; the
        // trace names the file.
        ASSERT_TRUE(assettest::ReadFile(dir_ / rel) == assettest::ReadFile(other / rel));
    }
    fs::remove_all(other);
}

}  // namespace
