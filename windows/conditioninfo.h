#pragma once
// The condition info window (状況表): five chart pages comparing the countries — buildings by
// kind, income over the turns, units by type, machines destroyed and machines lost over the
// turns — chosen by a row of five buttons.

#include <array>
#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/window.h"
#include "w32/types.h"

class BRPCGame;
class BRPCMainServices;
class kwCImageButton;

// The first value of the ladder not below quantity; fallback when it exceeds them all.
int ScaleFromLadder(const std::vector<int>& ladder, int fallback, int quantity);
extern const std::vector<int> kBuildingBarLadder, kUnitBarLadder, kTurnLadder, kIncomeLadder, kMachineLadder;

// The kind group (0-4) of a terrain kind; -1 for kinds that are not counted.
int BuildingKindGroup(int kind);
// Map hexes by the group of their terrain's kind.
std::array<int, 5> MapBuildingGroupTotals(const BRPCGame& game);
// Buildings held by country and group (owners outside 1-8 are skipped).
std::array<std::array<int, 5>, 8> HeldBuildingGroups(const BRPCGame& game);
// Units on the map by country and group as the viewing country may count them (all zero with
// no viewing country): its own and allied units all, others only when seen and neither loaded
// nor stowed.
std::array<std::array<int, 6>, 8> CountedUnitGroups(const BRPCGame& game);

// One line piece of a history chart in plot pixels (x from the axis, height above the zero line).
struct BRPCChartSegment {
    int country;
    int x1, h1, x2, h2;
};
// The line pieces of statistic over the game's history with turn scale and vertical scale;
// shown[i] false leaves country i out.
std::vector<BRPCChartSegment> HistoryLineSegments(BRPCGame& game, int statistic, int turnScale,
                                                  int verticalScale, const std::array<bool, 8>& shown);

class BRPCConditionInfoWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_CONDITIONINFOWINDOW_CNAME";
    BRPCConditionInfoWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services);

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    void RebuildPage();
    void DrawFigures();

    // The page shown, kept for the whole run.
    static int selectedPage;
    int HorizontalScale() const { return horizontalScale_; }
    int VerticalScale() const { return verticalScale_; }
    kwCBitmap* Canvas() const { return canvas_.get(); }

private:
    void OnCreate();
    void Refresh();
    bool Shown(int country, bool byRule) const;
    void DrawHorizontalScale(w32::HDC dc, int x, int y);
    void DrawVerticalScale(w32::HDC dc, int x, int y);
    void DrawHistoryLines(w32::HDC dc, int x, int y, int statistic);
    void DrawBar(w32::HDC dc, int top, int count, int country);
    void Restore(w32::HDC dc, int left, int top, int right, int bottom);
    void DrawBuildingScale(w32::HDC dc);
    void DrawBuildingBars(w32::HDC dc);
    void DrawTroopBars(w32::HDC dc);

    std::unique_ptr<kwCBitmap> canvas_;
    std::unique_ptr<kwCBitmap> background_;
    int horizontalScale_ = 40;
    int verticalScale_ = 100;
    BRPCGame& game_;
    BRPCMainServices& services_;
    kwCImageButton* buttons_[5] = {};
};
