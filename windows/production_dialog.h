#pragma once
// The production dialog: the buyable weapons a hex can produce with their prices, the terrain,
// the market rate, the funds and the unit count. Without stowing (rule 6) one unit is produced
// on the hex and the dialog closes; with it, purchases are queued into the building's storage
// list and "OK" produces them all inside the building. Production itself is the rules'
// BRPCGame::ProduceTroop, which checks funds, the unit limit and the place again.

#include <cstdint>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"

class BRPCGame;
class BRPCMainServices;
class kwCImageButton;

// The weapon list of the production and placement dialogs. Item data is a position in the
// dialog's weapon list.
class BRPCProductionWeaponList : public kwCListBox {
public:
    BRPCProductionWeaponList(kwCWindow* parent, const BRPCGame& game, const std::vector<int32_t>* weapons);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

    // The text colour of a weapon's row: grey outside the producible layers, red when the funds
    // figure is below its cost, else black.
    w32::COLORREF RowColour(int weapon) const;

    uint16_t layerMask = 0;
    int32_t funds = 0;
    int country = 0;       // the icon row
    int priceCountry = 0;  // whose production cost the price column shows

private:
    const BRPCGame& game;
    const std::vector<int32_t>* weapons;
};

// The building's storage: stowed units (negative data: (list + 1) | 0x8000 in the high half, the
// unit index in the low half) and queued purchases (weapon index + 1).
class BRPCProductionStorageList : public kwCListBox {
public:
    BRPCProductionStorageList(kwCWindow* parent, const BRPCGame& game, int country);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

private:
    const BRPCGame& game;
    int country;
};

class BRPCProductionDialog : public kwCDialog {
public:
    // services may be null (no weapon detail window is asked for).
    BRPCProductionDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int col, int row);
    ~BRPCProductionDialog() override;

    int OnInitDialog() override;
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

    void SortWeapons(int headerId);
    void Produce();
    void CancelStored();
    void ProduceStored();
    void UpdatePackButton();
    void ChoosePack();
    void ShowWeaponDetail();

    // What the dialog holds (read by the tests and the map window).
    const std::vector<int32_t>& Weapons() const { return weapons; }
    int UnitCount() const { return unitCount; }
    int Funds() const { return funds; }
    int StowCapacity() const { return stowCapacity; }
    uint16_t ProducibleLayers() const { return layers; }
    int QueuedArmSet(int position) const { return position >= 0 && position < 6 ? queuedSets[position] : -1; }

private:
    void RefreshFigures();
    int SelectedWeapon() const;
    int StorageCount() const;
    void CancelDialog();

    BRPCGame& game;
    BRPCMainServices* services;
    int col, row;
    int country;
    int unitCount = 0;
    int32_t funds = 0;
    int stowCapacity = 0;
    uint16_t layers = 0;
    std::vector<int32_t> weapons;
    int32_t queuedSets[6] = {};
    bool stowing = false;
    int sortHeader = 0;
    BRPCProductionWeaponList* list = nullptr;
    BRPCProductionStorageList* storage = nullptr;
    kwCImageButton* headers[3] = {};
};

// A-goes-before-b of the weapon-list orderings: 0 weapon type, 1 name, 2 machines per unit,
// 3 price (ties by weapon index), 4 none.
bool WeaponListBefore(const BRPCGame& game, int key, int32_t a, int32_t b);
