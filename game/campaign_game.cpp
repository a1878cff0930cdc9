// Campaign play: loading a campaign, its stages one after another, and the player's troops
// carried from one stage into the next.
#include <algorithm>
#include <memory>
#include <cstring>

#include "game/campaign.h"
#include "game/datafile.h"
#include "game/game.h"
#include "game/scenario.h"
#include "rules/production.h"
#include "rules/rule_scanners.h"

namespace {

constexpr int kHeadquartersType = 39;
// Clears bits 0, 3, 5 and 8 of the flags (0x0129) and keeps the others.
constexpr uint16_t kCarriedFlagsKept = 0xFED6;
constexpr int kCarriedPresence = 1000;  // in the list, not yet placed
// The order in which categories draw on the limited places. Category 2 comes first and, unlike the
// others, needs neither airport nor port in the map pass.
constexpr int kCategoryOrder[] = {2, 0, 1, 3, 4};

bool TakesPart(const BRPCCountry& c) { return c.player != 0 && c.participation == 1; }

// Clears both bits, then sets each from the other's old value: mask 0b0001 with a = 0 and b = 2
// becomes 0b0100.
void SwapBits(uint8_t& mask, int a, int b) {
    const bool ba = (mask >> a) & 1, bb = (mask >> b) & 1;
    mask = static_cast<uint8_t>(mask & ~((1 << a) | (1 << b)));
    mask = static_cast<uint8_t>(mask | (bb << a) | (ba << b));
}

// Exchanges two numbers wherever they are stored: with x = 1 and y = 3, a 1 becomes 3, a 3 becomes
// 1 and a 0 stays. The else keeps a value just changed from being changed back.
template <typename T>
void SwapValue(T& v, int x, int y) {
    if (v == x)
        v = static_cast<T>(y);
    else if (v == y)
        v = static_cast<T>(x);
}

}  // namespace

// Places the carry-over buffer into the player's list: near the headquarters on the map when a
// hex is found (aircraft only with an airport, ships only with a port), else as reserves.
class BRPCCarryOverPlacer {
public:
    // Both the game and the buffer are held by reference, and the buffer is used up: a record is
    // zeroed once its troop has a slot in the list.
    BRPCCarryOverPlacer(BRPCGame& g, std::vector<BRPCTroop>& carried, int country)
        : g_(g), carried_(carried), p_(country) {}

    void Run();

private:
    // Takes an unchecked index, such as a link read from a record, because the range is tested
    // before the access.
    bool IsCarriedInUse(int i) const { return i >= 0 && i < Count() && carried_[size_t(i)].InUse(); }
    int Count() const { return static_cast<int>(carried_.size()); }
    int CategoryOf(const BRPCTroop& t) const { return GetWeaponCategory(g_.TroopWeapon(t)); }
    void PrepareRecords();
    void UnlinkOrphanCargo();
    void FindHarbours(bool& airport, bool& port) const;
    bool PlaceCarriedTroopNearHq(BRPCHexPoint hq, int i);
    bool AddCarriedTroopAsReserve(int i);
    // Copies carried record i into a free slot of the list; -1 when none is left.
    int TakeSlot(int i);
    // Links the carried cargo of unit s into the list (onMap: at its carrier's hex, in play).
    void PlaceCarriedCargo(int s, bool onMap);

    BRPCGame& g_;
    std::vector<BRPCTroop>& carried_;
    int p_;
    // Places left under the country's troop limit. Each troop moved into the list takes one, cargo
    // included.
    int slotsLeft_ = 0;
};

// Drops headquarters and troops whose weapon the master data lacks. Records are zeroed in place,
// not erased, because carrier and cargo links are positions in this buffer. It must run before
// UnlinkOrphanCargo, since dropping a carrier leaves its cargo orphaned.
void BRPCCarryOverPlacer::PrepareRecords() {
    for (BRPCTroop& t : carried_) {
        if (!t.InUse()) continue;
        // The range test comes first, so TroopWeapon is not asked about a weapon number beyond the
        // table.
        if (t.weapon >= g_.GetWeaponCount() || g_.TroopWeapon(t).weaponType == kHeadquartersType) {
            std::memset(static_cast<void*>(&t), 0, sizeof t);
            continue;
        }
        t.flags &= kCarriedFlagsKept;
        t.SetPresence(kCarriedPresence);
    }
}

