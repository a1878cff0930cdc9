/*
 * Keeps the fixed table of asset groups and runs each on its own thread, all sharing one context
 * and one output. A group reports failure by throwing, which becomes a line of text in the error
 * list.
 */
#include "tools/assetgen/generator.h"

#include <exception>
#include <mutex>
#include <thread>

namespace assetgen {

const std::vector<Group>& Groups() {
    static const std::vector<Group> groups = {
        {"terrain", GenTerrain}, {"units", GenUnits},     {"marks", GenMapMarks},  {"minimap", GenMiniMap},
        {"panels", GenPanels},   {"buttons", GenButtons}, {"program", GenProgram}, {"effects", GenEffects},
        {"music", GenMusic},     {"video", GenVideo},     {"title", GenTitle},     {"popups", GenPopups},
        {"sheets", GenSheets},   {"battlescene", GenBattleScene},
        {"tables", GenTables},
        {"briefing", GenBriefing},
        {"results", GenResults},
    };
    return groups;
}

// Pass errors in empty: leftover entries would make the result false.
bool RunAll(const Context& ctx, Output& out, std::vector<std::string>& errors) {
    std::mutex lock;
    std::vector<std::thread> threads;
    for (const Group& g : Groups()) {
        threads.emplace_back([&ctx, &out, &errors, &lock, g] {
            // An exception leaving a thread would end the program.
            try {
                g.run(ctx, out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(lock);
                errors.push_back(std::string(g.name) + ": " + e.what());
            }
        });
    }
    // The threads use the local lock, so all must finish before returning.
    for (auto& t : threads) t.join();
    return errors.empty();
}

}  // namespace assetgen
