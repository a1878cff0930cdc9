#pragma once
// The rename troop dialog: a small modal dialog in which the player gives a troop of the troop
// list a new name, written straight into the troop's record.

#include <string>

#include "framework/dialog.h"

class BRPCGame;
struct BRPCTroop;

// The edit's limit in bytes (a double-byte character counts two).
constexpr int kTroopNameEditLimit = 32;

// The name to store for the edited text: trailing ASCII and full-width spaces removed, then cut
// to the edit's limit without splitting a double-byte character. Empty: refused.
std::string CleanTroopName(const std::string& text);
// Writes a cleaned name into the troop's zero-terminated name field.
void StoreTroopName(BRPCTroop& troop, const std::string& name);

class BRPCRenameTroopDialog : public kwCDialog {
public:
    static constexpr int kTemplate = 110;
    BRPCRenameTroopDialog(kwCWindow* parent, BRPCGame& game, int side, int index);

    int OnInitDialog() override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnMessage(kwCMessage* msg) override;
    // Controls to the troop (direction 1); false when the name is refused.
    int ExchangeData(int direction) override;

private:
    void End(int value);
    kwCWindow* parentWindow_;
    int side_;
    int index_;
    BRPCGame& game_;
};
