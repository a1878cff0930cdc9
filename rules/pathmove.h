#pragma once
// Moving a troop along its path: the windows' side of the paced move animation, the commands the
// walk treats specially, and the hexes of a move the viewer sees.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/hexgeometry.h"

class BRPCGame;
struct BRPCTroop;

// What the move animation needs of the windows: repaints, the move sound, the clock and the
// pause between steps. On the game-flow thread the game sends the first and last repaint of a
// move through the map request instead (see BRPCGame::AnimateTroopMove).
class BRPCPathMoveServices {
public:
    virtual ~BRPCPathMoveServices() = default;
    virtual void RepaintHex(int col, int row) = 0;
    // Sound slot of the main window's sound manager.
    virtual bool IsSoundPlaying(int slot) = 0;
    virtual void PlaySound(int slot) = 0;
    // Milliseconds of the multimedia clock, and a pause of that many.
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

// No windows: nothing is shown and nothing waits.
class BRPCStandInPathMoveServices : public BRPCPathMoveServices {
public:
    void RepaintHex(int, int) override {}
    bool IsSoundPlaying(int) override { return false; }
    void PlaySound(int) override {}
    uint32_t NowMs() override { return 0; }
    void SleepMs(int) override {}
};

// Commands the walk treats specially.
enum : int {
    kCommandFight = 1,
    kCommandSplit = 9,
    kCommandStow = 10,
    kCommandLoad = 11,
    kCommandAirborneDrop = 12,
    kCommandArmChange = 13,
};

// A troop's objective flags that show its label on the map.
constexpr uint8_t kObjectiveAny = 0x07;

// Map marks of a moving troop: in the missile phase, and otherwise.
enum : uint16_t { kMarkMovingMissile = 0x0080, kMarkMoving = 0x0020 };

// A pair packed into one command argument: the low and the high 16 bits.
inline int PackedLow(int packed) { return static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFF); }
inline int PackedHigh(int packed) { return static_cast<int>(static_cast<uint32_t>(packed) >> 16); }

// A troop (not a missile) in a used slot of its list: how a list and index that came packed in
// a command's arguments are checked before use.
bool IsPlayingTroop(const BRPCGame& g, int list, int index);

// The fuel a flight in the open burns at least in a turn or an action: half the move allowance of
// the troop's arm set, a quarter when rule 0 reads non-zero.
int MinimumFlightBurn(const BRPCGame& g, const BRPCTroop& t);

// The hexes of a move that the viewer country sees, as the move animation shows them: the start,
// then of the first `walked` path hexes those TroopMoveAnim picks (0 every hex, 1 every second
// one counting the first as 0, other values none) and always the stop hex (the last walked one),
// each only where the viewer sees the mover with it placed there. No viewer country: the start
// alone. `stopSeen` tells whether the stop hex is among them.
std::vector<BRPCHexPoint> SeenMoveHexes(const BRPCGame& g, int list, int index, BRPCHexPoint from,
                                        const std::vector<BRPCHexPoint>& path, int walked, bool& stopSeen);
// The same for a path as the movement range traces it.
std::vector<BRPCHexPoint> SeenMoveHexes(const BRPCGame& g, int list, int index, BRPCHexPoint from,
                                        const std::vector<std::pair<int, int>>& path, int walked,
                                        bool& stopSeen);
