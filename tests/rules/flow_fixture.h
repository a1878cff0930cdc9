#pragma once
// A game on a small world run on a real game-flow thread, with the test thread standing in for
// the window thread: it answers every request from a script. Every wait is bounded, so a test
// that goes wrong fails instead of hanging.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/campaign.h"
#include "game/game.h"
#include "rules/flow_computer.h"
#include "tests/support/scenario_fixture.h"

namespace flowtest {

using namespace std::chrono_literals;
constexpr auto kLimit = 5s;

// Records every post; the window "exists" unless told otherwise.
class FakeWindow : public BRPCFlowWindow {
public:
    bool PostToMain(uint32_t msg, uintptr_t w, intptr_t l) override { return Record("main", msg, w, l); }
    bool PostToMap(uint32_t msg, uintptr_t w, intptr_t l) override { return Record("map", msg, w, l); }
    bool PostQuestion(const char*, const char*) override { return Record("question", 0, 0, 0); }
    bool IsMainWindowShown() override { return shown; }
    std::vector<std::string> Posts() {
        std::lock_guard<std::mutex> lock(m_);
        return posts_;
    }
    std::atomic<bool> shown{true};
    std::atomic<bool> exists{true};

private:
    bool Record(const char* to, uint32_t msg, uintptr_t w, intptr_t l) {
        if (!exists) return false;
        std::lock_guard<std::mutex> lock(m_);
        posts_.push_back(std::string(to) + " " + std::to_string(msg) + " " + std::to_string(w) + " " +
                         std::to_string(l));
        return true;
    }
    std::mutex m_;
    std::vector<std::string> posts_;
};

// A computer player whose action step runs a scripted function on the flow thread.
class ScriptedComputer : public BRPCComputerPlayer {
public:
    int RunThinker(BRPCGame& g, int, const std::atomic<bool>& cancel) override {
        const int code = RunComputerStep([&] {
            if (cancel) throw BRPCThinkProcActionExp{3};
            if (step) step(g);
        });
        lastCode = code;
        return code;
    }
    std::function<void(BRPCGame&)> step;
    std::atomic<int> lastCode{-1};
};

// Country 0 human, country 1 computer, one civilian; a 4 x 3 map; the given turn limit.
class FlowWorld {
public:
    explicit FlowWorld(int turnLimit, int timeLimitByte = 1) {
        const int land = s.AddLand(fixture::Land("plain", 0));
        weapon = s.AddWeapon(fixture::Weapon("tank", 2, 1, 4, 10));
        s.Commit();
        s.Map({"....", "....", "...."}, {{'.', land}});
        s.Country(0, 1);
        s.Country(1, 2);
        s.Troop(0, 0, weapon, 0, 0);
        s.Troop(1, 0, weapon, 3, 2);
        s.Troop(8, 0, weapon, 2, 1);
        BRPCGame& g = s.G();
        g.TurnState().turn = 0;
        g.RulesInForce().SetRule(33, 1);
        uint8_t* h = g.GetMapHeader();
        h[566] = static_cast<uint8_t>(turnLimit);
        h[567] = 0;
        h[529] = static_cast<uint8_t>(timeLimitByte);
        g.Settings().autoSave = true;
        g.Settings().playChime = false;
        g.SetFlowWindow(&window);
        g.SetComputerPlayer(&computer);
        g.SetAutosaveWriter([this](const std::string& path) {
            Log("save " + path.substr(path.find_last_of('\\') + 1));
            return true;
        });
        g.flowPhaseObserver = [this](int c, int p) { Log(std::to_string(c) + ":" + std::to_string(p)); };
    }
    ~FlowWorld() { BoundedStop(); }

    BRPCGame& G() { return s.G(); }

    void Log(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_);
        log_.push_back(line);
    }
    std::vector<std::string> TakeLog() {
        std::lock_guard<std::mutex> lock(m_);
        return log_;
    }

