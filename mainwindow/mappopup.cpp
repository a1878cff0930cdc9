// The map's owner-drawn popup menus: building them from the candidate lists and drawing their
// items with the unit's icon, name, strength and whether it has acted.

#include "mainwindow/mappopup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/bitmap.h"
#include "framework/font.h"
#include "game/game.h"
#include "w32/gdi/gdi.h"
#include "w32/ui/menu.h"

using namespace w32;

namespace {

// Builds popup menus whose items Windows does not paint itself, and paints them when asked. Each
// item carries one 32-bit entry as its item data, with a list or kind in the low half and an index
// in the high half, or a header code. The menu objects register selectable entries with the game
// through AddPopupHex, and the returned position gives the item its id. When a draw request
// arrives, DrawItem finds the menu that owns the item and DrawEntry looks the entry up in the game
// again, so the text shows the state at drawing time. Carriers become nested menu objects, held by
// their parent.
constexpr int kCategoryPicture = 2;
constexpr int kNormalFont14 = 2;
constexpr COLORREF kBlack = 0x2000000, kRed = 0x20000FF;

// An owner-drawn item takes this argument as a plain value and hands it back in itemData, so the
// number is never used as a pointer.
LPCSTR AsItemData(uint32_t entry) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(entry)); }

// The name fields have a fixed width and may fill it without a terminating NUL, so the length is
// bounded by the field size.
std::string Name(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The unit of an entry of lists 0-8 or 100-107, null for anything else.
const BRPCTroop* EntryTroop(const BRPCGame& game, uint32_t entry) {
    const int list = BRPCMapMenu::Low(entry);
    if (list > 8 && (list < 100 || list > 107)) return nullptr;
    const BRPCTroop* t = game.GetTroop(list, BRPCMapMenu::High(entry));
    return t && t->InUse() ? t : nullptr;
}

// The box is taken by value because DrawTextA wants a writable RECT; the caller's rectangle stays
// as it was.
void Text(HDC dc, const std::string& s, RECT box, UINT flags = DT_NOPREFIX) {
    DrawTextA(dc, s.c_str(), -1, &box, flags);
}

}  // namespace

