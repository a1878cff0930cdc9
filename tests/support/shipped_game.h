#pragma once
// A game on the shipped program folder for tests that read the shipped master data and maps.

#include <string>

#include "game/game.h"

namespace fixture {

// The shipped program folder, no environment settings, no save folders made.
inline BRPCGameSetup ShippedSetup() {
    BRPCGameSetup s;
    s.programFolder = std::string(BRK_PROGRAM_DIR) + "/";
    s.useEnvironment = false;
    s.createSaveFolders = false;
    return s;
}

// A game whose message boxes are answered at once, never shown.
class QuietGame : public BRPCGame {
public:
    explicit QuietGame(const BRPCGameSetup& s) : BRPCGame(s) {}

protected:
    int ShowMessage(const char*, const char*, unsigned) override { return 1; }
};

}  // namespace fixture
