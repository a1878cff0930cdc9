#pragma once
// The owner-drawn popup menus of the map: the units at a hex (carriers open a sub-menu of their
// cargo), the carriers the acting unit may board, and the targets or attackers of an attack.
// Every item stands for an entry of the game's popup-hex list and has the id 40200 + its index.

#include <cstdint>
#include <memory>
#include <vector>

#include "w32/types.h"
#include "w32/ui/controls.h"

class BRPCGame;

namespace BRPCMapMenu {
constexpr unsigned kFirstId = 40200;
constexpr unsigned kLastId = 40298;
constexpr int kMaxEntries = 99;  // ids beyond 40298 would not be understood: the rest is left out
constexpr uint32_t kTargetHeader = 0x80000000u;
constexpr uint32_t kAttackerHeader = 0x80000001u;
constexpr int kItemWidth = 274, kItemHeight = 18;
constexpr uint32_t kMissileBase = 200, kPillbox = 201;
inline uint32_t Pack(int low, int high) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}
inline int Low(uint32_t v) { return static_cast<int>(v & 0xFFFF); }
inline int High(uint32_t v) { return static_cast<int>(v >> 16); }
// Draws one item of these menus (an entry or a header code) into the item's rectangle.
void DrawEntry(BRPCGame& game, const w32::DRAWITEMSTRUCT& item, bool showActed, bool loadHeader);
}  // namespace BRPCMapMenu

// The units at a hex, with the units stowed in its building after a separator.
class BRPCUnitMenu {
public:
    BRPCUnitMenu(BRPCGame& game, const std::vector<uint32_t>& units, const std::vector<uint32_t>& carried);
    virtual ~BRPCUnitMenu();
    BRPCUnitMenu(const BRPCUnitMenu&) = delete;
    BRPCUnitMenu& operator=(const BRPCUnitMenu&) = delete;

    w32::HMENU Handle() const { return menu_; }
    // True when the item belongs to this menu or one of its sub-menus (and was drawn).
    bool DrawItem(const w32::DRAWITEMSTRUCT& item);

protected:
    BRPCUnitMenu(BRPCGame& game, bool load);
    void Build(const std::vector<uint32_t>& units, const std::vector<uint32_t>& carried, bool header);
    void AddCargoSubmenu(int list, int index);
    void AddPlainItem(uint32_t entry);
    bool CarriesUnits(uint32_t entry) const;
    bool HasCargoIndex(uint32_t entry, uint32_t first) const;
    // Whether the unit, or a carrier aboard it, can take the acting unit aboard.
    bool CanCarrySelected(int list, int index) const;

    BRPCGame& game_;
    bool load_;
    w32::HMENU menu_ = nullptr;
    std::vector<std::unique_ptr<BRPCUnitMenu>> subs_;
};

// The carriers the acting unit may board: items that cannot take it are grayed.
class BRPCLoadMenu : public BRPCUnitMenu {
public:
    BRPCLoadMenu(BRPCGame& game, const std::vector<uint32_t>& units, const std::vector<uint32_t>& stowed,
                 bool header);
};

// The targets of an attack (a header, then one item per entry).
class BRPCTargetMenu {
public:
    BRPCTargetMenu(BRPCGame& game, const std::vector<uint32_t>& entries);
    ~BRPCTargetMenu();
    BRPCTargetMenu(const BRPCTargetMenu&) = delete;
    BRPCTargetMenu& operator=(const BRPCTargetMenu&) = delete;
    w32::HMENU Handle() const { return menu_; }
    bool DrawItem(const w32::DRAWITEMSTRUCT& item);

private:
    BRPCGame& game_;
    w32::HMENU menu_ = nullptr;
};