// The device context is borrowed, so both ways out put back the text colour, background mode and
// font. Headers are painted and left early, then buildings and pillboxes are told from units by
// the entry's low half. An entry that no longer resolves leaves a blank white row.
void BRPCMapMenu::DrawEntry(BRPCGame& game, const DRAWITEMSTRUCT& item, bool showActed, bool loadHeader) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const uint32_t entry = static_cast<uint32_t>(item.itemData);
    kwCFont* font = game.GetFont(kNormalFont14);
    // Null here means no font was selected, and the restoring lines then skip SelectObject.
    HGDIOBJ savedFont = font && font->GetHandle() ? SelectObject(dc, font->GetHandle()) : nullptr;
    const int savedMode = SetBkMode(dc, TRANSPARENT);
    // Header codes must be caught before Low and High split the entry: 0x80000000 would otherwise
    // read as list 0, index 32768.
    if (entry == kTargetHeader || entry == kAttackerHeader) {
        const COLORREF savedColour = SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        const char* text = loadHeader               ? "　 搭載先の部隊を選択してください"
                           : entry == kTargetHeader ? "　 攻撃目標を選択してください"
                                                    : "　 攻撃する部隊を選択してください";
        Text(dc, text, r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
        SetTextColor(dc, savedColour);
        SetBkMode(dc, savedMode);
        if (savedFont) SelectObject(dc, savedFont);
        return;
    }
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const COLORREF savedColour = SetTextColor(dc, kBlack);
    const RECT nameBox{r.left + 18, r.top + 2, r.left + 242, r.top + 16};
    const RECT numberBox{r.left + 244, r.top + 2, r.left + 258, r.top + 16};
    char number[16];
    const int kind = Low(entry), index = High(entry);
    if (kind == static_cast<int>(kMissileBase) || kind == static_cast<int>(kPillbox)) {
        // The land index stays -1 when the entry's index is past the end of its table, and the
        // check below then draws nothing.
        int landIndex = -1, durability = 0;
        if (kind == static_cast<int>(kMissileBase) && index < game.BuildingCount()) {
            landIndex = game.GetBuilding(index).terrain;
            durability = game.GetBuilding(index).durability;
        } else if (kind == static_cast<int>(kPillbox) && index < static_cast<int>(game.Pillboxes().size())) {
            landIndex = game.GetPillboxLand();
            durability = game.PillboxAt(index).durability;
        }
        if (landIndex >= 0 && landIndex < game.GetLandCount()) {
            const BRPCLand& land = game.GetLand(landIndex);
            Text(dc, Name(land.name, sizeof(land.name)), nameBox);
            // Padding to two characters keeps single digits to the right: 7 becomes " 7".
            std::snprintf(number, sizeof(number), "%2d", durability);
            Text(dc, number, numberBox);
        }
    } else if (const BRPCTroop* t = EntryTroop(game, entry)) {
        const BRPCWeapon& w = game.TroopWeapon(*t);
        if (kwCBitmap* icons = game.GetSharedBitmap(kCategoryPicture)) {
            // transformTo counts from one and zero means none, hence the subtraction.
            const BRPCWeapon* transform = w.transformTo ? &game.GetWeapon(w.transformTo - 1) : nullptr;
            // Missile lists take the row of the country that launched them.
            const int side = kind >= 100 ? kind - 100 : kind;
            // Rows of the icon sheet are 16 pixels high, with list 8 in the top row and the others
            // below it: list 2 and missile list 102 both give 48, list 8 gives 0.
            const int sx = 16 * w.GetIconIndex(transform), sy = side == 8 ? 0 : 16 * (side + 1);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, icons->GetHandle());
            BitBlt(dc, r.left, r.top + 1, 16, 16, mem, sx, sy, SRCCOPY);
            // The sheet's bitmap has to be out of the memory DC before that DC is deleted; the
            // bitmap itself is shared and stays alive.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        Text(dc, Name(t->name, sizeof(t->name)), nameBox);
        std::snprintf(number, sizeof(number), "%2d", t->GetDisplayStrength(w));
        Text(dc, number, numberBox);
        if (showActed && kind == game.GetCurrentCountry()) {
            const bool acted = (t->flags & kTroopActed) != 0;
            SetTextColor(dc, acted ? kRed : kBlack);
            Text(dc, acted ? "済" : "未", RECT{r.left + 260, r.top + 2, r.left + 274, r.top + 16});
        }
    }
    SetTextColor(dc, savedColour);
    SetBkMode(dc, savedMode);
    if (savedFont) SelectObject(dc, savedFont);
    // Inverting comes last so that it flips the finished row, icon and text included. Headers have
    // returned earlier and are not highlighted.
    if ((item.itemState & ODS_SELECTED) && !(item.itemState & ODS_GRAYED)) InvertRect(dc, &r);
}

// ---- Unit and load menus ----------------------------------------------------------------------

BRPCUnitMenu::BRPCUnitMenu(BRPCGame& game, bool load) : game_(game), load_(load) {
    // Only the empty menu is made here; Build fills it afterwards. Creation can fail, so Build and
    // the destructor test the handle.
    menu_ = CreatePopupMenu();
}

BRPCUnitMenu::BRPCUnitMenu(BRPCGame& game, const std::vector<uint32_t>& units,
                           const std::vector<uint32_t>& carried)
    : BRPCUnitMenu(game, false) {
    Build(units, carried, false);
}

