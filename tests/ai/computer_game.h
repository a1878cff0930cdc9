#pragma once
// Whole games the computer plays on the shipped maps: every side handed to it, no autosave, its
// reports kept, a fixed draw sequence, and a bounded wait for the game-flow thread to finish.

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_player.h"
#include "game/game.h"

namespace aitest {

// Every side a player commands is handed to the computer.
inline void AllSidesToComputer(BRPCGame& g) {
    for (int c = 0; c < kCountryCount; ++c)
        if (g.GetCountry(c).player != 0) g.GetCountry(c).player = 2;
}

// No autosave and no chime; an autosave would be written nowhere.
inline void Unattended(BRPCGame& g) {
    g.Settings().autoSave = false;
    g.Settings().playChime = false;
    g.SetAutosaveWriter([](const std::string&) { return true; });
}

// No pauses, developer mode on, and every report the player shows kept in reports (under m).
inline void KeepReports(BRPCThinkComputerPlayer& player, std::mutex& m, std::vector<std::string>& reports) {
    player.Services().sleep = [](int) {};
    player.Services().developerMode = [] { return true; };
    player.Services().showReport = [&m, &reports](const std::string& text, const char*) {
        std::lock_guard<std::mutex> lock(m);
        reports.push_back(text);
    };
}

// A fixed draw sequence: the same game every run.
inline void FixDraws(BRPCGame& g, unsigned seed) {
    std::srand(seed);
    g.RandomPool().SetLibraryRandom(
        [gen = std::mt19937(seed)]() mutable { return static_cast<int>(gen() & 0x7FFF); });
    g.RandomPool().Seed();
}

// How long a whole computer game may take: instrumented builds run many times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kGameWallLimitSeconds = 400;
#else
constexpr int kGameWallLimitSeconds = 150;
#endif

// Starts play and waits up to seconds for the game-flow thread to finish; whether it did.
inline bool PlayUntilFinished(BRPCGame& g, int seconds) {
    g.StartGamePlay();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g.IsFlowFinished() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g.IsFlowFinished();
}

}  // namespace aitest
