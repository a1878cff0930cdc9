#pragma once
// The per-side grids that movement ranges with the zone-of-control pass read instead of walking
// every troop: what stands where as seen by the side (relation flags and layer mask), and per
// mover target class and layer the flags it steps on (those relations with the zones of control
// or next-to-enemy marks of the seen enemies and their interception areas).
// None of it depends on the mover, so it is built once per change and shared by every range
// until the next one.
//
// Building and threads: the grids are built lazily, by the first range that needs them after a
// change, on the thread that computes it (the game-flow thread during computer turns and phases,
// the window thread during the player's move mode), under the cache's lock. A built set is
// never written again: the change hooks (units placed, lifted or removed on the map, recon,
// battles, the zone-of-control rebuild) only bump a generation counter, and the next range
// builds a fresh set, while ranges computed earlier keep the set they read through a shared
// pointer. So the two threads never race on a grid, and no range reads grids older than itself.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class BRPCGame;

// The grids of one side (the mover's country, 0-8) for one state of the game.
struct BRPCSideGrids {
    static constexpr int kTargetKeys = 8;   // target class 0-6, or key 7: zones not by class
    static constexpr int kMoverLayers = 5;  // mover layers with interception areas
    static constexpr int kLayerKeys = 6;    // mover layer 0-4, or key 5: no interception

    static constexpr int kStampSize = 50;
    using Stamp = std::array<int64_t, kStampSize>;

    uint64_t generation = 0;
    Stamp stamp{};  // the game-wide inputs the set was built from
    int width = 0;
    int height = 0;
    int country = 0;
    std::vector<uint8_t> flags;  // kRangeEnemy, kRangeOwn, kRangeAllied
    std::vector<uint16_t> mask;  // layer-mask bits of every unit that counts
    struct Unit {
        int32_t cell;
        int16_t list;
        int16_t index;
    };
    std::vector<Unit> enemies;  // seen enemies of the troop lists (missiles mark presence only)
    std::vector<Unit> own;      // own units, sorted by cell, to leave the mover out of its hex
    // The buildings on the map by row (indexes into the game's list, rows 0 to height - 1 from
    // buildingRowStart[row]), for the bridges, dams and tunnels near a mover.
    std::vector<int32_t> buildingRowStart;
    std::vector<int32_t> buildingsByRow;
    // Per seen enemy, settled once per target key and per mover layer: whether it exerts a zone
    // of control, and its interception radius (zocRadius is a byte, so the radius fits one).
    std::array<std::vector<uint8_t>, kTargetKeys> exerts;
    std::array<std::vector<uint8_t>, kMoverLayers> interceptRadius;
    // The flags a mover of a target key and layer key steps on: the relation flags with the
    // zones of control and interception areas it meets. Built on demand; empty until then.
    std::array<std::array<std::vector<uint8_t>, kLayerKeys>, kTargetKeys> step;
};

class BRPCRangeGrids {
public:
    // Called wherever something the grids read changes; the next range builds them again.
    void Invalidate() { generation_.fetch_add(1, std::memory_order_relaxed); }

    // The grids of the side for the game as it stands, built now when missing or stale, and in
    // step the flag grid a mover of the target key and layer key steps on (null when the keys
    // are out of range or the map is empty); it lives as long as the set.
    std::shared_ptr<const BRPCSideGrids> Side(const BRPCGame& game, int country, int targetKey, int layerKey,
                                              const uint8_t*& step);

    // The keys a mover uses: target key 7 when the zones do not depend on the target class
    // (rule 1 off, or rule 2 off), layer key 5 when it crosses no interception area.
    static int TargetKey(const BRPCGame& game, int targetClass);
    static int LayerKey(const BRPCGame& game, int layer, uint16_t weaponFlags);

private:
    std::mutex mutex_;
    std::atomic<uint64_t> generation_{1};
    std::array<std::shared_ptr<BRPCSideGrids>, 9> sides_;
};