// The loop counts down because removing an item shifts the positions of those after it. RemoveMenu
// only detaches a sub-menu, whereas DestroyMenu on the parent would destroy the attached ones too,
// and their objects would then destroy them a second time.
BRPCUnitMenu::~BRPCUnitMenu() {
    // Detach the sub-menus first: each object destroys its own menu.
    if (menu_)
        for (int i = GetMenuItemCount(menu_) - 1; i >= 0; --i)
            if (GetSubMenu(menu_, i)) RemoveMenu(menu_, static_cast<UINT>(i), MF_BYPOSITION);
    subs_.clear();
    if (menu_) DestroyMenu(menu_);
}

BRPCLoadMenu::BRPCLoadMenu(BRPCGame& game, const std::vector<uint32_t>& units,
                           const std::vector<uint32_t>& stowed, bool header)
    : BRPCUnitMenu(game, true) {
    Build(units, stowed, header);
}

bool BRPCUnitMenu::CarriesUnits(uint32_t entry) const {
    const BRPCTroop* t = EntryTroop(game_, entry);
    return t && (t->flags & kTroopCarrying);
}

// Cargo slots count from one with zero for empty, so slot value 6 matches an entry whose index is
// 5. The list variable is set anew for each slot so that nothing GetCargo leaves in it reaches the
// next.
bool BRPCUnitMenu::HasCargoIndex(uint32_t entry, uint32_t first) const {
    const BRPCTroop* t = EntryTroop(game_, entry);
    if (!t) return false;
    for (int s = 0; s < kCargoSlots; ++s) {
        int list = BRPCMapMenu::Low(entry);
        const int slot = t->GetCargo(s, list);
        if (slot != 0 && slot - 1 == BRPCMapMenu::High(first)) return true;
    }
    return false;
}

bool BRPCUnitMenu::CanCarrySelected(int list, int index) const {
    const BRPCTroop* t = game_.GetTroop(list, index);
    return t && t->InUse() &&
           t->CanTakeAboardNested(game_, game_.actingList, game_.actingIndex, game_.actingList);
}

// The position returned by AddPopupHex decides the id, so the entry is registered before the limit
// is tested. Position 98 gets id 40298, the last one; from 99 on the item is left out of the menu.
void BRPCUnitMenu::AddPlainItem(uint32_t entry) {
    const int k = game_.AddPopupHex(BRPCMapMenu::Low(entry), BRPCMapMenu::High(entry));
    if (k >= BRPCMapMenu::kMaxEntries) return;
    UINT flags = MF_OWNERDRAW;
    if (load_ && !CanCarrySelected(BRPCMapMenu::Low(entry), BRPCMapMenu::High(entry))) flags |= MF_DISABLED;
    AppendMenuA(menu_, flags, BRPCMapMenu::kFirstId + static_cast<UINT>(k), AsItemData(entry));
}

// Turns the carrier's occupied slots into entries and builds a child menu from them, with the
// carrier itself as the first group and its cargo as the second. Build may nest further for cargo
// that carries units in turn.
void BRPCUnitMenu::AddCargoSubmenu(int list, int index) {
    const BRPCTroop* t = game_.GetTroop(list, index);
    if (!t) return;
    std::vector<uint32_t> cargo;
    for (int s = 0; s < kCargoSlots; ++s) {
        int cargoList = list;
        const int slot = t->GetCargo(s, cargoList);
        if (slot != 0) cargo.push_back(BRPCMapMenu::Pack(cargoList, slot - 1));
    }
    const uint32_t self = BRPCMapMenu::Pack(list, index);
    auto sub = std::unique_ptr<BRPCUnitMenu>(new BRPCUnitMenu(game_, load_));
    sub->Build({self}, cargo, false);
    // A popup item passes the child's menu handle where a plain item passes its id, so this row
    // has no popup-hex position of its own. Its item data is the carrier's entry, so it is drawn
    // like any other unit.
    AppendMenuA(menu_, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub->Handle()), AsItemData(self));
    subs_.push_back(std::move(sub));
}

