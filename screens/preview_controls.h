#pragma once
// Owner-drawn preview controls of the setup dialogs: the map thumbnail, the building count table
// and the clickable title of the new-game list. Each draws into its own picture only when the
// owner asks, and copies the picture when the system asks it to draw itself.

#include <array>
#include <cstdint>
#include <memory>

#include "framework/bitmap.h"
#include "framework/controls.h"

class BRPCGame;

// ---- Pure parts ------------------------------------------------------------------------------

// Scale (1 or 2 pixels a hex) and the top-left of the map in the 144 x 144 thumbnail.
struct BRPCThumbnailLayout {
    int scale, x0, y0;
};
BRPCThumbnailLayout ThumbnailLayout(int width, int height);

// Whether a preview of width x height cells can be drawn: 1 to 16384 cells.
bool IsPreviewSizeUsable(int width, int height);

// Buildings counted by owner (0 nobody, 1-8 the countries) and terrain kind 0-26.
using BRPCBuildingCounts = std::array<std::array<uint32_t, 27>, 9>;
// From preview cells (10 bytes each: terrain index, owner, ...): cells whose terrain index is not
// a land of the game or whose owner byte is above 8 are skipped.
BRPCBuildingCounts CountPreviewBuildings(const BRPCGame& game, const uint8_t* header, const uint8_t* cells);
BRPCBuildingCounts CountGameBuildings(const BRPCGame& game);
// The six classes of the table (capitals, cities, airports, factories, ports, facilities) of owner row o.
std::array<uint32_t, 6> BuildingClassValues(const BRPCBuildingCounts& counts, int owner);

// Copies a title of at most maxBytes bytes (stopping at a zero) into at most 39 bytes, never
// splitting a double-byte character.
void CopyTitleText(char out[40], const uint8_t* text, size_t maxBytes);

// ---- Controls --------------------------------------------------------------------------------

// Base of the three: a child "Button" created owner-drawn and disabled or enabled, holding its picture.
class BRPCPreviewControl : public kwCControl {
public:
    BRPCPreviewControl(kwCWindow* parent, int id, int x, int y, int width, int height, w32::DWORD style);
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;
    kwCBitmap& Picture() { return picture; }

protected:
    kwCBitmap picture;
    int pictureWidth, pictureHeight;
};

class BRPCMapThumbnail : public BRPCPreviewControl {
public:
    BRPCMapThumbnail(kwCWindow* parent, const BRPCGame* game, int id, int x, int y, w32::DWORD style);
    void Clear();
    void Render();

    uint8_t hasData = 0;
    int buildingMode = 0;
    uint8_t source = 0;  // 1 the running game, else the preview pointers
    const uint8_t* previewHeader = nullptr;
    const uint8_t* previewCells = nullptr;

private:
    const BRPCGame* game;
};

class BRPCBuildingCountTable : public BRPCPreviewControl {
public:
    BRPCBuildingCountTable(kwCWindow* parent, const BRPCGame* game, int id, int x, int y, w32::DWORD style);
    void Recount();
    void ClearCounts();

    uint8_t source = 0;
    const uint8_t* previewHeader = nullptr;
    const uint8_t* previewCells = nullptr;

private:
    void DrawGrid();
    const BRPCGame* game;
};

class BRPCTitleItem : public BRPCPreviewControl {
public:
    BRPCTitleItem(kwCWindow* parent, const BRPCGame* game, int id, int x, int y, w32::DWORD style);
    // Values above 4 draw as 0.
    void SetLook(int style, int colour);
    // At most 39 bytes are kept, cut on a character boundary.
    void SetText(const char* text);
    void Render();
    bool OnDrawItem(w32::DRAWITEMSTRUCT* item) override;

    int GetStyle() const { return style; }
    int GetColour() const { return colour; }
    const char* GetText() const { return text; }

private:
    const BRPCGame* game;
    uint8_t style = 0, colour = 0;
    char text[40] = {};
};
