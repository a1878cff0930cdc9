/*
 * Draws a small map, a table of building counts and a list title, each into a bitmap held by its
 * control. The owner sets the fields or calls the setters, then calls Render or Recount, and must
 * invalidate the control itself, since neither does so. Painting then goes through OnDrawItem,
 * which just copies the bitmap. The free functions at the top do the layout, counting and text
 * cutting without touching any window, and the controls build on them.
 */
#include "screens/preview_controls.h"

#include <cstdio>
#include <cstring>

#include "framework/dc.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/screen_util.h"

using namespace w32;

namespace {

constexpr int kThumbSize = 144;
constexpr int kTableWidth = 209, kTableHeight = 121;
constexpr int kItemWidth = 298, kItemHeight = 26;
constexpr size_t kCellBytes = 10;
constexpr int kHq1 = 3, kHq2 = 4, kHqc1 = 5, kHqc2 = 6;  // shared picture slots
constexpr int kFirstFacilityKind = 11;

// Lead bytes of two-byte characters in Shift-JIS (code page 932).
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

void DrawCentredText(HDC dc, const char* text, const RECT& box, COLORREF colour) {
    RECT r = box;
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

// ---- Pure parts ------------------------------------------------------------------------------

BRPCThumbnailLayout ThumbnailLayout(int width, int height) {
    // Two pixels a hex fit as long as neither side exceeds 72, since 2 * 72 = 144. A 50 x 30 map
    // gets scale 2 and starts at (22, 42). A side above 144 gives a negative start, so its middle
    // part shows: 160 wide starts at -8.
    const int e = (width > 72 || height > 72) ? 1 : 2;
    return {e, (kThumbSize - e * width) / 2, (kThumbSize - e * height) / 2};
}

bool IsPreviewSizeUsable(int width, int height) {
    // Only the product is limited, not each side: 255 x 64 = 16320 cells pass, 255 x 65 = 16575 do
    // not.
    return width > 0 && height > 0 && width * height <= kMaxMapHexes;
}

// Missing data or an unusable size gives a table of zeros, so callers need no check of their own.
BRPCBuildingCounts CountPreviewBuildings(const BRPCGame& game, const uint8_t* header, const uint8_t* cells) {
    BRPCBuildingCounts c{};
    if (!header || !cells) return c;
    const int w = header[kMapHeaderWidth], h = header[kMapHeaderHeight];
    if (!IsPreviewSizeUsable(w, h)) return c;
    const int lands = game.GetLandCount();
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* p = cells + static_cast<size_t>(i) * kCellBytes;
        // Both bytes come from file data and are used as indexes below, so they are tested before
        // GetLand and before the count table is touched.
        if (p[0] >= lands || p[1] > 8) continue;
        const int kind = game.GetLand(p[0]).kind;
        if (kind < kLandKindCount) ++c[p[1]][kind];
    }
    return c;
}

BRPCBuildingCounts CountGameBuildings(const BRPCGame& game) {
    BRPCBuildingCounts c{};
    for (int i = 0; i < game.BuildingCount(); ++i) {
        const BRPCBuilding& b = game.GetBuilding(i);
        const int kind = game.GetLand(b.terrain).kind;
        if (b.owner <= 8 && kind < kLandKindCount) ++c[b.owner][kind];
    }
    return c;
}

// The row order is kinds 11, 12 to 14, 15, 17, 16 and 18 to 26; 17 stands before 16 to match the
// order of the labels in DrawGrid. Kinds below 11 appear in no row. The owner is not checked here
// and must be 0 to 8.
std::array<uint32_t, 6> BuildingClassValues(const BRPCBuildingCounts& counts, int owner) {
    const auto& r = counts[owner];
    uint32_t facilities = 0;
    for (int k = 18; k <= 26; ++k) facilities += r[k];
    return {r[11], r[12] + r[13] + r[14], r[15], r[17], r[16], facilities};
}

void CopyTitleText(char out[40], const uint8_t* text, size_t maxBytes) {
    size_t n = 0;
    // Leaves room for the closing zero in the 40-byte buffer. With a limit of 5 and three two-byte
    // characters, the third would need bytes 4 and 5, so the copy ends after 4 bytes.
    if (maxBytes > 39) maxBytes = 39;
    while (n < maxBytes && text[n] != 0) {
        if (IsLeadByte(text[n])) {
            if (n + 1 >= maxBytes || text[n + 1] == 0) break;  // a pair that does not fit ends the title
            n += 2;
        } else {
            ++n;
        }
    }
    std::memcpy(out, text, n);
    out[n] = 0;
}

// ---- Base ------------------------------------------------------------------------------------

BRPCPreviewControl::BRPCPreviewControl(kwCWindow* parent, int id, int x, int y, int width, int height,
                                       DWORD style)
    : kwCControl("Button", parent, id, style | BS_OWNERDRAW), pictureWidth(width), pictureHeight(height) {
    // The last two members of this RECT carry width and height, not right and bottom. The window
    // must exist before the next line can take its DC, from which the picture is created.
    CreateAt(RECT{x, y, width, height});
    kwCClientDC dc(hwnd);
    picture.Create(dc.GetHandle(), width, height);
}

bool BRPCPreviewControl::OnDrawItem(DRAWITEMSTRUCT* item) {
    kwCDC dc(item->hDC);
    RECT src{0, 0, pictureWidth, pictureHeight};
    dc.DrawBitmap(item->rcItem.left, item->rcItem.top, picture.GetHandle(), src);
    return true;
}

// ---- Map thumbnail ---------------------------------------------------------------------------

BRPCMapThumbnail::BRPCMapThumbnail(kwCWindow* parent, const BRPCGame* game, int id, int x, int y, DWORD style)
    : BRPCPreviewControl(parent, id, x, y, kThumbSize, kThumbSize, style), game(game) {
    EnableWindow(hwnd, FALSE);
    Clear();
}

void BRPCMapThumbnail::Clear() {
    BRPCPictureCanvas dc(&picture);
    kwCDC(dc.Dc()).FillRect(0, 0, kThumbSize - 1, kThumbSize - 1, RGB(0, 0, 0));
}

void BRPCMapThumbnail::Render() {
    // Returning here or at the pointer test below keeps the previous picture, whereas an unusable
    // size further down leaves the thumbnail black.
    if (hasData != 1 || !game) return;
    const bool running = source == 1;
    int w, h;
    if (running) {
        w = game->MapWidth();
        h = game->MapHeight();
    } else {
        if (!previewHeader || !previewCells) return;
        w = previewHeader[kMapHeaderWidth];
        h = previewHeader[kMapHeaderHeight];
    }
    Clear();
    if (!IsPreviewSizeUsable(w, h)) return;
    const BRPCThumbnailLayout l = ThumbnailLayout(w, h);
    const int e = l.scale;
    // There is a separate set of pictures for each scale, so tiles are copied one to one and not
    // stretched.
    kwCBitmap* strip = game->GetSharedBitmap(e == 1 ? kHq1 : kHq2);
    kwCBitmap* owners = game->GetSharedBitmap(e == 1 ? kHqc1 : kHqc2);
    BRPCPictureCanvas pdc(&picture);
    kwCDC dc(pdc.Dc());
    const int lands = game->GetLandCount();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int terrain, picNo, owner;
            if (running) {
                const BRPCTerrainCell& t = game->TerrainAt(c, r);
                terrain = t.terrain;
                picNo = t.picture;
                // Building numbers in a cell start at 1, so 0 means none and the record is at b -
                // 1. An owner of -1 makes the drawing below skip the hex.
                const int b = game->CellAt(c, r).building;
                owner = (b > 0 && b <= game->BuildingCount()) ? game->GetBuilding(b - 1).owner : -1;
            } else {
                // Cells lie row by row. On a map 20 wide, column 3 of row 2 is cell 43 at byte
                // 430. The picture number is two bytes, low byte first.
                const uint8_t* p = previewCells + static_cast<size_t>(r * w + c) * kCellBytes;
                terrain = p[0];
                picNo = p[2] | (p[3] << 8);
                owner = p[1];
            }
            if (terrain >= lands) continue;  // not a terrain of this game: stays black
            const int x = l.x0 + e * c, y = l.y0 + e * r;
            if (game->GetLand(terrain).kind < kFirstFacilityKind) {
                if (!strip) continue;
                // The strip holds two rows of tiles; a building mode other than 0 reads the
                // second, which lies e pixels down.
                const int t = buildingMode ? e : 0;
                dc.DrawBitmap(x, y, strip->GetHandle(), RECT{e * picNo, t, e * (picNo + 1), t + e});
            } else {
                if (!owners || owner < 0 || owner > 8) continue;  // no building record: black
                // Owners 1 to 8 use columns 0 to 7 and owner 0 the ninth. At scale 2, owner 3 is
                // copied from x 4 to 6.
                const int col = owner == 0 ? 8 : owner - 1;
                dc.DrawBitmap(x, y, owners->GetHandle(), RECT{e * col, 0, e * (col + 1), e});
            }
        }
}

