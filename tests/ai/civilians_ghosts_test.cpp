// The civilians' run, the ghost-unit report, and a game saved in the middle of the computer's
// turns that goes on as it would have without the save.
#include "ai/computer_player.h"
#include "ai/neutral_thinker.h"
#include "ai/think_codes.h"
#include "tests/ai/ai_world.h"

using namespace aitest;

namespace {
int RunCivilians(World& w) {
    BRPCNeutralThinker t(w.G(), w.stop, w.services);
    return t.Run();
}
}  // namespace

TEST(CivilianRun, WalkTowardTheCheaperPointElseStepAtRandom) {
    {
        World w;
        const int a = w.Unit(8, Civilian, 1, 1);
        const int b = w.Unit(8, Civilian, 2, 2);
        BRPCCivilianSettings& c = w.G().Civilians();
        c.refugeEnabled[1] = 1;  // only point B
        c.refugeCol[1] = 7;
        c.refugeRow[1] = 1;
        c.refugeCol[0] = 0;  // A is not enabled, although it is nearer
        c.refugeRow[0] = 1;
        EXPECT_EQ(RunCivilians(w), 0);
        EXPECT_EQ(w.Acted(), (std::vector<std::string>{"0:0", "0:1"}));  // pass 0 moved both
        EXPECT_GT(w.T(8, a).col, 1);
        EXPECT_GT(w.T(8, b).col, 2);
        EXPECT_TRUE(w.T(8, a).flags & kTroopActed);
    }
    {
        World w;
        const int a = w.Unit(8, Civilian, 3, 1);
        EXPECT_EQ(RunCivilians(w), 0);
        EXPECT_EQ(w.Acted(), (std::vector<std::string>{"0:0"}));  // pass 1: one random step
        EXPECT_EQ(HexDistance({3, 1}, {w.T(8, a).col, w.T(8, a).row}), 1);
        EXPECT_EQ(CollectGhostUnits(w.G()), "");
    }
}

TEST(CivilianRun, IgnoresHandBackButStopsOnPauseAndStop) {
    World w;
    w.Unit(8, Civilian, 3, 1);
    w.Unit(8, Civilian, 5, 1);
    w.G().GetCountry(0).player = 1;  // a human country without delegation does not matter here
    w.resumeCode = 1;
    w.G().Requests().pauseRequested = false;
    w.services.offerObserver = [&w](const BRPCThinkCommand&, int, bool) { w.G().RequestPause(); };
    EXPECT_EQ(RunCivilians(w), 1);
    w.services.offerObserver = [&w](const BRPCThinkCommand&, int, bool) { w.stop = true; };
    EXPECT_EQ(RunCivilians(w), 3);
}

TEST(GhostReport, FindsEveryKindOfMismatch) {
    World w;
    w.G().TurnState().current = 0;
    const int a = w.Unit(0, Tank, 1, 1);
    w.Unit(0, Tank, 3, 1);
    w.s.Building(5, 1, 1);
    EXPECT_EQ(CollectGhostUnits(w.G()), "");
    // Unit 0's hex forgot it; the hex of unit 1 names a free slot; a stow slot is doubled.
    w.G().SetHexTroop(1, 1, 2, 0, 0);
    w.G().SetHexTroop(3, 1, 2, 1, 7);
    BRPCBuilding& b = w.G().GetBuilding(0);
    b.stow[0] = {1, static_cast<uint16_t>(a)};
    b.stow[2] = {1, static_cast<uint16_t>(a)};
    b.stow[3] = {60, 5};  // names no list at all
    std::strncpy(w.G().GetCountry(0).name, "赤", sizeof w.G().GetCountry(0).name);
    const std::string text = CollectGhostUnits(w.G());
    EXPECT_NE(text.find("赤国 No.1 tank (1,1) 幽霊部隊!!\n"), std::string::npos) << text;
    EXPECT_NE(text.find("赤国 No.2 tank (3,1) 幽霊部隊(他の部隊がいる,0,8)!!\n"), std::string::npos);
    EXPECT_NE(text.find("(5,1)建物に 幽霊収納部隊 赤国 No.1 tank 実際の位置(1,1)\n"), std::string::npos);
    EXPECT_NE(text.find("(5,1)建物において同一部隊の収納情報あり 赤国 No.1 tank\n"), std::string::npos);
    EXPECT_NE(text.find("(5,1)建物に 幽霊収納部隊 ?国 No.6 ? 実際の位置(-1,-1)\n"), std::string::npos);
    EXPECT_NE(text.find("(3,1)座標の部隊情報に幽霊部隊あり 赤国 No.8\n"), std::string::npos);
    // Shown only in developer mode, after a run that ended normally.
    std::vector<std::string> shown;
    w.services.showReport = [&shown](const std::string& t, const char* caption) {
        shown.push_back(t + caption);
    };
    EXPECT_EQ(w.Run(), 0);
    EXPECT_TRUE(shown.empty());
    // The switch is asked at each run's end: turned on and off again between runs.
    bool developer = false;
    w.services.developerMode = [&developer] { return developer; };
    EXPECT_EQ(w.Run(), 0);
    EXPECT_TRUE(shown.empty());
    developer = true;
    EXPECT_EQ(w.Run(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], text + "幽霊部隊発生！");
    developer = false;
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(shown.size(), 1u);
}

