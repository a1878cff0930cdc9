#pragma once
// The developer-mode unit placement dialog: every weapon of a country's production type, one of
// which is placed free of cost as a new unit of that country on the hex.

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/dialog.h"

class BRPCGame;
class BRPCProductionWeaponList;

// Places a new unit of the weapon for the country on the hex; the new slot, or -1 when refused.
// The map window passes the rules' placement (BRPCGame::PlaceNewTroop).
using BRPCPlaceTroopFn = std::function<int(int col, int row, int country, int weapon)>;

class BRPCTroopPlacementDialog : public kwCDialog {
public:
    BRPCTroopPlacementDialog(kwCWindow* parent, BRPCGame& game, int col, int row, int country,
                             BRPCPlaceTroopFn place);
    ~BRPCTroopPlacementDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void PlaceSelected();
    const std::vector<int32_t>& Weapons() const { return weapons; }

private:
    BRPCGame& game;
    int col, row;
    int country;
    std::vector<int32_t> weapons;
    BRPCPlaceTroopFn place;
    BRPCProductionWeaponList* list = nullptr;
};