// ---- Building count table --------------------------------------------------------------------

BRPCBuildingCountTable::BRPCBuildingCountTable(kwCWindow* parent, const BRPCGame* game, int id, int x, int y,
                                               DWORD style)
    : BRPCPreviewControl(parent, id, x, y, kTableWidth, kTableHeight, style), game(game) {
    // The picture covers the whole control: the grid and, below it, 15 white rows.
    EnableWindow(hwnd, FALSE);
    DrawGrid();
}

void BRPCBuildingCountTable::DrawGrid() {
    BRPCPictureCanvas pdc(&picture);
    kwCDC dc(pdc.Dc());
    dc.FillRect(0, 0, kTableWidth - 1, kTableHeight - 1, RGB(255, 255, 255));
    // A label column of 37 pixels is followed by nine columns of 19, ending at 37 + 9 * 19 = 208.
    for (int x : {0, 37, 56, 75, 94, 113, 132, 151, 170, 189, 208})
        dc.DrawLine(x, 0, x, 105, RGB(0, 0, 0), nullptr);
    for (int y : {0, 15, 30, 45, 60, 75, 90, 105}) dc.DrawLine(0, y, 208, y, RGB(0, 0, 0), nullptr);
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = GameFont(game, 12, 400)) oldFont = SelectObject(pdc.Dc(), f);
    SetBkMode(pdc.Dc(), TRANSPARENT);
    static const char* const kLabels[6] = {"首 都", "都 市", "空 港", "工 場", "港", "施 設"};
    for (int i = 0; i < 6; ++i) {
        const int y = 30 + 15 * i;
        DrawCentredText(pdc.Dc(), kLabels[i], RECT{1, y - 14, 37, y}, RGB(0, 0, 0));
    }
    if (oldFont) SelectObject(pdc.Dc(), oldFont);
    try {
        std::string path;
        MakeDataPath(path, game ? game->GetProgramFolder() : GetProgramFolder(), "cmark18_14.bmp", 2);
        kwCBitmap marks;
        marks.LoadFile(path.c_str());
        // The marks are 18 pixels wide and sit one pixel inside their columns, the first at x 38
        // and the ninth at 190. Owner 0 has the ninth column in ClearCounts and Recount.
        for (int i = 0; i <= 8; ++i)
            dc.DrawBitmap(38 + 19 * i, 1, marks.GetHandle(), RECT{18 * i, 0, 18 * i + 18, 14});
    } catch (kwCError* e) {
        delete e;  // the header marks stay blank
    }
}

