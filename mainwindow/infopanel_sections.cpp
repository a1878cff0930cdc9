// The info panel's status, unit and hex sections, drawn into the panel bitmap.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/font.h"
#include "game/game.h"
#include "mainwindow/infopanel.h"
#include "mainwindow/infopanel_draw.h"
#include "w32/gdi/gdi.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

// All are PALETTERGB values with the bytes in the order blue, green, red: 0x40a0ff is red 255,
// green 160 and blue 64.
constexpr COLORREF kWhite = 0x2ffffff, kRed = 0x20000ff, kOrange = 0x240a0ff, kGrey = 0x2808080;
// Black: keyed pictures leave out the pixels of this colour.
constexpr COLORREF kKey = 0x2000000;
// The first rows of the clean copies BuildBackground takes; the two places must change together.
constexpr int kStatusTop = 184, kUnitTop = 253, kHexTop = 532;
constexpr int kLand32Base = 0, kLand32Build = 1, kCategory = 2, kUnit32 = 7, kCivilian32 = 8, kNumerals = 9;
constexpr int kNormalFont12 = 4;
// The gauges of the hex section end where the section's boxes end.
constexpr int kGaugeRight = 200;

// One section's drawing: the clean background copied back, the panel font and colours set, and
// everything restored and the rectangle invalidated at the end.
class SectionPainter {
public:
    // Wipes the section as soon as it is made. A method that creates the painter and then returns
    // early therefore leaves a blank section, which is how the sections are cleared.
    SectionPainter(HWND window, kwCBitmap& panel, kwCBitmap& back, int top, kwCFont* font)
        : window_(window), panelDC_(panel), top_(top) {
        int size[2] = {0, 0};
        back.GetSize(size);
        height_ = size[1];
        dc_ = panelDC_.dc.GetHandle();
        panelDC_.dc.DrawBitmap(0, top, back.GetHandle(), RECT{0, 0, size[0], size[1]});
        // Without a usable font the DC keeps its own, and savedFont_ stays null so that the
        // destructor restores nothing.
        if (font && font->GetHandle()) savedFont_ = SelectObject(dc_, font->GetHandle());
        savedColour_ = SetTextColor(dc_, kWhite);
        savedMode_ = SetBkMode(dc_, TRANSPARENT);
    }
    // The body runs while panelDC_ still exists, so the old font and colours go back before the
    // bitmap is released. Only this section's rows are invalidated.
    ~SectionPainter() {
        if (savedFont_) SelectObject(dc_, savedFont_);
        SetTextColor(dc_, savedColour_);
        SetBkMode(dc_, savedMode_);
        RECT r{0, top_, BRPCInfoPanelWindow::kWidth, top_ + height_};
        InvalidateRect(window_, &r, FALSE);
    }
    // Goes back to white after each text, so a colour holds for one call. DT_NOPREFIX shows an &
    // in a name as it is instead of underlining the next letter.
    void Text(const char* text, int l, int t, int r, int b, UINT align = DT_LEFT, COLORREF colour = kWhite) {
        SetTextColor(dc_, colour);
        RECT rect{l, t, r, b};
        DrawTextA(dc_, text, -1, &rect, DT_NOPREFIX | align);
        SetTextColor(dc_, kWhite);
    }
    // A null picture or an empty size draws nothing, so callers can pass a shared bitmap or a
    // gauge part of length 0 without testing it.
    void Picture(int x, int y, const kwCBitmap* from, int sx, int sy, int w, int h, bool keyed = false) {
        if (!from || w <= 0 || h <= 0) return;
        const RECT src{sx, sy, sx + w, sy + h};
        if (keyed)
            panelDC_.dc.DrawBitmapTransparent(x, y, from->GetHandle(), src, kKey);
        else
            panelDC_.dc.DrawBitmap(x, y, from->GetHandle(), src);
    }
    // A gauge of width maximum: the full part v (clamped), then the empty part; a pixel a
    // point, cut off at the right edge of the gauge box so a large maximum stays in the panel.
    void Gauge(const kwCBitmap* strip, int x, int y, int fullY, int v, int maximum) {
        // From x 120 there is room for 80 pixels: 50 of 100 gives 50 full and 30 empty, 90 of 100
        // gives 80 full and none empty.
        const int room = std::max(kGaugeRight - x, 0);
        // Must come before the clamp, whose upper bound may not lie below its lower one.
        maximum = std::max(maximum, 0);
        v = std::clamp(v, 0, maximum);
        const int full = std::min(v, room), empty = std::min(maximum, room) - full;
        Picture(x, y, strip, 452, fullY, full, 8);
        Picture(x + full, y, strip, 452, 48, empty, 8);
    }

private:
    HWND window_;
    BRPCPanelDC panelDC_;
    HDC dc_ = nullptr;
    int top_;
    int height_ = 0;
    HGDIOBJ savedFont_ = nullptr;
    COLORREF savedColour_ = 0;
    int savedMode_ = 0;
};