// A loaded troop whose carrier did not come along is placed on its own.
void BRPCCarryOverPlacer::UnlinkOrphanCargo() {
    for (BRPCTroop& t : carried_) {
        if (!t.InUse() || !(t.flags & kTroopAboard)) continue;
        // carrier counts from 1 within the buffer. The list number still matches because
        // LoadNextCampaignStage moves the player back to its old country slot before the placing
        // starts.
        if (t.carrierList == p_ + 1 && IsCarriedInUse(t.carrier - 1)) continue;
        t.flags = 0;
        t.carrierList = 0;
        t.carrier = 0;
    }
}

void BRPCCarryOverPlacer::FindHarbours(bool& airport, bool& port) const {
    airport = port = false;
    for (int b = 0; b < g_.BuildingCount(); ++b) {
        const BRPCBuilding& building = g_.GetBuilding(b);
        const int owner = building.owner - 1;
        // An unowned building gives owner -1 and passes, so neutral airports and ports count along
        // with the player's own and those of allies.
        if (owner >= 0 && owner != p_ && !g_.IsAllied(p_, owner)) continue;
        const int kind = g_.BuildingLand(building).kind;
        airport = airport || kind == kLandAirport;
        port = port || kind == kLandPort;
    }
}

// Only copies. The caller must zero the carried record and lower slotsLeft_ once the troop is to
// stay; until then the slot can be given back by zeroing it.
int BRPCCarryOverPlacer::TakeSlot(int i) {
    const int s = g_.FindFreeTroopSlot(p_);
    if (s < 0) return -1;
    *g_.GetTroop(p_, s) = carried_[size_t(i)];
    return s;
}

// The troop is copied into the list first because the scanner works on a list slot. False means
// that no slot was free, which makes Run leave the category.
bool BRPCCarryOverPlacer::PlaceCarriedTroopNearHq(BRPCHexPoint hq, int i) {
    const int s = TakeSlot(i);
    if (s < 0) return false;
    BRPCPlacementHexScanner scanner(g_, p_, s);
    scanner.acceptStow = g_.GetRule(6) ? 1 : 0;
    scanner.Run(hq.col, hq.row, std::max(g_.MapWidth(), g_.MapHeight()));
    int col = 0, row = 0;
    BRPCTroop& t = *g_.GetTroop(p_, s);
    if (!scanner.GetCandidateHex(0, col, row)) {
        // No hex: the slot stays free and the record waits for the reserve pass.
        std::memset(static_cast<void*>(&t), 0, sizeof t);
        // True although nothing was placed: false would end the category, while a later troop may
        // still find a hex.
        return true;
    }
    // The candidate's extra value is used as a building number counted from 1: 3 stands for
    // building 2. Outside the valid range the troop goes onto the hex itself.
    const int building = scanner.GetCandidates().items[0].extra;
    t.SetPresence(1);
    t.col = static_cast<uint8_t>(col);
    t.row = static_cast<uint8_t>(row);
    // A stowed troop is entered in the building's stow slot and not in the hex cell; an off-grid
    // troop is entered in neither.
    if (building > 0 && building <= g_.BuildingCount()) {
        t.flags |= kTroopStowed;
        PutIntoFirstStowSlot(g_.GetBuilding(building - 1), p_, s);
    } else if (!t.IsOffGrid()) {
        g_.SetHexTroop(col, row, g_.TroopWeapon(t).GetLayer(), p_ + 1, s);
    }
    --slotsLeft_;
    // Zeroing the record keeps the reserve pass from adding the troop again. The cargo follows
    // only now, so that the carrier has already taken its own place from slotsLeft_.
    std::memset(static_cast<void*>(&carried_[size_t(i)]), 0, sizeof(BRPCTroop));
    if (t.flags & kTroopCarrying) PlaceCarriedCargo(s, true);
    return true;
}

