#pragma once
// The merge (合流) and split (分散) dialogs: the player moves machines one at a time between troop
// A (left) and troop B (right). Both work on copies of the troops; the caller reads troop B's
// final strength and runs the rules' merge or split command with it.

#include "game/troop.h"
#include "windows/infoart.h"

class BRPCMergeDialog : public BRPCPictureDialog {
public:
    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnMessage(kwCMessage* msg) override;

    // "<<" (one machine back to A) and ">>" (one machine to B); true when a machine moved.
    virtual bool ShiftLeft() { return false; }
    virtual bool ShiftRight() { return false; }

    const BRPCTroop& TroopA() const { return a_; }
    const BRPCTroop& TroopB() const { return b_; }
    // The answer: troop B's strength.
    int ResultStrength() const { return b_.strength; }
    int EntryCost() const { return entryCost_; }

    // The fuel the move to the stop hex costs and the fuel of entering the partner's or target
    // hex; both double under fast movement when the path is longer than the arm set's move.
    static void FuelCosts(int path, int entry, int allowance, bool fastMove, int& pathOut, int& entryOut);

protected:
    BRPCMergeDialog(kwCWindow* owner, BRPCGame& game, int country);
    int MachinesOf(const BRPCTroop& t) const;
    int PerMachine() const;
    void Enable(int id, bool on);
    void DrawAll(bool update);
    void DrawMachines();
    void DrawStatus();
    // Each subclass sets its title and first button states.
    virtual void InitButtons() = 0;

    std::unique_ptr<kwCBitmap> clean_;
    int country_;
    BRPCTroop a_{};
    BRPCTroop b_{};
    int initialMachines_[2] = {0, 0};
    int initialFuel_[2] = {0, 0};
    int initialExperience_[2] = {0, 0};
    int initialFatigue_[2] = {0, 0};
    int remainder_ = 0;
    int entryCost_ = 0;
};

class BRPCJoinDialog : public BRPCMergeDialog {
public:
    BRPCJoinDialog(kwCWindow* owner, BRPCGame& game, int country, int indexA, int indexB, int stopCol,
                   int stopRow);
    bool ShiftLeft() override;
    bool ShiftRight() override;

private:
    void InitButtons() override;
    void Averages();
};

class BRPCSplitDialog : public BRPCMergeDialog {
public:
    BRPCSplitDialog(kwCWindow* owner, BRPCGame& game, int country, int index, int stopCol, int stopRow,
                    int targetCol, int targetRow);
    bool ShiftLeft() override;
    bool ShiftRight() override;

private:
    void InitButtons() override;
};