// Stops at the field's size, so a name that fills its array without a closing zero is not read
// past the end.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

template <class... A>
std::string Format(const char* format, A... args) {
    // snprintf cuts a longer text to 63 characters and always ends it with a zero.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, args...);
    return buffer;
}

// Uses whole-number division: with a full value of 10, up to 2 is red, 3 to 5 orange and the rest
// white. A full value of 0 or less has no share and stays white.
COLORREF ShareColour(int value, int full) {
    if (full <= 0) return kWhite;
    if (value <= full / 4) return kRed;
    if (value <= full / 2) return kOrange;
    return kWhite;
}

}  // namespace

// The one test of whether a unit's figures may be shown, used by the unit section, the move line
// and the detail sheet. It takes lists 0 to 8 and 100 to 107, and the unit must be present.
const BRPCTroop* BRPCInfoPanelWindow::VisibleTroop(int list, int index) const {
    if (list < 0 || index < 0) return nullptr;
    if (!((list >= 0 && list <= 8) || (list >= 100 && list <= 107))) return nullptr;
    const BRPCTroop* troop = game_.GetTroop(list, index);
    if (!troop || troop->Presence() != 1) return nullptr;
    // An unseen hostile's figures are not given away.
    const int viewer = game_.TurnState().viewer;
    // A viewer of 8 or more skips the sight test and is shown any present unit.
    if (viewer < 8 && !game_.IsTroopSeenBy(viewer, list, index)) return nullptr;
    return troop;
}

// Copies everything the section needs into a plain value, so drawing it later does not read the
// turn state again.
BRPCPanelStatus BRPCInfoPanelWindow::ReadStatus(const BRPCGame& game) {
    BRPCPanelStatus s;
    const BRPCTurnState& turn = game.TurnState();
    s.turn = turn.turn;
    s.phase = turn.phase;
    s.current = turn.current;
    s.viewer = turn.viewer;
    // Only 0 to 7 index a country; for any other current value the funds and price rate stay 0.
    if (s.current >= 0 && s.current < 8) {
        s.funds = game.GetCountry(s.current).funds;
        s.priceRate = game.GetCountry(s.current).priceRate;
    }
    for (int i = 0; i < 8; ++i) {
        const BRPCCountry& c = game.GetCountry(i);
        // One bit a country: with countries 0 and 2 taking part, sides is 5.
        if (c.player != 0 && c.participation == 1) s.sides |= static_cast<uint8_t>(1u << i);
    }
    return s;
}

// wParam: turn (16 bits), phase, current, viewer, sides (8 bits each), the packed flag;
// lParam: funds (32 bits), price rate (16 bits).
void BRPCInfoPanelWindow::PackStatus(const BRPCPanelStatus& s, uintptr_t& wParam, intptr_t& lParam) {
    // Turn 12, phase 3 and current 1 give 0x0103000C in the low 32 bits. The masks keep each value
    // in its own field, so a negative one cannot spill over but comes back as a large positive
    // number. The layout needs 64-bit message parameters.
    wParam = kPackedStatus | (uintptr_t(s.turn & 0xFFFF)) | (uintptr_t(s.phase & 0xFF) << 16) |
             (uintptr_t(s.current & 0xFF) << 24) | (uintptr_t(s.viewer & 0xFF) << 32) |
             (uintptr_t(s.sides) << 40);
    // Funds go through uint32_t first; otherwise the sign bits of a negative amount would run into
    // the price rate.
    lParam = static_cast<intptr_t>(uint64_t(uint32_t(s.funds)) | (uint64_t(s.priceRate & 0xFFFF) << 32));
}