// The reserve keeps the presence of 1000 that PrepareRecords gave it, and no hex cell or stow slot
// is written for it.
bool BRPCCarryOverPlacer::AddCarriedTroopAsReserve(int i) {
    const int s = TakeSlot(i);
    if (s < 0) return false;
    // The hex a reserve kept from the last stage's map may lie off this one: it arrives near the
    // headquarters instead (the first hex when there is none).
    BRPCTroop& t = *g_.GetTroop(p_, s);
    if (!g_.IsOnMap(t.col, t.row)) {
        const BRPCHexPoint hq = g_.FindHeadquartersHex(p_);
        const bool onMap = g_.IsOnMap(hq.col, hq.row);
        t.col = static_cast<uint8_t>(onMap ? hq.col : 0);
        t.row = static_cast<uint8_t>(onMap ? hq.row : 0);
    }
    --slotsLeft_;
    std::memset(static_cast<void*>(&carried_[size_t(i)]), 0, sizeof(BRPCTroop));
    if (g_.GetTroop(p_, s)->flags & kTroopCarrying) PlaceCarriedCargo(s, false);
    return true;
}

// Turns cargo links from buffer positions into list slots: cargo 5 means carried record 4, and if
// that lands in slot 12 the carrier gets SetCargo(k, 12). Cargo may carry cargo, hence the
// recursion. It ends even on circular links, because a record is zeroed before its own cargo is
// followed and is then no longer in use.
void BRPCCarryOverPlacer::PlaceCarriedCargo(int s, bool onMap) {
    for (int k = 0; k < kCargoSlots; ++k) {
        BRPCTroop& carrier = *g_.GetTroop(p_, s);
        int list = p_;
        const int cargo = carrier.GetCargo(k, list);
        if (cargo == 0) continue;
        const int i = cargo - 1;
        // The cargo must be in the player's own list, still wait in the buffer and have a place
        // under the limit; otherwise the link is cleared, as it would point at an unrelated slot.
        const int d = list == p_ && IsCarriedInUse(i) && slotsLeft_ > 0 ? TakeSlot(i) : -1;
        if (d < 0) {
            carrier.ClearCargo(k);  // civilians, a bad index or no room left
            continue;
        }
        --slotsLeft_;
        std::memset(static_cast<void*>(&carried_[size_t(i)]), 0, sizeof(BRPCTroop));
        BRPCTroop& c = *g_.GetTroop(p_, d);
        // Cargo of a reserve is left at the presence of 1000, like its carrier.
        if (onMap) c.SetPresence(1);
        c.col = carrier.col;  // cargo stays on its carrier's hex
        c.row = carrier.row;
        c.carrierList = static_cast<uint8_t>(p_ + 1);
        c.carrier = static_cast<uint16_t>(s + 1);
        carrier.SetCargo(k, d);
        if (c.flags & kTroopCarrying) PlaceCarriedCargo(d, onMap);
    }
    BRPCTroop& carrier = *g_.GetTroop(p_, s);
    // When no cargo could come along, the flag goes too, so that flag and cargo slots agree.
    if (!carrier.HasCargo()) carrier.flags &= static_cast<uint16_t>(~kTroopCarrying);
}

void BRPCCarryOverPlacer::Run() {
    BRPCTroopList& list = g_.Troops().List(p_);
    const int limit = std::min<int>(g_.GetCountry(p_).troopLimit, kTroopSlotsPerList);
    // The count is only raised, so slots the scenario already uses beyond the limit stay in the
    // list.
    list.count = std::max(list.count, limit);
    const BRPCHexPoint hq = g_.FindHeadquartersHex(p_);
    PrepareRecords();
    // Troops the new scenario gives the player count against the limit: with a limit of 100 and 60
    // troops present, 40 carried ones fit. A result of zero or less places nothing.
    slotsLeft_ = limit - g_.CountTroops(p_);
    UnlinkOrphanCargo();
    bool airport = false, port = false;
    FindHarbours(airport, port);
    // The first pass puts troops on the map, the second makes reserves of what is left. Without an
    // airport, categories 0 and 1 wait for the second pass, as do 3 and 4 without a port.
    for (int pass = 0; pass < 2; ++pass) {
        for (int category : kCategoryOrder) {
            if (pass == 0 && (category == 0 || category == 1) && !airport) continue;
            if (pass == 0 && (category == 3 || category == 4) && !port) continue;
            for (int i = 0; i < Count() && slotsLeft_ > 0; ++i) {
                const BRPCTroop& t = carried_[size_t(i)];
                // Troops aboard are passed over because their carrier brings them. The category is
                // looked up last, since an unused record has no meaningful weapon.
                if (!t.InUse() || (t.flags & kTroopAboard) || CategoryOf(t) != category) continue;
                const bool placed = pass == 0 ? PlaceCarriedTroopNearHq(hq, i) : AddCarriedTroopAsReserve(i);
                if (!placed) break;
            }
        }
    }
}

