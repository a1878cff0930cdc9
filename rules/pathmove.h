#pragma once
// Moving a troop along its planned path: the windows' side of the paced move animation, and the
// arrival step the walk hands over to.

#include <cstdint>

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

// The troop's hex before the move, the command's target, the command and its arguments, and the
// summed movement cost of the walked hexes (-1: take it from the movement range).
struct BRPCArrival {
    int oldCol = 0;
    int oldRow = 0;
    int col = 0;
    int row = 0;
    int command = 0;
    int arg1 = 0;
    int arg2 = 0;
    int cost = -1;
};

// Commands the walk treats specially.
enum : int {
    kCommandSplit = 9,
    kCommandStow = 10,
    kCommandLoad = 11,
    kCommandAirborneDrop = 12,
    kCommandArmChange = 13,
};

// Map marks of a moving troop: in the missile phase, and otherwise.
enum : uint16_t { kMarkMovingMissile = 0x0080, kMarkMoving = 0x0020 };