BRPCPanelStatus BRPCInfoPanelWindow::UnpackStatus(uintptr_t wParam, intptr_t lParam) {
    BRPCPanelStatus s;
    s.turn = static_cast<int>(wParam & 0xFFFF);
    s.phase = static_cast<int>((wParam >> 16) & 0xFF);
    s.current = static_cast<int>((wParam >> 24) & 0xFF);
    s.viewer = static_cast<int>((wParam >> 32) & 0xFF);
    s.sides = static_cast<uint8_t>((wParam >> 40) & 0xFF);
    const uint64_t l = static_cast<uint64_t>(lParam);
    // Turning the low 32 bits back into a signed value restores a debt: 0xFFFFFFFB is -5 again.
    s.funds = static_cast<int32_t>(static_cast<uint32_t>(l));
    s.priceRate = static_cast<int>((l >> 32) & 0xFFFF);
    return s;
}

void BRPCInfoPanelWindow::DrawStatus() { DrawStatus(ReadStatus(game_)); }

void BRPCInfoPanelWindow::DrawStatus(const BRPCPanelStatus& turn) {
    if (!panel_ || !strip_ || !statusBack_) return;
    // Made before the test below, so the section is left blank while notifications are off.
    SectionPainter p(hwnd, *panel_, *statusBack_, kStatusTop, game_.GetFont(kNormalFont12));
    const int current = turn.current;
    if (!game_.Requests().notificationsActive || current > 8) return;
    const int viewer = turn.viewer;
    // Another country's funds and price rate show as question marks unless rule 32 opens them.
    const bool figures = game_.GetRule(32) || viewer == current;
    const uint8_t* header = game_.GetMapHeader();
    // The turn limit is stored low byte first: the bytes 0x2C and 0x01 make 300.
    const int limit = header[566] | (header[567] << 8);
    p.Text(Format("%03d/%03d", turn.turn, limit).c_str(), 48, 188, 108, 200, DT_RIGHT);
    // The strip has a row for each phase, from y 72 for phase 1 to 142 for phase 6, and a column
    // 40 wide for each country. A current value of 8 has its column at 500 instead.
    if (turn.phase >= 1 && turn.phase <= 6)
        p.Picture(160, 186, strip_.get(), current == 8 ? 500 : current * 40, 58 + 14 * turn.phase, 40, 14);
    // A viewer of 8 gets neither figure. A current value of 8 belongs to no country, so dashes are
    // drawn for it.
    if (viewer < 8) {
        if (current > 7) {
            p.Text("--", 48, 208, 108, 220, DT_RIGHT);
            p.Text("--", 160, 208, 200, 220, DT_RIGHT);
        } else {
            p.Text(figures ? Format("%d", turn.funds).c_str() : "?????????", 48, 208, 108, 220, DT_RIGHT);
            const std::string price = !game_.GetRule(9) ? "--"
                                      : figures         ? Format("%d%%", turn.priceRate)
                                                        : "???%";
            p.Text(price.c_str(), 160, 208, 200, 220, DT_RIGHT);
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (!(turn.sides & (1u << i))) continue;
        // Each country keeps its place whether or not the others take part; the one whose turn it
        // is comes from the second row of pictures.
        p.Picture(8 + 24 * i, 228, strip_.get(), 24 * i, i == current ? 60 : 48, 24, 12);
    }
}

// The selection is stored before any test, so a unit that cannot be shown now is tried again at
// the next refresh, and ShowMoveType works from the same selection.
void BRPCInfoPanelWindow::ShowTroop(int list, int index) {
    shownList_ = list;
    shownIndex_ = index;
    if (!panel_ || !strip_ || !unitBack_) return;
    SectionPainter p(hwnd, *panel_, *unitBack_, kUnitTop, game_.GetFont(kNormalFont12));
    const BRPCTroop* troop = VisibleTroop(list, index);
    if (!troop) return;
    // Lists 100 to 107 belong to countries 0 to 7 as well, so 102 uses the pictures of country 2.
    const int country = list >= 100 ? list - 100 : list;
    const BRPCWeapon& w = game_.TroopWeapon(*troop);
    // Clamped because it indexes the weapon's arm sets below.
    const int set = std::clamp<int>(troop->armSet, 0, kArmSetCount - 1);
    const BRPCArmSet& s = w.armSets[set];

    p.Text(Bounded(troop->name, sizeof(troop->name)).c_str(), 8, 256, 200, 268);
    p.Text(Bounded(w.name, sizeof(w.name)).c_str(), 8, 276, 200, 288);
    const int n = w.icon;
    // Sixteen icons go down a column and each country starts four columns on: icon 37 of country 2
    // is in column 37 / 16 + 8 = 10, row 5, at 320, 160. Icons from 100 come from a single row
    // without country colours.
    if (n < 100)
        p.Picture(8, 296, game_.GetSharedBitmap(kUnit32), ((n / 16) + 4 * country) * 32, (n % 16) * 32, 32,
                  32, true);
    else
        p.Picture(8, 296, game_.GetSharedBitmap(kCivilian32), (n - 100) * 32, 0, 32, 32, true);
    // Strength numeral: 0 draws nothing, above ten draws ten.
    const int k = std::min(troop->GetDisplayStrength(w), 10);
    // The numerals start at 1 and are ten pixels wide, so 3 is taken from x 20.
    if (k > 0) p.Picture(27, 312, game_.GetSharedBitmap(kNumerals), 10 * k - 10, 0, 10, 10, true);

    // transformTo counts from 1, and 0 means there is no other form.
    const BRPCWeapon* transform = w.transformTo ? &game_.GetWeapon(w.transformTo - 1) : nullptr;
    p.Picture(80, 292, game_.GetSharedBitmap(kCategory), 16 * w.GetIconIndex(transform),
              list == 8 ? 0 : 16 * (list + 1), 16, 16);
    const BRPCWeaponType& type = game_.GetWeaponType(w.weaponType);
    p.Text(Bounded(type.name, sizeof(type.name)).c_str(), 100, 296, 184, 308);
    const int rank = std::clamp(GetExperienceRank(*troop), 0, 5);
    // The ranks run from right to left in the strip: rank 0 is at 544, rank 5 at 464.
    p.Picture(80, 312, strip_.get(), 544 - 16 * rank, 16, 16, 16);
    const int progress = std::clamp(GetExperienceProgress(*troop), 0, 100);
    // One pixel a point: the two parts together are 100 wide, and at 100 the empty part is left
    // out.
    p.Picture(100, 314, strip_.get(), 352, 32, progress, 12);
    if (progress < 100) p.Picture(100 + progress, 314, strip_.get(), 352, 44, 100 - progress, 12);

    const int machines = troop->GetMachineCount(w);
    p.Text(Format("%2d", machines).c_str(), 36, 336, 48, 348, DT_LEFT, ShareColour(machines, w.machines));
    p.Text(Format("/%2d", w.machines).c_str(), 48, 336, 66, 348);
    p.Text(Format("%3d", troop->fuel).c_str(), 104, 336, 122, 348, DT_LEFT, ShareColour(troop->fuel, s.fuel));
    p.Text(Format("/%3d", s.fuel).c_str(), 122, 336, 146, 348);
    // Fatigue counts only under rule 11; it turns red from 50.
    if (game_.GetRule(11))
        p.Text(Format("%2d", troop->fatigue).c_str(), 184, 336, 196, 348, DT_LEFT,
               troop->fatigue >= 50 ? kRed : kWhite);
    else
        p.Text("--", 184, 336, 196, 348);
    p.Text(Format("%2d", s.move).c_str(), 72, 356, 84, 368);
    p.Text(Format("%2d", s.fastMove).c_str(), 172, 356, 184, 368);
    p.Picture(36, 372, strip_.get(), troop->jammedBy ? 408 : 352, 16, 56, 16);
    // Clamped to the five layer pictures, each 56 wide: layer 3 is taken from x 520.
    const int layer = std::clamp(w.GetLayer(), 0, 4);
    p.Picture(136, 372, strip_.get(), 352 + 56 * layer, 0, 56, 16);

    // At most five lines fit: the last starts at 488 and ends above the row of arm sets at 504.
    for (int a = 0; a < kArmCount && a < 5; ++a) {
        const BRPCArm& arm = w.arms[a];
        const std::string name = Bounded(arm.name, sizeof(arm.name));
        // A slot that is empty or named なし (none) leaves its line blank; the others do not move
        // up, since y follows the slot number.
        if (name.empty() || name == "なし") continue;
        const int y = 424 + 16 * a;
        // An arm for which the chosen set has no ammunition is still listed, but in grey.
        const bool carried = s.ammo[a] != 0;
        const COLORREF base = carried ? kWhite : kGrey;
        p.Text(name.c_str(), 8, y, 104, y + 12, DT_LEFT, base);
        const bool attack = arm.flags & 0x08, defence = arm.flags & 0x10;
        // Both flags together give 全 (all); otherwise 攻 (attack) or 防 (defence) appears alone, or
        // nothing.
        const char* use = attack && defence ? "全" : attack ? "攻" : defence ? "防" : "";
        p.Text(use, 112, y, 124, y + 12, DT_LEFT, base);
        if (arm.flags & 0x40) p.Text("Ｅ", 124, y, 136, y + 12, DT_LEFT, base);
        const bool noRange = arm.kind == 5 || arm.kind == 10;
        p.Text(noRange ? "--" : Format("%2d", arm.range).c_str(), 152, y, 164, y + 12, DT_LEFT, base);
        p.Text(Format("%2d", troop->ammo[a]).c_str(), 184, y, 196, y + 12, DT_LEFT,
               carried ? ShareColour(troop->ammo[a], s.ammo[a]) : kGrey);
    }
    for (int i = 0; i < 4 && i < kArmSetCount; ++i) {
        if (!w.IsArmSetUsable(i)) continue;
        // The chosen set comes from the lower row of pictures; an unusable set leaves a gap in its
        // place.
        p.Picture(12 + 48 * i, 504, strip_.get(), 192 + 40 * i, i == set ? 56 : 40, 40, 16);
    }
}

// The hex is stored first, as ShowTroop does with its unit. The painter wipes the whole section
// including the move line, so ShowMoveType has to run after this to be seen.
void BRPCInfoPanelWindow::ShowHex(int col, int row) {
    shownCol_ = col;
    shownRow_ = row;
    if (!panel_ || !strip_ || !hexBack_) return;
    SectionPainter p(hwnd, *panel_, *hexBack_, kHexTop, game_.GetFont(kNormalFont12));
    if (col < 0 || !game_.IsOnMap(col, row)) return;
    const BRPCLand& t = game_.GetLand(game_.TerrainAt(col, row).terrain);
    const BRPCBuilding* b = t.kind > 10 ? game_.BuildingOnHex(col, row) : nullptr;
    p.Text(Bounded(t.name, sizeof(t.name)).c_str(), 36, 536, 132, 548, DT_CENTER);
    p.Text(b ? Format("%4d", t.income).c_str() : " --", 172, 536, 196, 548);
    // The building sheet has a row for each owner, and an owner above 8 falls back to row 0.
    if (b)
        p.Picture(8, 556, game_.GetSharedBitmap(kLand32Build), 32 * t.picture,
                  b->owner <= 8 ? 32 * b->owner : 0, 32, 32, true);
    else
        p.Picture(8, 556, game_.GetSharedBitmap(kLand32Base), 32 * t.picture, 0, 32, 32, true);
    if (b)
        p.Text(Format("%d/%d/%d/%d/%d", t.searchRadius[0], t.searchRadius[1], t.searchRadius[2],
                      t.searchRadius[3], t.searchRadius[4])
                   .c_str(),
               96, 556, 150, 568);
    else
        p.Text("-/-/-/-/-", 96, 556, 150, 568);
    // -1 means the hex has nothing with a durability, and the line stays empty. Land of kind 7
    // without a pillbox gives 0 instead, which draws an empty gauge.
    int durability = -1;
    if (b) {
        durability = b->durability;
    } else if (t.kind == 7) {
        const int pillbox = game_.FindPillbox(col, row);
        durability = pillbox >= 0 ? game_.GetPillbox(pillbox).durability : 0;
    }
    if (durability >= 0) {
        p.Text(Format("%3d/%3d", durability, t.durability).c_str(), 72, 616, 114, 628, DT_CENTER);
        p.Gauge(strip_.get(), 120, 618, 32, durability, t.durability);
    }
    if (b) {
        p.Text(Format("%3d/%3d", b->occupation, t.captureDurability).c_str(), 72, 596, 114, 608, DT_CENTER);
        p.Gauge(strip_.get(), 120, 598, 40, b->occupation, t.captureDurability);
    }
    p.Text(Format("X:%03d，Y:%03d", col, row).c_str(), 72, 636, 144, 648);
}

// Redraws a single line of the hex section. It does without SectionPainter, which would wipe the
// rest of the section along with it.
void BRPCInfoPanelWindow::ShowMoveType(bool onlyOnHex) {
    if (!panel_ || !hexBack_) return;
    const RECT line{98, 576, 200, 588};
    {
        BRPCPanelDC dc(*panel_);
        // The clean copy begins at the section's top, so panel row 576 is its row 44.
        dc.dc.DrawBitmap(line.left, line.top, hexBack_->GetHandle(),
                         RECT{line.left, line.top - kHexTop, line.right, line.bottom - kHexTop});
        const BRPCTroop* troop = VisibleTroop(shownList_, shownIndex_);
        // The figures are for the shown hex, which need not be the unit's own; onlyOnHex limits
        // them to the hex the unit stands on.
        if (troop && shownCol_ >= 0 && game_.IsOnMap(shownCol_, shownRow_) &&
            (!onlyOnHex || (troop->col == shownCol_ && troop->row == shownRow_))) {
            HDC h = dc.dc.GetHandle();
            kwCFont* font = game_.GetFont(kNormalFont12);
            // Font, colour and mode are restored by hand below, because BRPCPanelDC puts back only
            // the bitmap.
            HGDIOBJ savedFont = font && font->GetHandle() ? SelectObject(h, font->GetHandle()) : nullptr;
            const COLORREF savedColour = SetTextColor(h, kWhite);
            const int savedMode = SetBkMode(h, TRANSPARENT);
            const int type = game_.TroopWeapon(*troop).moveType;
            RECT r = line;
            DrawTextA(h, GetMoveTypeName(type), -1, &r, DT_NOPREFIX);
            const BRPCLand& t = game_.GetLand(game_.TerrainAt(shownCol_, shownRow_).terrain);
            // The move type indexes the land's table, so one outside it shows 0% instead.
            const int evasion = type >= 0 && type < kMoveTypeCount ? t.evasion[type] : 0;
            // Lies inside the line rectangle, so clearing and invalidating that line covers the
            // percentage too.
            RECT e{170, 576, 196, 588};
            DrawTextA(h, Format("%3d%%", evasion).c_str(), -1, &e, DT_NOPREFIX);
            if (savedFont) SelectObject(h, savedFont);
            SetTextColor(h, savedColour);
            SetBkMode(h, savedMode);
        }
    }
    InvalidateRect(hwnd, &line, FALSE);
}
