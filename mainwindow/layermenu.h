#pragma once
// The layer sub-menus of the 表示 popup: one popup menu of the five weapon layers, for the
// recon layers (40026-40030) or the unit layers (40050-40054).

#include "w32/types.h"

class BRPCLayerMenu {
public:
    BRPCLayerMenu() = default;
    ~BRPCLayerMenu() { Destroy(); }
    BRPCLayerMenu(const BRPCLayerMenu&) = delete;
    BRPCLayerMenu& operator=(const BRPCLayerMenu&) = delete;

    bool CreateReconMenu() { return CreateLayers(40026); }
    bool CreateTroopMenu() { return CreateLayers(40050); }
    void Destroy();
    w32::HMENU GetHandle() const { return menu_; }
    // The menu now belongs to a parent menu, which destroys it with itself.
    void Release() { menu_ = nullptr; }

private:
    bool CreateLayers(int firstId);
    w32::HMENU menu_ = nullptr;
};