void BRPCBuildingCountTable::ClearCounts() {
    BRPCPictureCanvas pdc(&picture);
    for (int o = 0; o <= 8; ++o) {
        // Owners 1 to 8 start at 38 to 171 and owner 0 comes last at 190. Recount uses the same
        // formula, and the two must stay equal or old numbers would remain.
        const int x = o == 0 ? 190 : 19 * o + 19;
        for (int k = 0; k < 6; ++k) {
            const int y = 16 + 15 * k;
            kwCDC(pdc.Dc()).FillRect(x, y, x + 17, y + 13, RGB(255, 255, 255));
        }
    }
}

void BRPCBuildingCountTable::Recount() {
    BRPCBuildingCounts counts{};
    if (game) {
        if (source == 1)
            counts = CountGameBuildings(*game);
        else
            counts = CountPreviewBuildings(*game, previewHeader, previewCells);
    }
    // The numbers are drawn with a transparent background, so the old ones must be wiped first or
    // both would show on top of each other.
    ClearCounts();
    BRPCPictureCanvas pdc(&picture);
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = GameFont(game, 12, 400)) oldFont = SelectObject(pdc.Dc(), f);
    SetBkMode(pdc.Dc(), TRANSPARENT);
    for (int o = 0; o <= 8; ++o) {
        const int x = o == 0 ? 190 : 19 * o + 19;
        const std::array<uint32_t, 6> v = BuildingClassValues(counts, o);
        for (int k = 0; k < 6; ++k) {
            const int y = 16 + 15 * k;
            char text[16];
            // A cell has room for three digits, so 1000 and above appear as 999 in red; a true 999
            // stays black.
            const bool over = v[k] >= 1000;
            std::snprintf(text, sizeof text, "%3u", over ? 999u : v[k]);
            DrawCentredText(pdc.Dc(), text, RECT{x, y, x + 18, y + 14}, over ? RGB(255, 0, 0) : RGB(0, 0, 0));
        }
    }
    if (oldFont) SelectObject(pdc.Dc(), oldFont);
}

