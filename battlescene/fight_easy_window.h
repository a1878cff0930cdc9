#pragma once
// The simple battle result window: both sides of the game's current engagement on
// "panel_fig2.bmp", the lost machines crossed out one by one, a blinking critical-hit label, and
// a close of its own 2.5 s after the last mark.

#include <memory>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dialog.h"

class BRPCGame;
class kwCBitmapButton;

// Shared pictures of the game the window draws from (indexes into the game's shared bitmaps).
enum BRPCEasySheet : int {
    kEasySheetCategory = 2,  // "category.bmp", 16 x 16 machine icons, row 0 grey, row c + 1 country c
    kEasySheetUnit32 = 7,
    kEasySheetMinkan32 = 8,
    kEasySheetPanelBtn = 10,
};

// One drawing step of the panel: a text in a box or a piece of a shared picture.
struct BRPCEasyDraw {
    enum Kind : uint8_t { Text, Copy, Keyed };
    Kind kind = Text;
    int sheet = -1;             // Copy and Keyed: shared picture index
    w32::RECT src{0, 0, 0, 0};  // Copy and Keyed: source rectangle
    int x = 0, y = 0;           // Copy and Keyed: destination corner
    w32::RECT box{0, 0, 0, 0};  // Text: box
    std::string text;           // Text: Shift-JIS
    w32::COLORREF colour = 0;   // Text: colour
};

// Figures of the engagement the window shows.
struct BRPCEasyFigures {
    bool seen[2] = {false, false};
    int losses[2] = {0, 0};  // displayed strength before minus after, never negative
    bool critical[2] = {false, false};
};

BRPCEasyFigures ReadEasyFigures(const BRPCGame& g);
// Everything the panel shows before the first loss mark, in drawing order.
std::vector<BRPCEasyDraw> BuildEasyLayout(const BRPCGame& g);
// The loss mark of step s for a side, and the critical-hit label's rectangle of a side.
BRPCEasyDraw EasyLossMark(int side, int step);
w32::RECT EasyCriticalRect(int side);

class BRPCFightEasyWindow : public kwCDialog {
public:
    BRPCFightEasyWindow(kwCWindow* parent, BRPCGame& game);
    ~BRPCFightEasyWindow() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    void Render();
    void StepLosses();
    void Blink();

    int LossStep() const { return lossStep; }
    int BlinkCount() const { return blinkCount; }
    kwCBitmap* Panel() const { return panel.get(); }

private:
    void Draw(const BRPCEasyDraw& d);
    void Invalidate(const w32::RECT& r);

    kwCWindow* parentWindow;
    BRPCGame& game;
    std::unique_ptr<kwCBitmap> panel;
    std::unique_ptr<kwCBitmap> cleanPanel;
    kwCBitmapButton* closeButton = nullptr;  // deletes itself with its window
    BRPCEasyFigures figures;
    int lossStep = 0;
    int blinkCount = 0;
    uint8_t autoCloseArmed = 0;
    uint8_t lossTimerArmed = 0;
};