static_assert(kMaxSaveFileBytes >= kMaxCampaignFileBytes + (8u << 20), "a save holds the largest campaign");

// ---- Loading ----------------------------------------------------------------------------

bool BRPCGame::LoadCampaign(const std::string& path) {
    std::vector<uint8_t> image;
    bool shown = false;
    if (ReadDataFile(path, image) && image.size() <= kMaxCampaignFileBytes &&
        LoadCampaignImage(std::move(image), &shown))
        return true;
    // A failure that was already reported while loading the image is not shown a second time.
    if (!shown) ShowLoadFailure(path);
    return false;
}

// Every stage the title record counts is stored and reads as a scenario that fits the master
// data, so a damaged or missing later stage is refused with the campaign, not at its stage change.
bool BRPCGame::CheckCampaignStages(const std::vector<uint8_t>& image, int stages, bool* shown) {
    if (stages < 1) return false;
    // Starts at 1 because LoadCampaignImage reads and loads the first scenario itself. These
    // stages are only tested here and their data is dropped.
    for (int i = 1; i < stages; ++i) {
        size_t size = 0;
        const uint8_t* stage = GetCampaignScenarioImage(i, image.data(), image.size(), size);
        auto data = std::make_unique<BRPCScenarioData>();
        if (stage == nullptr || !BRPCScenarioReader::ReadImage(stage, size, *data) ||
            !AcceptScenario(*data, shown))
            return false;
    }
    return true;
}

// The steps that can fail come before ClearCampaign, so a refused image leaves the campaign fields
// as they were.
bool BRPCGame::LoadCampaignImage(std::vector<uint8_t> image, bool* shown) {
    std::array<uint8_t, 40> header{};
    BRPCCampaignReader::Table table{};
    // Only the title record is wanted. The other destinations stay null, so their entries are
    // neither checked nor copied.
    table[0] = {header.data(), kCampaignTitleRecordBytes};
    if (!BRPCCampaignReader(table).ReadImage(image.data(), image.size())) return false;
    if (!CheckCampaignStages(image, header[kCampaignTitleBytes], shown)) return false;
    size_t size = 0;
    const uint8_t* first = GetCampaignScenarioImage(0, image.data(), image.size(), size);
    auto data = std::make_unique<BRPCScenarioData>();
    if (first == nullptr || !BRPCScenarioReader::ReadImage(first, size, *data) ||
        !LoadScenarioData(*data, shown))
        return false;
    ClearCampaign();
    campaign_ = 1;
    campaignStage_ = 1;
    campaignScenarios_ = header[kCampaignTitleBytes];
    campaignState_.flag = 1;
    std::memcpy(campaignState_.title, header.data(), kCampaignTitleBytes);
    campaignState_.stage = 1;
    campaignState_.scenarios = header[kCampaignTitleBytes];
    // The whole image is kept because later stages are read from it. The move must come after the
    // last use of first, which points into the image.
    campaignFile_ = std::move(image);
    campaignState_.imageSize = static_cast<uint32_t>(campaignFile_.size());
    // Needs the countries of the loaded scenario, and must follow ClearCampaign, which would wipe
    // the player it stores.
    FindCampaignPlayer();
    return true;
}

void BRPCGame::ClearCampaign() {
    campaignFile_.clear();
    std::memset(static_cast<void*>(&campaignState_), 0, sizeof campaignState_);
    campaign_ = 0;
    campaignStage_ = 0;
    campaignScenarios_ = 0;
    carryOver_.clear();
}