// ---- Title item ------------------------------------------------------------------------------

BRPCTitleItem::BRPCTitleItem(kwCWindow* parent, const BRPCGame* game, int id, int x, int y, DWORD style)
    : BRPCPreviewControl(parent, id, x, y, kItemWidth, kItemHeight, style), game(game) {
    SetFocusOnHover(true);
    BRPCPictureCanvas pdc(&picture);
    kwCDC(pdc.Dc()).FillRect(0, 0, kItemWidth - 1, kItemHeight - 1, RGB(0, 0, 0));
}

// Anything outside 0 to 4, negative numbers included, becomes 0. Render depends on this because
// colour indexes kShade directly.
void BRPCTitleItem::SetLook(int s, int c) {
    style = static_cast<uint8_t>(s >= 0 && s <= 4 ? s : 0);
    colour = static_cast<uint8_t>(c >= 0 && c <= 4 ? c : 0);
}

void BRPCTitleItem::SetText(const char* t) {
    // A null text counts as empty, which gives a plain bar without a title.
    CopyTitleText(text, reinterpret_cast<const uint8_t*>(t ? t : ""), 39);
}

void BRPCTitleItem::Render() {
    static const int kShade[5] = {178, 140, 99, 64, 33};
    BRPCPictureCanvas pdc(&picture);
    HDC dc = pdc.Dc();
    const int v = kShade[colour];
    kwCDC(pdc.Dc()).FillRect(0, 0, kItemWidth - 1, kItemHeight - 1, RGB(v, v, v));
    const int n = static_cast<int>(std::strlen(text));
    SIZE size{0, 0};
    HGDIOBJ oldFont = nullptr;
    const int fonts[3][2] = {{16, 700}, {14, 700}, {14, 400}};
    // Tries the fonts from largest to smallest and stops at the first that fits the width. If none
    // fits, the last stays selected, x turns negative and the title is cut at both ends.
    for (const auto& f : fonts) {
        HFONT font = GameFont(game, f[0], f[1]);
        if (font) {
            HGDIOBJ prev = SelectObject(dc, font);
            // Only the font replaced first is remembered, so the restore at the end puts back the
            // one the DC started with and not one of the trial fonts.
            if (!oldFont) oldFont = prev;
        }
        GetTextExtentPoint32A(dc, text, n, &size);
        if (size.cx <= kItemWidth) break;
    }
    SetBkMode(dc, TRANSPARENT);
    const int x = (kItemWidth - size.cx) / 2, y = (kItemHeight - size.cy) / 2;
    auto put = [&](int dx, int dy, int grey) {
        SetTextColor(dc, RGB(grey, grey, grey));
        TextOutA(dc, x + dx, y + dy, text, n);
    };
    switch (style) {
        case 0:
        case 3: {
            // Four copies shifted by one pixel form the outline, and the face goes on last so that
            // it covers their middle. Style 0 is light on dark, style 3 the reverse.
            const int edge = style == 0 ? 32 : 231, face = style == 0 ? 231 : 32;
            put(-1, 0, edge);
            put(0, -1, edge);
            put(1, 0, edge);
            put(0, 1, edge);
            put(0, 0, face);
            break;
        }
        case 1:
        case 4: {
            // A single copy shifted down and right makes a shadow: light under dark text for style
            // 1, dark under light text for style 4. Style 2 falls to the default and has neither.
            const int edge = style == 1 ? 231 : 32, face = style == 1 ? 32 : 231;
            put(1, 1, edge);
            put(0, 0, face);
            break;
        }
        default:
            put(0, 0, 231);
            break;
    }
    if (oldFont) SelectObject(dc, oldFont);
}

bool BRPCTitleItem::OnDrawItem(DRAWITEMSTRUCT* item) {
    BRPCPreviewControl::OnDrawItem(item);
    // The red focus frame is drawn on the screen only, not into the picture, so the next copy
    // without focus removes it and no Render is needed.
    if (item->itemState & ODS_FOCUS) {
        kwCDC dc(item->hDC);
        RECT r = item->rcItem;
        dc.FrameRect(r.left, r.top, r.right - 1, r.bottom - 1, RGB(255, 0, 0));
        dc.FrameRect(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, RGB(255, 0, 0));
    }
    return true;
}
