#pragma once
// The scenario's ending as a newspaper page at the end of a game: the ending title, picture and
// text in pages of fifteen lines.

#include <memory>
#include <vector>

#include "framework/bitmap.h"
#include "framework/dialog.h"
#include "framework/font.h"

class BRPCGame;

class BRPCEndingNewsDialog : public kwCDialog {
public:
    static constexpr int kBackId = 1000, kNextId = 1001, kCloseId = 1002;

    BRPCEndingNewsDialog(kwCWindow* parent, BRPCGame& game);
    ~BRPCEndingNewsDialog() override;

    int OnMessage(kwCMessage* msg) override;
    int OnCommand(kwCMessage* msg, int id, int code) override;
    int OnInitDialog() override;

    int PageIndex() const { return index; }
    int PageCount() const { return count; }
    // The ending title's font height: 48, or 24 when the title is 529 pixels wide or more.
    int TitleHeight() const { return titleHeight; }

private:
    void DrawAll();
    void DrawTitle();
    void DrawPageText();
    void Restore(int l, int t, int r, int b);
    void UpdateButtons();

    BRPCGame& game;
    std::vector<uint8_t> block;
    std::vector<int> pages;
    int index = 0, count = 1, titleHeight = 48;
    kwCBitmap back, clean;
    bool loaded = false;
    std::unique_ptr<kwCBitmap> picture;
    kwCFont bigFont, smallFont;
};