void BRPCUnitMenu::Build(const std::vector<uint32_t>& units, const std::vector<uint32_t>& second,
                         bool header) {
    if (!menu_) return;
    // The header shares id 40200 with position 0 of the popup list; being disabled, it cannot be
    // chosen in that item's place.
    if (header)
        AppendMenuA(menu_, MF_OWNERDRAW | MF_DISABLED, BRPCMapMenu::kFirstId,
                    AsItemData(BRPCMapMenu::kTargetHeader));
    const int current = game_.GetCurrentCountry();
    for (uint32_t e : units) {
        // In the first group only units of the current country open a sub-menu; another country's
        // carrier is listed as a plain item.
        bool sub = BRPCMapMenu::Low(e) == current && CarriesUnits(e);
        // A carrier heading its own sub-menu is a plain item there.
        if (sub && !second.empty() && HasCargoIndex(e, second.front()) &&
            (!load_ || BRPCMapMenu::Low(second.front()) == BRPCMapMenu::Low(e)))
            sub = false;
        if (sub)
            AddCargoSubmenu(BRPCMapMenu::Low(e), BRPCMapMenu::High(e));
        else
            AddPlainItem(e);
    }
    // Returning here also avoids a separator with nothing beneath it.
    if (second.empty()) return;
    AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    for (uint32_t e : second) {
        // No country test applies to the second group: a carrier there opens its cargo whoever
        // owns it.
        if (CarriesUnits(e))
            AddCargoSubmenu(BRPCMapMenu::Low(e), BRPCMapMenu::High(e));
        else
            AddPlainItem(e);
    }
}

// For a menu item, hwndItem holds the menu's handle. The search goes down through the child
// objects, so the caller need only ask the top menu.
bool BRPCUnitMenu::DrawItem(const DRAWITEMSTRUCT& item) {
    if (reinterpret_cast<HMENU>(item.hwndItem) == menu_) {
        BRPCMapMenu::DrawEntry(game_, item, true, load_);
        return true;
    }
    for (const auto& sub : subs_)
        if (sub->DrawItem(item)) return true;
    return false;
}

// ---- Target menu ------------------------------------------------------------------------------

BRPCTargetMenu::BRPCTargetMenu(BRPCGame& game, const std::vector<uint32_t>& entries) : game_(game) {
    menu_ = CreatePopupMenu();
    if (!menu_ || entries.empty()) return;
    // The first entry alone picks the heading: a missile base or pillbox gives the target text, a
    // unit gives the attacker text. The entries are therefore expected to be of one sort.
    const int firstKind = BRPCMapMenu::Low(entries.front());
    const uint32_t header = firstKind == static_cast<int>(BRPCMapMenu::kMissileBase) ||
                                    firstKind == static_cast<int>(BRPCMapMenu::kPillbox)
                                ? BRPCMapMenu::kTargetHeader
                                : BRPCMapMenu::kAttackerHeader;
    AppendMenuA(menu_, MF_OWNERDRAW | MF_DISABLED, BRPCMapMenu::kFirstId, AsItemData(header));
    for (uint32_t e : entries) {
        const int k = game_.AddPopupHex(BRPCMapMenu::Low(e), BRPCMapMenu::High(e));
        // Building stops at the first position beyond the id range, while the items already added
        // stay usable.
        if (k >= BRPCMapMenu::kMaxEntries) break;
        AppendMenuA(menu_, MF_OWNERDRAW, BRPCMapMenu::kFirstId + static_cast<UINT>(k), AsItemData(e));
    }
}

BRPCTargetMenu::~BRPCTargetMenu() {
    // This menu has no sub-menus, so there is nothing to detach first.
    if (menu_) DestroyMenu(menu_);
}

bool BRPCTargetMenu::DrawItem(const DRAWITEMSTRUCT& item) {
    if (reinterpret_cast<HMENU>(item.hwndItem) != menu_) return false;
    // The acted mark is left off here, and the header's wording follows from its code alone.
    BRPCMapMenu::DrawEntry(game_, item, false, false);
    return true;
}
