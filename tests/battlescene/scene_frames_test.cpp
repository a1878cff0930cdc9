// Frames of a battle drawn from the program's own cv/ files: every pixel the scene does not
// cover shows the side's background on both widths, nothing from an earlier frame survives, and
// each side's icon carries that side's colour.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "battlescene/scene.h"
#include "framework/application.h"
#include "framework/window.h"
#include "w32/ui/msgbox_policy.h"
#include "w32/w32.h"
#include "w32/wm/test.h"

namespace {

using namespace w32;

std::string ProgramDir() { return std::string(BRK_PROGRAM_DIR) + "/"; }

class SceneFrames : public ::testing::Test {
protected:
    void SetUp() override {
        test::Init();
        SetMessageBoxPolicy([](HWND, const char*, const char*, UINT) { return IDOK; });
        owner = std::make_unique<kwCFrameWindow>("BrkSceneFramesOwner");
        ASSERT_TRUE(owner->Create());
        // The drawing thread and the test share one still clock: frames change only when the
        // test calls DrawPass with a later time.
        BRCVScene::State().clock = [] { return 1000u; };
        ASSERT_TRUE(
            BRCVScene::Init(kwCApplication::Instance().GetInstance(), owner->GetHandle(), ProgramDir()));
    }
    void TearDown() override {
        BRCVScene::Shutdown();
        BRCVScene::State().clock = nullptr;
        test::OnIdle(nullptr);
        SetMessageBoxPolicy(nullptr);
        if (owner && owner->GetHandle()) DestroyWindow(owner->GetHandle());
        owner.release();
        test::Shutdown();
    }
    // The first weapon whose scene record has this category.
    static int WeaponOfCategory(int category) {
        const auto& units = BRCVScene::State().units;
        for (size_t r = 1; r < units.size(); ++r)
            if (units[r].category == category) return static_cast<int>(r) - 1;
        return -1;
    }
    // A ground unit (moving formation) of country 0 attacks an aircraft of country 1.
    static BRCVFightRecord GroundAttacksAir() {
        BRCVFightRecord r;
        r.side[0] = BRCVFightEntry{};
        r.side[0].weapon = WeaponOfCategory(0);
        r.side[0].arm = 0;
        r.side[0].terrain = 3;
        r.side[0].machinesBefore = 5;
        r.side[0].machinesAfter = 5;
        r.side[0].hits = 0;
        r.side[0].weaponType = 1;
        r.side[0].name = "第一小隊";
        r.side[1] = r.side[0];
        r.side[1].weapon = WeaponOfCategory(10);
        r.side[1].country = 1;
        r.side[1].weaponType = 30;
        return r;
    }
    static void Dump(int surface, const char* name) {
        if (const char* dir = std::getenv("BRK_SCENE_FRAMES")) {
            const BRCVSurface& v = BRCVScene::State().surfaces[surface].view;
            Image img;
            img.width = v.width;
            img.height = kCvSurfaceHeight;
            for (int y = 0; y < kCvSurfaceHeight; ++y)
                for (int x = 0; x < v.width; ++x) {
                    const uint32_t p = v.At(x, y);
                    img.pixels.push_back((p >> 10 & 31) << 19 | (p >> 5 & 31) << 11 | (p & 31) << 3);
                }
            test::SaveBmp(img, std::string(dir) + "/" + name);
        }
    }
    std::unique_ptr<kwCFrameWindow> owner;
};

// Rows of the labels: the weapon name near the top, the unit name and the icon near the bottom.
bool LabelRow(int y) { return (y >= 20 && y < 48) || (y >= 250 && y < 280); }

// Removes a side's machines so that a frame of it shows only its background and labels.
void EmptySide(BRCVSideState& st) {
    for (int i = 0; i < kCvMachines; ++i) st.hitPoints[i] = st.present[i] = 0;
}

TEST_F(SceneFrames, TheWideSidesBackgroundFillsItsWindowOnTheFirstTerrain) {
    BRCVSceneState& s = BRCVScene::State();
    BRCVFightRecord r = GroundAttacksAir();
    r.side[0].terrain = 0;  // the first terrain of the land table
    ASSERT_TRUE(BRCVScene::StartFight(r, false));
    std::lock_guard<std::recursive_mutex> g(s.lock);
    ASSERT_TRUE(s.wide[0]);
    ASSERT_FALSE(s.wide[1]);
    ASSERT_EQ(s.sides[0].background, 0);
    ASSERT_GE(s.sides[0].backgroundSlot, 0);
    EmptySide(s.sides[0]);
    const int f = 10;
    BRCVScene::DrawPass(1000);
    BRCVScene::DrawPass(1000 + f * 1000 / 30 + 1);
    ASSERT_EQ(s.lastDrawn, f);
    Dump(2, "wide.bmp");
    const BRCVPicture& bg = s.backgrounds[s.sides[0].backgroundSlot].picture;
    ASSERT_GE(bg.width, kCvWideWidth);
    const BRCVSurface& t = s.surfaces[2].view;
    ASSERT_EQ(t.width, kCvWideWidth);
    // The attacker's picture moves left 5 columns a frame on the wide side.
    const int e = f * 5 % 960;
    int wrong = 0;
    for (int y = 0; y < kCvSurfaceHeight; ++y)
        for (int x = 0; x < t.width && !LabelRow(y); ++x)
            wrong += t.At(x, y) != bg.pixels[static_cast<size_t>(y) * bg.width + (x + e) % 960];
    EXPECT_EQ(wrong, 0);
}

TEST_F(SceneFrames, NothingOfThePreviousFrameStaysWhereNothingIsDrawnNow) {
    BRCVSceneState& s = BRCVScene::State();
    // A background number no file exists for leaves the window black, on both widths.
    BRCVFightRecord r = GroundAttacksAir();
    r.side[0].terrain = 200;
    ASSERT_TRUE(BRCVScene::StartFight(r, false));
    std::lock_guard<std::recursive_mutex> g(s.lock);
    ASSERT_LT(s.sides[0].backgroundSlot, 0);
    // The defender loses its background too: its window is 500 wide.
    s.sides[1].backgroundSlot = -1;
    BRCVScene::DrawPass(1000);
    BRCVScene::DrawPass(1000 + 5 * 1000 / 30 + 1);
    // Every machine is drawn in this frame; in the next one none is.
    EmptySide(s.sides[0]);
    EmptySide(s.sides[1]);
    s.sides[0].animation = s.sides[1].animation = 0;
    BRCVScene::DrawPass(1000 + 6 * 1000 / 30 + 1);
    ASSERT_EQ(s.lastDrawn, 6);
    Dump(2, "black_wide.bmp");
    Dump(1, "black_side.bmp");
    for (int surface : {2, 1}) {
        const BRCVSurface& t = s.surfaces[surface].view;
        int left = 0;
        for (int y = 0; y < kCvSurfaceHeight; ++y)
            for (int x = 0; x < t.width && !LabelRow(y); ++x) left += t.At(x, y) != 0;
        EXPECT_EQ(left, 0) << "surface " << surface;
    }
}

TEST_F(SceneFrames, EachSidesIconHasTheColourTheMapGivesItsCountry) {
    BRCVSceneState& s = BRCVScene::State();
    // The map's icon sheet: row 0 neutral, row k + 1 country k, each cell framed, filled inside.
    BRCVPicture map;
    ASSERT_TRUE(LoadPicture(ProgramDir() + "bmp/category.bmp", map));
    auto mapColour = [&](int country) {
        return map.pixels[static_cast<size_t>(16 * (country + 1) + 1) * map.width + 1];
    };
    ASSERT_NE(mapColour(0), mapColour(1));
    for (bool wideAttacker : {true, false}) {
        BRCVFightRecord r = GroundAttacksAir();
        r.side[0].country = 1;
        r.side[1].country = 0;
        if (!wideAttacker) std::swap(r.side[0].weapon, r.side[1].weapon);
        ASSERT_TRUE(BRCVScene::StartFight(r, false));
        std::lock_guard<std::recursive_mutex> g(s.lock);
        ASSERT_EQ(s.wide[0], wideAttacker);
        BRCVScene::DrawPass(1000);
        BRCVScene::DrawPass(1000 + 40);
        for (int side = 0; side < 2; ++side) {
            const BRCVSurface& t = s.surfaces[s.wide[side] ? 2 : side].view;
            const int ix = (s.wide[side] ? 340 : 150) - 20;
            // (3, 3) of the cell is inside its frame and off its pattern.
            EXPECT_EQ(t.At(ix + 3, 26 + 3), mapColour(r.side[side].country))
                << "side " << side << (wideAttacker ? ", attacker wide" : ", defender wide");
        }
        BRCVScene::Reset();
    }
}

}  // namespace