// The first participating user country becomes the campaign's player. If there is none, the fields
// keep their values, which are 0 after ClearCampaign.
void BRPCGame::FindCampaignPlayer() {
    for (int c = 0; c < kCountryCount; ++c) {
        if (!TakesPart(countries_[c]) || !IsUserCountry(c)) continue;
        campaignState_.player = static_cast<uint8_t>(c);
        campaignState_.firstLimit = countries_[c].troopLimit;
        return;
    }
}

bool BRPCGame::HasNextCampaignScenario() const {
    // The stage counts from 1 and scenarios from 0, so the current stage is also the index of the
    // next scenario: in stage 2 of 5, index 2 is the third one. In stage 5 nothing follows.
    const unsigned stage = static_cast<uint8_t>(campaignStage_);
    if (stage >= static_cast<uint8_t>(campaignScenarios_)) return false;
    size_t size = 0;
    return GetCampaignScenarioImage(static_cast<int>(stage), campaignFile_.data(), campaignFile_.size(),
                                    size) != nullptr;
}

bool BRPCGame::IsCampaignPlayerAlive() const {
    const int p = campaignState_.player;
    return p < kCountryCount && TakesPart(countries_[p]) && countries_[p].result < 100;
}

// A campaign looks only at its stored player. Otherwise one participating country on the human
// side with a result below 100 is enough, and a game without user countries always counts as
// playing.
bool BRPCGame::IsUserCountryPlaying() const {
    if (IsCampaign()) return IsCampaignPlayerAlive();
    bool anyHuman = false;
    for (int c = 0; c < kCountryCount; ++c) anyHuman = anyHuman || IsUserCountry(c);
    if (!anyHuman) return true;
    for (int c = 0; c < kCountryCount; ++c)
        if (TakesPart(countries_[c]) && IsOnHumanSide(c) && countries_[c].result < 100) return true;
    return false;
}

// ---- Carry-over -------------------------------------------------------------------------

void BRPCGame::CopyCarryOverTroops() {
    const int p = campaignState_.player;
    carryOver_.clear();
    if (p >= kCountryCount) return;
    const BRPCTroopList& l = troops_.List(p);
    const int n = std::clamp(l.count, 0, kTroopSlotsPerList);
    // Free slots are copied too, so a troop's position in the buffer equals its old slot number
    // and the carrier and cargo links still hold.
    carryOver_.assign(l.slots.get(), l.slots.get() + n);
}

// The pointer is good only until the buffer is next filled or cleared.
BRPCTroop* BRPCGame::GetCarryOverTroop(int index) {
    if (index < 0 || index >= GetCarryOverCount()) return nullptr;
    return &carryOver_[static_cast<size_t>(index)];
}

// Expects CopyCarryOverTroops to have run, as loading replaces the troop lists. The player must be
// back in its old slot before the carried troops are placed.
bool BRPCGame::LoadNextCampaignStage() {
    if (!IsCampaign() || !HasNextCampaignScenario()) return false;
    size_t size = 0;
    const uint8_t* image =
        GetCampaignScenarioImage(campaignStage_, campaignFile_.data(), campaignFile_.size(), size);
    if (!LoadScenarioImage(image, size)) return false;
    // The stage advances only after a successful load, so a failed one does not skip a scenario.
    ++campaignStage_;
    campaignState_.stage = static_cast<uint8_t>(campaignStage_);
    int h = 0;
    for (int c = 0; c < kCountryCount; ++c) {
        if (TakesPart(countries_[c]) && IsUserCountry(c)) {
            h = c;
            break;
        }
    }
    const int p = campaignState_.player;
    // The new scenario may seat the user elsewhere: if the player was country 0 and the user is
    // now country 2, the two slots trade places and the campaign's player stays 0.
    if (p < kCountryCount && h != p) SwapCountrySlots(p, h);
    PlaceCarriedOverTroops();
    return true;
}

