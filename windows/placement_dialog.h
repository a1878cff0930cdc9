#pragma once
// The developer-mode unit placement dialog: every weapon of a country's production type, one of
// which is placed free of cost as a new unit of that country on the hex.

#include <cstdint>
#include <vector>

#include "framework/dialog.h"

class BRPCGame;
class BRPCProductionWeaponList;

class BRPCTroopPlacementDialog : public kwCDialog {
public:
    BRPCTroopPlacementDialog(kwCWindow* parent, BRPCGame& game, int col, int row, int country);
    ~BRPCTroopPlacementDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    // Places the selected weapon through the rules (BRPCGame::PlaceNewTroop); closes with
    // result 1 on success, else explains and stays open.
    void PlaceSelected();
    const std::vector<int32_t>& Weapons() const { return weapons; }

private:
    BRPCGame& game;
    int col, row;
    int country;
    std::vector<int32_t> weapons;
    BRPCProductionWeaponList* list = nullptr;
};
