// The shipped duel map drawn from the generated sheets of the program folder, at both zooms,
// against the picture it gave when it was checked by eye. The picture is written to
// $BRK_MAP_SHOTS (default: the temporary folder) as duel32.bmp and duel16.bmp to look at.
#include <cstdlib>
#include <filesystem>

#include "tests/mainwindow/map_fixture.h"

namespace maptest {
namespace {

uint64_t Fnv(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels)
        for (int i = 0; i < 3; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h;
}

void WriteBmp(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    drawtest::Bmp b;
    b.width = w, b.height = h;
    b.offBits = 54;  // right after the headers, for other readers too
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t v = pixels[size_t(y) * w + x];
            b.pixels.insert(b.pixels.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        }
        while (b.pixels.size() % 4) b.pixels.push_back(0);
    }
    const drawtest::Bytes bytes = b.Build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class MapGolden : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        BRPCGameSetup setup;
        setup.programFolder = BRK_PROGRAM_DIR;
        setup.useEnvironment = false;
        setup.createSaveFolders = false;
        game = std::make_unique<BRPCGame>(setup);
        ASSERT_TRUE(game->LoadScenarioFile(std::string(BRK_PROGRAM_DIR) + "/map/duel.hxm"));
        if (!game->DirtyHexes()) game->CreateDirtyHexGrid();
        // Labels and numbers come from fonts, which change between systems: left out here.
        game->Settings().mapOnLabel = game->Settings().mapOnWinLabel = false;
        game->Settings().mapOnTroopNum = false;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MapGoldenParent";
        RegisterClassA(&wc);
        parentHwnd = CreateWindowExA(0, "MapGoldenParent", "p", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700,
                                     nullptr, nullptr, nullptr, nullptr);
        parent = std::make_unique<kwCAttachedWindow>(parentHwnd);
    }
    void TearDown() override {
        parent.reset();
        DestroyWindow(parentHwnd);
        test::Shutdown();
    }
    // The whole map drawn at a zoom; the view's pixels.
    std::vector<uint32_t> Draw(bool small, int& w, int& h) {
        game->smallMap = small;
        BRPCMapWindowSetup s;
        s.owner = parent.get();
        s.game = game.get();
        s.x = 0, s.y = 0, s.width = 820, s.height = 620;
        s.screenWidth = 1024, s.screenHeight = 768;
        auto* map = new BRPCMapWindow(s);
        game->savedViewCol = game->savedViewRow = 0;
        game->DirtyHexes()->MarkAll();
        map->StartDisplay();
        w = map->ViewRect().right;
        h = map->ViewRect().bottom;
        std::vector<uint32_t> v;
        auto back = map->GetDisplay()->GetScreen()->backBuffer->Pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) v.push_back(back->Row32(y)[x] & 0xFFFFFF);
        DestroyWindow(map->GetHandle());
        return v;
    }
    std::unique_ptr<BRPCGame> game;
    HWND parentHwnd = nullptr;
    std::unique_ptr<kwCAttachedWindow> parent;
};

TEST_F(MapGolden, TheDuelMapAtBothZooms) {
    const char* env = std::getenv("BRK_MAP_SHOTS");
    const std::string folder = env ? env : std::filesystem::temp_directory_path().string();
    struct Zoom {
        bool small;
        const char* file;
        uint64_t golden;
    } zooms[] = {{false, "duel32.bmp", 735428566815556556ull},
                 {true, "duel16.bmp", 8173813804951836052ull}};
    for (const Zoom& z : zooms) {
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = Draw(z.small, w, h);
        const std::string path = folder + "/" + z.file;
        WriteBmp(path, w, h, pixels);
        EXPECT_EQ(Fnv(pixels), z.golden) << "the picture differs from the golden one; see " << path;
    }
}

}  // namespace
}  // namespace maptest
