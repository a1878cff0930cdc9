#pragma once
// The troop commands: command n is bit n of a troop's command mask (BRPCGame::GetCommandMask);
// MoveOnly is never in the mask and Cancel has no bit.

enum class BRPCTroopCommand : int {
    MoveOnly = 0,
    Fight = 1,
    Fire = 2,
    Occupy = 3,
    Transform = 4,
    Destroy = 5,
    Jam = 6,
    Repair = 7,
    Merge = 8,
    Split = 9,
    Stow = 10,
    Load = 11,
    AirborneDrop = 12,
    ArmChange = 13,
    BuildBridge = 14,
    BuildPillbox = 15,
    Supply = 16,
    Disband = 17,
    TakeInCivilians = 18,
    ReleaseCivilians = 19,
    EndAction = 20,
    Cancel = 21,
};

constexpr int kTroopCommandCount = 22;

constexpr int CommandBit(BRPCTroopCommand c) { return 1 << static_cast<int>(c); }

// The button label of a command (Shift-JIS); "" for the plain move and numbers outside 0-21.
const char* GetTroopCommandLabel(int command);