    // The window thread's answers: slots not in `unanswered` get `answer(slot)`.
    std::function<int(BRPCRequestSlot)> answer = [](BRPCRequestSlot slot) {
        return slot == BRPCRequestSlot::Pause ? 0 : 1;
    };
    std::set<BRPCRequestSlot> unanswered;
    // Slots left unanswered while this says so (checked on every round).
    std::function<bool(BRPCRequestSlot)> hold = [](BRPCRequestSlot) { return false; };

    // Serves requests until pred holds; false after the limit.
    bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kLimit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            for (int i = 0; i < static_cast<int>(BRPCRequestSlot::Count); ++i) {
                const auto slot = static_cast<BRPCRequestSlot>(i);
                if (unanswered.count(slot) || hold(slot) || !G().Requests().IsWaiting(slot)) continue;
                G().Requests().Release(slot, answer(slot));
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool PumpUntilFinished() {
        return PumpUntil([this] { return G().IsFlowFinished(); });
    }
    bool PumpUntilWaiting(BRPCRequestSlot slot) {
        return PumpUntil([this, slot] { return G().Requests().IsWaiting(slot); });
    }

    // StopGamePlay with a bound: a stop that does not return ends the test program with a
    // failure rather than hanging it.
    void BoundedStop() {
        auto done = std::async(std::launch::async, [this] { G().StopGamePlay(); });
        if (done.wait_for(kLimit) != std::future_status::ready) {
            std::fprintf(stderr, "StopGamePlay did not return\n");
            std::_Exit(1);
        }
    }

    fixture::Scenario s;
    FakeWindow window;
    ScriptedComputer computer;
    int weapon = 0;
    std::atomic<bool> inStep{false};  // the computer step has begun

private:
    std::mutex m_;
    std::vector<std::string> log_;
};

// ---- Campaign restarts -------------------------------------------------------------------

// The shipped master data as the program reads it: the Shift-JIS files of the built program
// folder. False when an essential file is missing.
inline bool LoadProgramMasterData(BRPCMasterData& m) {
    m.SetDataFolder(std::string(BRK_PROGRAM_DIR) + "/");
    return m.LoadMasterData();
}

// A file of the program folder's map folder (the sample maps and the two-stage campaign).
inline std::string ProgramMapPath(const char* name) { return std::string(BRK_PROGRAM_DIR) + "/map/" + name; }

// A campaign played on a real game-flow thread: FlowWorld's window, computer player and pump,
// with the test thread answering the next-stage request as the main window does. The stage
// request is never answered by the plain pump.
class CampaignFlowWorld : public FlowWorld {
public:
    CampaignFlowWorld() : FlowWorld(1) {
        hold = [this](BRPCRequestSlot slot) {
            return slot == BRPCRequestSlot::CampaignStage || alsoHold(slot);
        };
    }

    // The program folder's master data and campaign at its first stage; stage 1 then ends
    // after turnLimit turns with the player's side winning.
    bool LoadCampaign(int turnLimit = 1) {
        if (!LoadProgramMasterData(G()) || !G().LoadCampaign(ProgramMapPath("campaign.hxc"))) return false;
        uint8_t* h = G().GetMapHeader();
        h[566] = static_cast<uint8_t>(turnLimit);
        h[567] = 0;
        h[529] = 1;
        return true;
    }

    // Answers the stage request once it is pending (as the main window's handler does).
    void ServeStage() {
        if (!serveStage || !G().IsCampaignStageAsked()) return;
        // NotAsked: the request is not installed yet, or a stop came first or during the change.
        const BRPCGame::StageAnswer a = G().AnswerCampaignStage(briefing);
        if (a == BRPCGame::StageAnswer::NotAsked) return;
        answers.push_back(a);
        if (afterAnswer) afterAnswer();
    }
    bool PumpCampaignUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = kLimit) {
        return PumpUntil(
            [&] {
                ServeStage();
                return pred();
            },
            limit);
    }

    bool serveStage = true;
    std::function<void()> briefing;     // the briefing dialog, run inside the stage answer
    std::function<void()> afterAnswer;  // runs on the test thread right after an answer
    std::vector<BRPCGame::StageAnswer> answers;
    std::function<bool(BRPCRequestSlot)> alsoHold = [](BRPCRequestSlot) { return false; };
};

}  // namespace flowtest
