#pragma once
// A small world for the think engine's tests: master data written in code (one weapon per
// kind of unit the think commands tell apart), an ASCII map, a think list, and a window that
// records what the engine posts and answers its waits at once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ai/thinker.h"
#include "game/game.h"
#include "rules/move_range.h"
#include "tests/support/scenario_fixture.h"

namespace aitest {

// Weapon indexes of the world.
enum Kind {
    Infantry,   // role 6, occupies, carried as infantry
    Tank,       // role 1
    AntiAir,    // role 0, ground
    Fighter,    // role 0, high air
    Recon,      // role 9, ground
    Heli,       // role 7, low air, carries infantry
    Truck,      // role 8
    Engineer,   // role 16
    Bomber,     // role 13, high air
    Ship,       // role 2, sea surface
    Launcher,   // role 4 with a missile weapon
    Paratroop,  // role 1, weapon type 37, occupies
    Artillery,  // role 4, ground
    Civilian,   // civilians' weapon
    KindCount
};

// Records the engine's posts; answers every wait of the game-flow side at once.
class RecordingWindow : public BRPCFlowWindow {
public:
    bool PostToMain(uint32_t msg, uintptr_t w, intptr_t) override {
        Log("post " + std::to_string(msg) + " " + std::to_string(w));
        return true;
    }
    bool PostToMap(uint32_t, uintptr_t, intptr_t) override { return true; }
    void ForwardThinkProgress(int percent) override { Log("progress " + std::to_string(percent)); }
    void Log(const std::string& s) {
        std::lock_guard<std::mutex> lock(m);
        log.push_back(s);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(m);
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::mutex m;
    std::vector<std::string> log;
};

class World {
public:
    // rows: '.' plain, '~' sea (ships only; aircraft fly over it), 'D' a depot terrain that
    // refuels and rearms every category (a building needs adding on it).
    explicit World(const std::vector<std::string>& rows = {"........", "........", "........"}) {
        BRPCLand plain = fixture::Land("plain", 0);
        BRPCLand sea = fixture::Land("sea", 6);
        for (int t = 0; t < kMoveTypeCount; ++t) sea.moveCost[t] = (t == 0 || t >= 12) ? 1 : 0;
        for (int t = 12; t < kMoveTypeCount; ++t) plain.moveCost[t] = 0;
        BRPCLand depot = fixture::Land("depot", 10);
        depot.refuelMask = depot.rearmMask = 0x1F;
        const int p = s.AddLand(plain);
        const int w = s.AddLand(sea);
        const int d = s.AddLand(depot);
        auto add = [this](const char* name, int layer, int type, int role, int moveType, int machines) {
            BRPCWeapon wp = fixture::Weapon(name, layer, type, machines, 10);
            wp.role = static_cast<uint8_t>(role);
            wp.moveType = static_cast<uint8_t>(moveType);
            return s.AddWeapon(wp);
        };
        add("inf", 2, 20, 6, 9, 10);
        add("tank", 2, 19, 1, 6, 10);
        add("aa", 2, 28, 0, 6, 10);
        add("fighter", 0, 1, 0, 0, 1);
        add("recon", 2, 21, 9, 6, 10);
        add("heli", 1, 14, 7, 0, 1);
        add("truck", 2, 36, 8, 6, 10);
        add("engineer", 2, 38, 16, 6, 10);
        add("bomber", 0, 5, 13, 0, 1);
        add("ship", 3, 42, 2, 12, 1);
        add("launcher", 2, 24, 4, 6, 10);
        add("para", 2, 37, 1, 9, 10);
        add("artillery", 2, 24, 4, 6, 10);
        add("civ", 2, 50, 6, 9, 1);
        s.Commit();
        // Flags and bays the text lines do not carry in this order are set on the records.
        Weapon(Infantry).flags |= 0x80;
        Weapon(Infantry).carriedClass = 2;
        Weapon(Paratroop).flags |= 0x80;
        Weapon(Heli).cargoBay[0] = 2;
        Weapon(Launcher).missileWeapon = Tank + 1;
        s.Map(rows, {{'.', p}, {'~', w}, {'D', d}});
        s.Country(0, 2, 1);  // each country's alliance mask holds its own bit
        s.Country(1, 2, 2);
        SetHome(0, 0, 0);
        SetHome(1, Width() - 1, Height() - 1);
        BRPCGame& g = G();
        g.TurnState().turn = 2;
        g.TurnState().phase = 5;
        g.TurnState().current = 0;
        g.SetThinkEntries({BRPCThinkEntry{"plain", {}}});
        g.SetFlowWindow(&window);
        g.Requests().Begin();
        // The waits with a request are answered as soon as they are posted.
        g.Requests().beforeWaitHook = [this](BRPCRequestSlot slot) {
            if (slot == BRPCRequestSlot::Pause) {
                window.Log("paused");
                G().Requests().Release(slot, resumeCode);
                G().Requests().pauseRequested = false;
            } else {
                G().Requests().Release(slot, 0);
            }
        };
        services.sleep = [](int) {};
        // The engine's own tests run with empty slots: no built-in behaviour moves their units.
        services.behaviours = {};
        services.offerObserver = [this](const BRPCThinkCommand& c, int index, bool answer) {
            offers.push_back(std::to_string(c.code) + ":" + std::to_string(index) + (answer ? "+" : "-"));
        };
    }

