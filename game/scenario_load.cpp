// Loading a map file or a scenario image into the game: parse and check everything first, then
// reset the game and take the scenario over in one step.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "game/scenario.h"
#include "w32/ui/msgbox.h"

// The checks the saved-game reader makes of the same records, so that every scenario the game
// takes in can be saved and loaded again: terrain and missile words within the master data,
// places and troops in use on the map. 1 for such a fault, 2 for a missing or withdrawn weapon.
int BRPCGame::CheckScenarioMasterData(const BRPCScenarioData& data) const {
    for (const BRPCScenarioCell& c : data.cells)
        if (c.terrain >= GetLandCount() || c.missileWeapon > GetWeaponCount()) return 1;
    const auto onMap = [&data](int col, int row) { return col < data.Width() && row < data.Height(); };
    for (const BRPCPlace& p : data.places)
        if (p.IsUsed() && !onMap(p.col, p.row)) return 1;
    int result = 0;
    for (int list = 0; list < kSideLists; ++list) {
        const BRPCTroopList& l = data.troops.List(list);
        for (int k = 0; k < l.count; ++k) {
            const BRPCTroop& t = l.slots[k];
            if (!t.InUse()) continue;
            if (!onMap(t.col, t.row)) return 1;
            if (t.weapon >= GetWeaponCount() || GetWeapon(t.weapon).available != 1) result = 2;
        }
    }
    return result;
}

void BRPCGame::ConvertScenarioCountries(const BRPCScenarioData& data) {
    for (int c = 0; c < kCountryCount; ++c) {
        const BRPCScenarioCountry& s = data.countries[c];
        BRPCCountry& d = countries_[c];
        std::memset(static_cast<void*>(&d), 0, sizeof d);
        std::memcpy(d.name, s.name, sizeof d.name);
        d.name[sizeof d.name - 1] = 0;
        d.think = s.think;
        d.player = s.player;
        d.productType = s.productType;
        d.anthem = s.anthem;
        d.troopLimit = s.troopLimit;
        d.funds = s.funds;
        d.alliance = s.alliance;
        if (s.player != 0) {
            d.alliance |= static_cast<uint8_t>(1 << c);
            d.participation = 1;
            d.priceRate = 100;
        }
    }
}

void BRPCGame::ConvertScenarioCells(const BRPCScenarioData& data) {
    const size_t n = std::min<size_t>(data.cells.size(), kMaxMapHexes);
    for (size_t i = 0; i < n; ++i) {
        const BRPCScenarioCell& s = data.cells[i];
        BRPCTerrainCell& t = map_.terrain[i];
        BRPCHexCell& c = map_.cells[i];
        t.terrain = s.terrain;
        t.picture = s.picture;
        t.road = s.road;
        t.river = s.river;
        c.building = s.owner;
        c.missileWeapon = s.missileWeapon;
        c.missileReload = s.missileReload;
        c.missileStock = s.missileStock;
    }
}

bool BRPCGame::CommitScenario(BRPCScenarioData& data) {
    ResetScenario();
    std::memcpy(briefing_.data(), data.briefing.data(), kBriefingBytes);
    std::memcpy(mapHeader_.data(), data.mapHeader.data(), kMapHeaderBytes);
    ConvertScenarioCountries(data);
    rules_ = data.rules;
    ConvertScenarioCells(data);
    for (size_t i = 0; i < data.places.size() && i < kPlaceSlots; ++i) places_[i] = data.places[i];
    troops_ = std::move(data.troops);
    for (int i = 0; i < kScenarioProductTypes; ++i) SetCountryProductType(i, data.productTypes[i]);
    civilians_ = data.civilians;
    scenarioPicture_ = std::move(data.scenarioPicture);
    endingPicture_ = std::move(data.endingPicture);
    return FinishScenarioLoad();
}

// A parsed scenario is taken only when it also fits the master data and its carrier links
// are sound; a missing or withdrawn weapon gets the same message as the derived-table check.
bool BRPCGame::AcceptScenario(BRPCScenarioData& data, bool* shown) {
    if (data.Width() * data.Height() == 0) return false;
    switch (CheckScenarioMasterData(data)) {
        case 0:
            break;
        case 2:
            ShowMessage("本製品に含まれていない兵器データが使用されています。", "注意", w32::MB_OK);
            if (shown) *shown = true;
            return false;
        default:
            return false;
    }
    return data.troops.ValidateLinks();
}

bool BRPCGame::LoadScenarioData(BRPCScenarioData& data, bool* shown) {
    if (!AcceptScenario(data, shown)) return false;
    if (CommitScenario(data)) return true;
    if (shown) *shown = true;  // the only refusal there shows the weapon message
    return false;
}

bool BRPCGame::LoadScenarioFile(const std::string& path) {
    auto data = std::make_unique<BRPCScenarioData>();
    bool shown = false;
    if (BRPCScenarioReader::ReadFile(path, *data) && LoadScenarioData(*data, &shown)) return true;
    if (!shown) ShowLoadFailure(path);
    return false;
}

bool BRPCGame::LoadScenarioImage(const uint8_t* image, size_t size) {
    auto data = std::make_unique<BRPCScenarioData>();
    return BRPCScenarioReader::ReadImage(image, size, *data) && LoadScenarioData(*data, nullptr);
}
