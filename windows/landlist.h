#pragma once
// The terrain reference windows: the terrain list (地形情報) with one row per terrain, and the
// movement, evasion and transportable-terrain tables with one 20-pixel column per terrain in a
// horizontally scrolling list. They show master data only and never refresh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/controls.h"
#include "framework/window.h"
#include "w32/types.h"

class BRPCGame;
class BRPCMainServices;
struct BRPCLand;

// Land indexes in ascending order of their number byte.
std::vector<int> LandsInNumberOrder(const BRPCGame& game);

// The texts of one terrain list row.
struct BRPCLandRowTexts {
    std::string name, income, search, capture, durability, stow;
    std::string marks[7];  // supply, rearm, refuel, flag 0x01, 0x10, 0x08, 0x04
};
BRPCLandRowTexts LandRowTexts(const BRPCLand& land);

// A cell of the movement (evasion false) or evasion table for movement type.
std::string LandTableCell(const BRPCLand& land, int moveType, bool evasion);
// The row top of a movement type in the movement and evasion tables.
int MoveTypeRowTop(int moveType);

// The transportable-terrain marks: 50 columns of 14 rows, 1 "○", 2 "×".
constexpr int kTransportColumns = 50;
constexpr int kTransportRows = 14;
extern const uint8_t BRPCTransportMarkTable[kTransportColumns * kTransportRows];

class BRPCLandListBox : public kwCControl {
public:
    BRPCLandListBox(kwCWindow* parent, const BRPCGame& game, kwCBitmap* rows, kwCBitmap* base,
                    kwCBitmap* build);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

private:
    const BRPCGame& game_;
    kwCBitmap* rows_;
    kwCBitmap* base_;
    kwCBitmap* build_;
};

class BRPCLandStripListBox : public kwCControl {
public:
    // height: the whole column; list items are at most 255 pixels high, so each column of the
    // list holds one item and its drawing reaches below the item's own rectangle.
    BRPCLandStripListBox(kwCWindow* parent, kwCBitmap* picture, int height);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

private:
    kwCBitmap* picture_;
    int height_;
};

class BRPCLandListWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_LANDLISTWINDOW_CNAME";
    BRPCLandListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services);
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;

private:
    void OnCreate();
    void PostClose();
    BRPCGame& game_;
    BRPCMainServices& services_;
    int frameWidth_ = 0, frameHeight_ = 0;
    std::unique_ptr<kwCBitmap> rows_, base_, build_;
    BRPCLandListBox* list_ = nullptr;
};

// The three tables share one window; the kind chooses picture, caption, height and values.
enum class BRPCLandTableKind { Move, Avoid, Transport };

class BRPCLandTableWindow : public kwCWindow {
public:
    BRPCLandTableWindow(BRPCLandTableKind kind, kwCWindow* owner, BRPCGame& game, BRPCMainServices& services);
    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int Columns() const { return columns_; }
    kwCBitmap* Picture() const { return picture_.get(); }
    // The strip height H.
    int StripHeight() const;

private:
    void OnCreate();
    void WriteValues();
    void PostClose();
    BRPCLandTableKind kind_;
    BRPCGame& game_;
    BRPCMainServices& services_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int columns_ = 0;
    std::unique_ptr<kwCBitmap> picture_;
    BRPCLandStripListBox* list_ = nullptr;
};

class BRPCLandMoveListWindow : public BRPCLandTableWindow {
public:
    static constexpr const char* kClassName = "BRPC_LANDMOVELISTWINDOW_CNAME";
    BRPCLandMoveListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
        : BRPCLandTableWindow(BRPCLandTableKind::Move, owner, game, services) {}
};
class BRPCLandAvoidListWindow : public BRPCLandTableWindow {
public:
    static constexpr const char* kClassName = "BRPC_LANDAVOIDLISTWINDOW_CNAME";
    BRPCLandAvoidListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
        : BRPCLandTableWindow(BRPCLandTableKind::Avoid, owner, game, services) {}
};
class BRPCLandTransportListWindow : public BRPCLandTableWindow {
public:
    static constexpr const char* kClassName = "BRPC_LANDTRANSPORTLISTWINDOW_CNAME";
    BRPCLandTransportListWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services)
        : BRPCLandTableWindow(BRPCLandTableKind::Transport, owner, game, services) {}
};