    BRPCGame& G() { return s.G(); }
    BRPCWeapon& Weapon(int k) { return const_cast<BRPCWeapon&>(G().GetWeapon(k)); }
    int Width() { return G().MapWidth(); }
    int Height() { return G().MapHeight(); }
    void SetHome(int country, int col, int row) {
        G().GetCountry(country).homeCol = static_cast<uint16_t>(col);
        G().GetCountry(country).homeRow = static_cast<uint16_t>(row);
    }
    // A unit in the next free slot of the list; answers its slot.
    int Unit(int list, int kind, int col, int row) {
        const int slot = G().Troops().List(list).count;
        BRPCTroop& t = s.Troop(list, slot, kind, col, row);
        std::strncpy(t.name, G().GetWeapon(kind).name, sizeof t.name - 1);
        return slot;
    }
    BRPCTroop& T(int list, int slot) { return *G().GetTroop(list, slot); }
    void Commands(std::vector<BRPCThinkCommand> commands) {
        G().SetThinkEntries({BRPCThinkEntry{"doctrine", std::move(commands)}});
    }
    int Run(int country = 0) {
        BRPCThinker t(G(), country, stop, services);
        return t.Run();
    }
    // Offers that were answered true, in order.
    std::vector<std::string> Acted() const {
        std::vector<std::string> out;
        for (const std::string& o : offers)
            if (o.back() == '+') out.push_back(o.substr(0, o.size() - 1));
        return out;
    }

    fixture::Scenario s;
    RecordingWindow window;
    BRPCThinkServices services;
    std::atomic<bool> stop{false};
    int resumeCode = 0;
    std::vector<std::string> offers;
};

inline BRPCThinkCommand Cmd(int code, int a1 = 0, int a2 = 0, int a3 = 0) {
    BRPCThinkCommand c;
    c.code = static_cast<uint8_t>(code);
    c.args[0] = static_cast<uint8_t>(a1);
    c.args[1] = static_cast<uint8_t>(a2);
    c.args[2] = static_cast<uint8_t>(a3);
    return c;
}

// A behaviour that moves the unit one hex east through the computer move protocol.
inline bool StepEast(BRPCThinker& t, int index) {
    BRPCGame& g = t.Game();
    BRPCTroop& u = *g.GetTroop(t.Country(), index);
    BRPCMoveRange range(g, t.Country(), index);
    range.budget = u.GetMovePoints(g);
    range.zocPass = 1;
    range.Compute();
    t.ExecuteMove(index, &range, u.col + 1, u.row, 0);
    return true;
}

}  // namespace aitest
