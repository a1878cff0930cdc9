#pragma once
// A sheet canvas that records what the painters put where, for reading the figures back.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "windows/sheet_draw.h"

namespace wintest {

using w32::COLORREF;
using w32::RECT;

struct Recorded {
    std::string text;
    COLORREF colour;
    RECT rect;
};

class RecordingCanvas : public BRPCSheetCanvas {
public:
    void Text(const RECT& r, const std::string& text, COLORREF colour, bool) override {
        texts[{r.left, r.top}] = {text, colour, r};
    }
    void Cell(const kwCBitmap*, int sx, int sy, int w, int h, int dx, int dy, bool) override {
        cells.push_back({sx, sy, w, h, dx, dy});
    }
    void Picture(const kwCBitmap&, int, int) override {}

    // The text drawn with its rectangle's top-left at (x, y); "<none>" when nothing was.
    std::string At(int x, int y) const {
        auto it = texts.find({x, y});
        return it == texts.end() ? "<none>" : it->second.text;
    }
    COLORREF ColourAt(int x, int y) const {
        auto it = texts.find({x, y});
        return it == texts.end() ? 0 : it->second.colour;
    }
    bool HasCell(int sx, int sy, int dx, int dy) const {
        for (const auto& c : cells)
            if (c[0] == sx && c[1] == sy && c[4] == dx && c[5] == dy) return true;
        return false;
    }
    bool HasCellAt(int dx, int dy) const {
        for (const auto& c : cells)
            if (c[4] == dx && c[5] == dy) return true;
        return false;
    }
    std::map<std::pair<int, int>, Recorded> texts;
    std::vector<std::vector<int>> cells;
};

}  // namespace wintest