// Exchanges two countries along with the references to them. Alliance masks number their bits from
// 0, while owners, hex words, stow slots and carrier lists store the number plus one: swapping 0
// and 2 trades bits 0 and 2, but the values 1 and 3.
void BRPCGame::SwapCountrySlots(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= kCountryCount || b >= kCountryCount) return;
    std::swap(countries_[a], countries_[b]);
    for (BRPCCountry& c : countries_)
        if (TakesPart(c)) SwapBits(c.alliance, a, b);
    SwapBits(civilians_.alliance, a, b);
    std::swap(troops_.List(a), troops_.List(b));
    for (int list : {a, b}) {
        BRPCTroopList& l = troops_.List(list);
        for (int k = 0; k < std::min(l.count, kTroopSlotsPerList); ++k)
            SwapValue(l.slots[k].carrierList, a + 1, b + 1);
    }
    for (BRPCHexCell& cell : map_.cells)
        for (uint16_t& word : cell.list) SwapValue(word, a + 1, b + 1);
    for (BRPCBuilding& building : buildings_) {
        SwapValue(building.owner, a + 1, b + 1);
        for (BRPCStowSlot& s : building.stow) SwapValue(s.list, a + 1, b + 1);
    }
}

void BRPCGame::PlaceCarriedOverTroops() {
    const int p = campaignState_.player;
    if (p < kCountryCount) BRPCCarryOverPlacer(*this, carryOver_, p).Run();
    // The buffer is released even when the player number is out of range and nothing was placed.
    FreeCarryOverTroops();
    if (p < kCountryCount) ResetCountryThinkState(p);
}

// ---- Restart into the next stage --------------------------------------------------------

bool BRPCGame::PrepareCampaignRestart() {
    // Reset first, so that a refused restart leaves no flag from an earlier one. The troops are
    // copied while the lists of the finished stage still stand.
    restartFlag = 0;
    if (!IsCampaign() || !IsCampaignPlayerAlive() || !HasNextCampaignScenario()) return false;
    restartFlag = 1;
    CopyCarryOverTroops();
    return true;
}

bool BRPCGame::ResumeCampaignStage(const std::function<void()>& showBriefing) {
    if (!flowThread_) return false;  // only the running flow thread's restart resumes a stage
    // From here the finished stage cannot be resumed: if the load then fails, the caller has to
    // end the game.
    ClearPlayState();
    if (!LoadNextCampaignStage()) return false;
    if (showBriefing) showBriefing();
    StartGamePlay();
    return true;
}

BRPCGame::StageAnswer BRPCGame::AnswerCampaignStage(const std::function<void()>& showBriefing) {
    // A stop answers the request with 0 and the message may still arrive afterwards.
    if (requests_.IsStopping() || !IsCampaignStageAsked()) return StageAnswer::NotAsked;
    // The stage is loaded and started before the request is answered, so the waiting flow thread
    // does not run on until the new stage is ready.
    const bool started = ResumeCampaignStage(showBriefing);
    // A stop during the briefing has answered the flow thread already; the stop ends the game.
    if (!requests_.Release(BRPCRequestSlot::CampaignStage, started ? 1 : 0)) return StageAnswer::NotAsked;
    return started ? StageAnswer::Started : StageAnswer::Refused;
}

// Asks the main window to load the next stage and waits for its answer. posted tells a refusal
// from a message that could not be sent; in the second case this thread resumes the stage itself,
// without a briefing, unless a stop is under way.
bool BRPCGame::RestartCampaignInPlace(std::atomic<bool>& stopFlag) {
    if (requests_.IsStopping()) return false;  // stopped from outside: the game ends here
    bool posted = false;
    const int answer = requests_.Await(BRPCRequestSlot::CampaignStage, [this, &posted] {
        posted = requests_.Window().PostToMain(BRPCMsg::MainCampaignStage, 0, 0);
        return posted;
    });
    const bool loaded = posted ? answer == 1 : !requests_.IsStopping() && ResumeCampaignStage();
    // The flags are cleared only for a loaded stage; after a failure they stay as they are and the
    // result is false.
    return loaded && ResumeFlowAfterRestart(stopFlag);
}

bool BRPCGame::ResumeFlowAfterRestart(std::atomic<bool>& stopFlag) {
    // A stop takes this lock around setting the thread's stop flag and refusing the waits, so it
    // either comes before (seen here) or after (its flags survive the clearing below).
    std::lock_guard<std::mutex> lock(flowStopMutex_);
    if (requests_.IsStopping()) return false;
    requests_.pauseRequested = false;
    requests_.Begin();
    stopFlag = false;
    return true;
}
