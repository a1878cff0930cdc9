// The map animations on the platform clock: frames, pauses, sounds, centring, absent duel sides,
// the area blast at a map corner, the hidden unit of the destruction effect and the blink.
#include "tests/mainwindow/map_fixture.h"
#include "w32/sys/clock.h"

namespace maptest {
namespace {

class MapAnimTest : public MapTest {
protected:
    // Records a probe at every present during the animation.
    void Record(std::vector<Cell>& seen, std::function<Cell()> probe) {
        host.onPresent = [&seen, probe] { seen.push_back(probe()); };
    }
};

TEST_F(MapAnimTest, ExplosionCentresPlaysItsSoundAndRestoresTheHex) {
    Open();
    Start(0, 0);
    ASSERT_FALSE(map->IsHexInView(12, 10));
    std::vector<Cell> frames;
    Record(frames, [&] { return AtHex(12, 10, 18, 18); });  // an opaque block of the frames
    const uint64_t t0 = w32::clk::Now();
    map->AnimateExplosion(12, 10, true, false);
    EXPECT_EQ(w32::clk::Now() - t0, 800u);
    EXPECT_TRUE(map->IsHexInView(12, 10));
    EXPECT_EQ(host.sounds, std::vector<int>{12});
    // Centring presents once, then the 8 frames, then the restored hex.
    ASSERT_EQ(frames.size(), 10u);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(frames[1 + k], (Cell{S::Bomb, 2 * k + 1, 1})) << k;
    EXPECT_EQ(frames.back(), (Cell{S::LandBase + 1, 12 + 10 * 14, 0}));
    EXPECT_TRUE(map->IsPresentingAllowed());

    // The second variant at 16 pixels, without sound when sound effects are off.
    host.onPresent = nullptr;  // the probe reads the window about to go
    DestroyWindow(map->GetHandle());
    G().Settings().playSe = false;
    host.sounds.clear();
    Open(true);
    Start(0, 0);
    frames.clear();
    Record(frames, [&] { return AtHex(2, 2, 6, 6); });
    map->AnimateExplosion(2, 2, true, true);
    EXPECT_TRUE(host.sounds.empty());
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[0], (Cell{S::Bomb, 8, 4}));
    EXPECT_EQ(frames[7], (Cell{S::Bomb, 15, 4}));
}

// The game-flow thread's explosion request, as the game packs it, reaches the map window's
// handler: a destroyed building's second explosion is the second strip and plays no sound.
TEST_F(MapAnimTest, TheGamesExplosionRequestKeepsItsVariantAndSound) {
    struct ToMap : BRPCFlowWindow {
        HWND map = nullptr;
        bool PostToMap(uint32_t m, uintptr_t w, intptr_t l) override {
            SendMessageA(map, m, w, l);
            return true;
        }
    } forward;
    Open();
    Start(0, 0);
    forward.map = map->GetHandle();
    G().SetFlowWindow(&forward);
    G().Requests().Begin();
    std::vector<Cell> frames;
    Record(frames, [&] { return AtHex(2, 2, 18, 18); });
    EXPECT_TRUE(G().NotifyExplosion(2, 2, 1, 0));
    EXPECT_TRUE(host.sounds.empty());
    ASSERT_GE(frames.size(), 8u);
    EXPECT_EQ(frames[0], (Cell{S::Bomb, 1, 3}));
    host.onPresent = nullptr;
    frames.clear();
    EXPECT_TRUE(G().NotifyExplosion(2, 2, 0, 1));
    EXPECT_EQ(host.sounds, std::vector<int>{12});
    G().Requests().ReleaseAllForStop();
    G().SetFlowWindow(nullptr);
}

TEST_F(MapAnimTest, TheDestroyedUnitIsGoneFromTheThirdFrame) {
    world->Troop(2, 4, Tank, 3, 3);
    Open();
    Start(0, 0);
    std::vector<Cell> frames;
    Record(frames, [&] { return AtHex(3, 3, 10, 12); });  // beside the bomb frame's opaque blocks
    map->AnimateHexEffect(3, 3, 2, 4);
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[0].slot, S::Unit32);
    EXPECT_EQ(frames[1].slot, S::Unit32);
    for (size_t k = 2; k < frames.size(); ++k) EXPECT_EQ(frames[k].slot, S::LandBase + 1) << k;
    EXPECT_EQ(host.sounds, std::vector<int>{13});
    EXPECT_TRUE(G().MarkAt(3, 3) & 256) << "the battle code clears the mark";
}

TEST_F(MapAnimTest, ADuelWithOneSideAbsentAnimatesTheOtherHexOnly) {
    Open();
    Start(0, 0);
    std::vector<Cell> frames;
    Record(frames, [&] { return AtHex(4, 4, 18, 18); });
    map->AnimateDuelEffect(255, 0, 4, 4);
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[3], (Cell{S::Bomb, 7, 1}));
    EXPECT_TRUE(host.sounds.empty());
    frames.clear();
    Record(frames, [&] { return AtHex(4, 4, 18, 18); });
    map->AnimateDuelEffect(2, 2, 255, 0);
    for (const Cell& c : frames) EXPECT_EQ(c.slot, S::LandBase + 1);
}

TEST_F(MapAnimTest, TheAreaBlastAtACornerDrawsOnlyNeighboursOnTheMap) {
    Open();
    Start(0, 0);
    std::vector<Cell> east, above;
    host.onPresent = [&] {
        east.push_back(AtHex(1, 0, 16, 16));
        above.push_back(At(32, 2));  // a visible part of the off-map hex above the corner
    };
    map->AnimateAreaBlast(0, 0);
    ASSERT_EQ(east.size(), 9u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(east[k], (Cell{S::MegaBomb32, k, 0})) << k;
        EXPECT_EQ(above[k], (Cell{S::Effect + 1, 8, 2})) << k;
    }
    EXPECT_EQ(east.back(), (Cell{S::LandBase + 1, 1, 0}));
    EXPECT_EQ(host.sounds, std::vector<int>{14});
}

TEST_F(MapAnimTest, BlinkHighlightsTwiceAndEndsCleared) {
    Open();
    Start(0, 0);
    std::vector<Cell> steps;
    Record(steps, [&] { return AtHex(2, 2, 16, 16); });
    const uint64_t t0 = w32::clk::Now();
    SendMessageA(map->GetHandle(), BRPCMsg::MapBlinkHex, PackHexParam(2, 2), 0);
    EXPECT_EQ(w32::clk::Now() - t0, 300u);
    const Cell lit{S::Effect + 1, 4, 0}, plain{S::LandBase + 1, 2 + 2 * 14, 0};
    EXPECT_EQ(steps, (std::vector<Cell>{lit, plain, lit, plain}));
    EXPECT_FALSE(G().MarkAt(2, 2) & 64);
}

}  // namespace
}  // namespace maptest
