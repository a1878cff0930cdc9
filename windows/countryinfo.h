#pragma once
// The country info window (陣営情報): a fixed table of the eight countries on the picture
// "jinei.bmp". The two painters of the table work on any device context holding that picture,
// so the results report draws the same table with nothing hidden.

#include <memory>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/window.h"
#include "w32/types.h"

class BRPCGame;
class BRPCMainServices;

// What the changing cells of country i show (the figures "?????????" when hidden).
struct BRPCCountryCells {
    std::string state;
    w32::COLORREF colour = 0;  // of the state and every later cell of the column
    std::string funds, income, buildings, units;
    std::vector<int> allies;  // the allied countries taking part, in order
    int alliesLeft = 0;       // x of the first alliance mark
};
BRPCCountryCells CountryTableCells(const BRPCGame& game, int country, bool hide);

// The row labels and each taking-part country's name, player kind and production type.
void DrawCountryTableHeader(w32::HDC dc, const BRPCGame& game);
// The changing cells of each country taking part; hide follows rule 32 and the viewing country.
void DrawCountryTableCells(w32::HDC dc, const BRPCGame& game, bool hide);

class BRPCCountryInfoWindow : public kwCWindow {
public:
    static constexpr const char* kClassName = "BRPC_COUNTRYINFOWINDOW_CNAME";
    BRPCCountryInfoWindow(kwCWindow* owner, BRPCGame& game, BRPCMainServices& services);

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    void RedrawHeader();
    void RedrawCells();
    kwCBitmap* Canvas() const { return canvas_.get(); }

private:
    void OnCreate();
    void LoadCanvas();
    void Draw(bool header);

    std::unique_ptr<kwCBitmap> canvas_;
    BRPCGame& game_;
    BRPCMainServices& services_;
};
