#pragma once
// One headless game with every country played by the computer: loads a map (or a saved game),
// seeds the random pool, runs the game-flow thread to the end of the game, and reports what
// happened. Shared by the autoplay tool, the whole-game tests and the country-turn benchmark.

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_player.h"
#include "game/game.h"
#include "game/ruleclass.h"
#include "rules/flow_thread.h"
#include "rules/victory.h"

namespace autoplay {

struct Options {
    std::string programFolder;                        // master data; ends with a separator
    std::string mapPath;                              // the map file (ignored when a saved game is given)
    const std::vector<uint8_t>* savedGame = nullptr;  // play on from these save bytes
    uint32_t seed = 1;
    int turnLimit = 0;     // 0: the map's own turn limit
    int snapshotTurn = 0;  // keep a save image of the state as this turn starts (0: none)
    std::chrono::seconds wallLimit{600};
};

struct Result {
    bool loaded = false;
    bool finished = false;  // the game-flow thread ran to the game's end
    int turns = 0;
    int winner = -1;  // the first country with a winning result word, -1 none
    std::array<int, kCountryCount> results{-1, -1, -1, -1, -1, -1, -1, -1};  // result words, -1 not in play
    uint8_t gameOver = 0;
    int countryTurns = 0;
    double msPerCountryTurn = 0;
    double maxMsPerCountryTurn = 0;
    // The computer's own share: its action phase and production planning, per country-turn.
    double computerMsPerCountryTurn = 0;
    double maxComputerMsPerCountryTurn = 0;
    double unitsPerCountryTurn = 0;  // the country's units at the start of its action phase
    uint64_t digest = 0;             // of the final saved game
    std::vector<uint8_t> finalSave;
    std::vector<std::string> ghostReports;
    std::vector<std::string> limitFaults;  // funds below zero or units over the limit after production
    std::vector<uint8_t> snapshot;
    int unitsBought = 0;
};

inline uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

inline uint64_t Digest(BRPCGame& g) {
    std::vector<uint8_t> bytes;
    g.WriteSave(bytes);
    return Fnv1a(bytes);
}

// Times the computer's action phase and production planning of each country-turn.
class TimingPlayer : public BRPCThinkComputerPlayer {
public:
    using Clock = std::chrono::steady_clock;
    int RunThinker(BRPCGame& g, int country, const std::atomic<bool>& cancel) override {
        Flush();
        pending = true;
        units += g.CountTroops(country);
        const auto t0 = Clock::now();
        const int code = BRPCThinkComputerPlayer::RunThinker(g, country, cancel);
        current = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return code;
    }
    void RunProductionPlanner(BRPCGame& g, int country) override {
        const auto t0 = Clock::now();
        BRPCThinkComputerPlayer::RunProductionPlanner(g, country);
        current += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        Flush();
    }
    // Closes the country-turn being timed.
    void Flush() {
        if (!pending) return;
        total += current;
        longest = std::max(longest, current);
        current = 0;
        pending = false;
        ++turns;
    }
    bool pending = false;
    double current = 0, total = 0, longest = 0;
    long long units = 0;
    int turns = 0;
};

inline bool IsWinningStatus(int s) {
    return s == kStatusWonNoEnemy || s == kStatusWonObjectives || s == kStatusWonTurnLimit;
}

// A map that names a standard rule class is played with that class's rules, as the new-game
// flow starts it by default; a map's own option digits stay in force otherwise.
inline void ApplyMapRuleClass(BRPCGame& g) {
    const int ruleClass = g.RulesInForce().classNumber;
    if (ruleClass >= kRuleClassCount) return;
    g.RulesInForce() = g.GetRuleClass(ruleClass).rules;
    g.RulesInForce().classNumber = static_cast<uint8_t>(ruleClass);
    // The hex index and the grids depend on the rules (rule 17 gives each layer its own slot):
    // both are built anew.
    g.RebuildHexIndex(0);
    g.CreateSpatialGrids();
}

inline Result Play(const Options& o) {
    Result out;
    BRPCGameSetup setup;
    setup.programFolder = o.programFolder;
    setup.useEnvironment = false;
    setup.createSaveFolders = false;
    BRPCGame g(setup);
    if (o.savedGame) {
        out.loaded = g.ReadSave(o.savedGame->data(), o.savedGame->size());
    } else {
        out.loaded = g.LoadScenarioFile(o.mapPath);
        if (out.loaded) {
            // A seeded generator in place of the library's, then a fresh pool from it.
            auto gen = std::make_shared<std::mt19937>(o.seed);
            g.RandomPool().SetLibraryRandom([gen] { return static_cast<int>((*gen)() & 0x7FFF); });
            g.RandomPool().Seed();
            ApplyMapRuleClass(g);
            for (int c = 0; c < kCountryCount; ++c)
                if (g.GetCountry(c).player != 0) g.GetCountry(c).player = 2;
            if (o.turnLimit > 0) {
                uint8_t* h = g.GetMapHeader();
                h[566] = static_cast<uint8_t>(o.turnLimit & 0xFF);
                h[567] = static_cast<uint8_t>(o.turnLimit >> 8);
            }
        }
    }
    if (!out.loaded) return out;
    g.Settings().autoSave = false;
    g.Settings().playChime = false;
    g.SetAutosaveWriter([](const std::string&) { return true; });

    std::mutex m;
    TimingPlayer player;
    player.Services().sleep = [](int) {};
    player.Services().developerMode = [] { return true; };
    player.Services().showReport = [&](const std::string& text, const char*) {
        std::lock_guard<std::mutex> lock(m);
        out.ghostReports.push_back("turn " + std::to_string(g.TurnState().turn) + ": " + text);
    };
    g.SetComputerPlayer(&player);

    // The observer runs on the game-flow thread before each phase.
    using Clock = std::chrono::steady_clock;
    int timedSide = -1;
    Clock::time_point sideStart{};
    double totalMs = 0;
    int beforeProduction = 0;
    bool snapshotTaken = false;
    g.flowPhaseObserver = [&](int side, int phase) {
        const auto now = Clock::now();
        if (side != timedSide) {
            if (timedSide >= 0 && timedSide < kCountryCount) {
                const double ms = std::chrono::duration<double, std::milli>(now - sideStart).count();
                totalMs += ms;
                out.maxMsPerCountryTurn = std::max(out.maxMsPerCountryTurn, ms);
                ++out.countryTurns;
            }
            timedSide = side;
            sideStart = now;
        }
        if (side < 0 || side >= kCountryCount) return;
        const BRPCCountry& c = g.GetCountry(side);
        if (phase == kPhaseProduction) {
            beforeProduction = g.CountTroops(side);
        } else if (phase == kPhaseEnd) {
            const int now = g.CountTroops(side);
            out.unitsBought += std::max(0, now - beforeProduction);
            if (c.funds < 0 || (now > beforeProduction && now > g.GetTroopLimit(side)))
                out.limitFaults.push_back("turn " + std::to_string(g.TurnState().turn) + " country " +
                                          std::to_string(side) + ": funds " + std::to_string(c.funds) +
                                          ", units " + std::to_string(now) + "/" +
                                          std::to_string(g.GetTroopLimit(side)));
        } else if (phase == kPhaseStart && o.snapshotTurn > 0 && !snapshotTaken &&
                   g.TurnState().turn == o.snapshotTurn) {
            snapshotTaken = true;
            g.WriteSave(out.snapshot);
        }
    };
    g.StartGamePlay();
    const auto end = Clock::now() + o.wallLimit;
    while (!g.IsFlowFinished() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    out.finished = g.IsFlowFinished();
    g.StopGamePlay();
    g.flowPhaseObserver = nullptr;
    out.turns = g.TurnState().turn;
    out.gameOver = g.TurnState().gameOver;
    for (int c = 0; c < kCountryCount; ++c) {
        if (g.GetCountry(c).player == 0) continue;
        out.results[c] = g.GetCountry(c).result;
        if (out.winner < 0 && IsWinningStatus(out.results[c])) out.winner = c;
    }
    out.msPerCountryTurn = out.countryTurns ? totalMs / out.countryTurns : 0;
    player.Flush();
    if (player.turns > 0) {
        out.computerMsPerCountryTurn = player.total / player.turns;
        out.maxComputerMsPerCountryTurn = player.longest;
        out.unitsPerCountryTurn = static_cast<double>(player.units) / player.turns;
    }
    g.WriteSave(out.finalSave);
    out.digest = Fnv1a(out.finalSave);
    return out;
}

}  // namespace autoplay