namespace {
// Two computer countries with a few units and a think list that moves the tanks.
void Populate(World& w) {
    w.SetHome(0, 1, 1);
    w.Unit(0, Tank, 2, 0);
    w.Unit(0, AntiAir, 4, 1);
    w.Unit(0, Recon, 3, 2);
    w.Unit(1, Tank, 6, 2);
    w.Unit(1, AntiAir, 6, 0);
    w.G().GetCountry(0).targetCountry = 8;
    w.G().GetCountry(1).targetCountry = 8;
    w.G().TurnState().turn = 1;
    w.G().RandomPool().Seed();
    w.Commands({Cmd(14)});
    w.services.behaviours[14] = [](BRPCThinker& t, const BRPCThinkCommand&, int i) {
        BRPCGame& g = t.Game();
        const BRPCTroop& u = *g.GetTroop(t.Country(), i);
        if (u.col + 1 >= g.MapWidth() || t.Random(0, 1) == 0) return false;
        return StepEast(t, i);
    };
}

// One round: both countries think, then every unit may act again.
void Round(World& w) {
    for (int c = 0; c < 2; ++c) {
        w.G().TurnState().current = static_cast<uint16_t>(c);
        ASSERT_EQ(w.Run(c), 0);
        w.G().ConsumeEndOfTurnFuel(c);
    }
    ++w.G().TurnState().turn;
}
}  // namespace

TEST(ThinkSave, MissionsPersistAndTheNextTurnPlaysTheSameAfterLoading) {
    World a;
    Populate(a);
    Round(a);
    // Saved after country 0's next turn, in the middle of the round.
    a.G().TurnState().current = 0;
    ASSERT_EQ(a.Run(0), 0);
    std::vector<uint8_t> saved;
    a.G().WriteSave(saved);

    World b;
    Populate(b);
    ASSERT_TRUE(b.G().ReadSave(saved.data(), saved.size()));
    // What the computer planned is in the loaded records.
    EXPECT_EQ(b.G().GetCountry(0).targetCountry, 1);
    EXPECT_EQ(std::memcmp(b.G().GetCountry(0).thinkBlock, a.G().GetCountry(0).thinkBlock, 16), 0);
    EXPECT_NE(GetCountryAi(b.G().GetCountry(0), BRPCCountryAiField::GuardAntiAir), 0);
    for (World* w : {&a, &b}) {
        w->G().TurnState().current = 1;
        ASSERT_EQ(w->Run(1), 0);
        w->G().ConsumeEndOfTurnFuel(1);
        ++w->G().TurnState().turn;
        Round(*w);
    }
    std::vector<uint8_t> imageA, imageB;
    a.G().WriteSave(imageA);
    b.G().WriteSave(imageB);
    EXPECT_EQ(imageA, imageB);
}
