// The GDI table, stock objects, brushes, pens, DeleteObject/GetObject, system colours, palettes.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "w32/gdi/internal.h"
#include "w32/gdi/objects.h"

namespace w32::gdi {

namespace {

// One instance serves the whole process and is made by G(). The slots of both handle arrays start
// null, which StockObject passes on as "no such object" and GetSysColorBrush takes as "not made
// yet".
struct Globals {
    HandleTable<Object> table{kGdiHandleBase};
    std::array<HGDIOBJ, 18> stock{};
    std::array<HBRUSH, COLOR_INFOBK + 1> sysBrushes{};
    std::atomic<int> screenW{1024}, screenH{768};
};

// Indexed by the COLOR_ constants, so the order of the rows is part of the meaning.
constexpr std::array<COLORREF, COLOR_INFOBK + 1> kSysColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

// The stock flag is set before the object enters the table, so no lookup can find it unmarked and
// let DeleteObject remove it.
template <class T>
HGDIOBJ AddStock(Globals& g, std::shared_ptr<T> obj) {
    obj->stock = true;
    return reinterpret_cast<HGDIOBJ>(g.table.Add(std::move(obj)));
}

HGDIOBJ StockBrush(Globals& g, COLORREF c, bool hollow = false) {
    auto b = std::make_shared<BrushObj>();
    b->colour = c;
    b->hollow = hollow;
    return AddStock(g, b);
}

HGDIOBJ StockPen(Globals& g, COLORREF c, int style) {
    auto p = std::make_shared<PenObj>();
    p->colour = c;
    p->style = style;
    return AddStock(g, p);
}

HGDIOBJ StockFont(Globals& g, LONG height, const char* face) {
    auto f = std::make_shared<FontObj>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = FW_NORMAL;
    f->lf.lfCharSet = SHIFTJIS_CHARSET;
    // At most 31 bytes are copied. The last byte stays 0 from the value-initialised LOGFONTA, so a
    // long name is cut but still terminated.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return AddStock(g, f);
}

Globals& G() {
    // The static initialiser runs once even when several threads arrive together. The object is
    // not deleted, so handles still resolve during static destruction. Code in here must use n and
    // not Table() or AddObject, because those call G() again while it is still being initialised.
    static Globals* g = [] {
        auto* n = new Globals;
        n->stock[WHITE_BRUSH] = StockBrush(*n, RGB(255, 255, 255));
        n->stock[LTGRAY_BRUSH] = StockBrush(*n, RGB(192, 192, 192));
        n->stock[GRAY_BRUSH] = StockBrush(*n, RGB(128, 128, 128));
        n->stock[DKGRAY_BRUSH] = StockBrush(*n, RGB(64, 64, 64));
        n->stock[BLACK_BRUSH] = StockBrush(*n, RGB(0, 0, 0));
        n->stock[NULL_BRUSH] = StockBrush(*n, 0, true);
        n->stock[WHITE_PEN] = StockPen(*n, RGB(255, 255, 255), PS_SOLID);
        n->stock[BLACK_PEN] = StockPen(*n, RGB(0, 0, 0), PS_SOLID);
        n->stock[NULL_PEN] = StockPen(*n, 0, PS_NULL);
        n->stock[SYSTEM_FONT] = StockFont(*n, 16, "");
        // 9-point proportional gothic at 96 dpi: 12-pixel em.
        n->stock[DEFAULT_GUI_FONT] = StockFont(*n, -12, "ＭＳ Ｐゴシック");
        auto pal = std::make_shared<PaletteObj>();
        pal->entries.resize(20);
        n->stock[DEFAULT_PALETTE] = AddStock(*n, pal);
        auto mono = std::make_shared<BitmapObj>();
        mono->surface = std::make_shared<Surface>(1, 1, 1);
        // Lives in the same array for StockObject's sake, but GetStockObject hides this index.
        n->stock[kStockMonoBitmap] = AddStock(*n, mono);
        return n;
    }();
    return *g;
}

}  // namespace

HandleTable<Object>& Table() { return G().table; }

HGDIOBJ StockObject(int which) {
    auto& g = G();
    // In-range indices with no object fall through to a null slot, so both kinds of bad index give
    // null.
    if (which < 0 || which >= static_cast<int>(g.stock.size())) return nullptr;
    return g.stock[which];
}

void SetScreenSize(int width, int height) {
    // The least answer is 1, so a program that divides by the screen size does not divide by zero.
    // The atomics let GetDeviceCaps read without a lock.
    G().screenW = std::max(1, width);
    G().screenH = std::max(1, height);
}

RECT ToSurface(const DcState& st, const RECT& r) {
    // The sum is made in 64 bits and then clamped. A right edge of 2147483647 with origin 10 stays
    // 2147483647 instead of wrapping to a negative number and emptying the rectangle.
    auto sat = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {sat(int64_t{r.left} + st.origin.x), sat(int64_t{r.top} + st.origin.y),
            sat(int64_t{r.right} + st.origin.x), sat(int64_t{r.bottom} + st.origin.y)};
}

int ScreenWidth() { return G().screenW; }
int ScreenHeight() { return G().screenH; }

// The 20 static colours of a palette display: the first ten and the last ten entries.
const std::array<PALETTEENTRY, 20>& StaticColours() {
    static const std::array<PALETTEENTRY, 20> k = {{
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
    }};
    return k;
}

}  // namespace w32::gdi

namespace w32 {

using namespace gdi;

HGDIOBJ GetStockObject(int which) {
    if (which == kStockMonoBitmap) return nullptr;
    return StockObject(which);
}

// DCs are refused, and stock objects report success but stay. Any other object loses its handle at
// once; a DC that still has it selected holds its own shared_ptr, so drawing with it goes on.
BOOL DeleteObject(HGDIOBJ obj) {
    auto found = Table().Get(reinterpret_cast<uintptr_t>(obj));
    if (!found || found->kind == Kind::DC) return FALSE;
    if (found->stock) return TRUE;
    return Table().Remove(reinterpret_cast<uintptr_t>(obj)) ? TRUE : FALSE;
}

// A null out asks for the size needed. A buffer that is too small gets nothing and the answer 0,
// as do a bad handle and kinds other than bitmap and font.
int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
    auto found = Table().Get(reinterpret_cast<uintptr_t>(obj));
    if (!found) return 0;
    if (found->kind == Kind::Bitmap) {
        auto& s = *static_cast<BitmapObj&>(*found).surface;
        if (!out) return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        BITMAP bm{};
        bm.bmWidth = s.width;
        bm.bmHeight = s.height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(s.bpp);
        // A mono row is reported as packed bits rounded up to whole WORDs: width 10 gives (25 /
        // 16) * 2 = 2 bytes, width 17 gives 4.
        bm.bmWidthBytes = s.bpp == 1 ? ((s.width + 15) / 16) * 2 : s.bpp == 16 ? s.pitch : s.width * 4;
        if (static_cast<BitmapObj&>(*found).dibSection) bm.bmBits = s.bits.data();
        std::memcpy(out, &bm, sizeof bm);
        return sizeof(BITMAP);
    }
    if (found->kind == Kind::Font) {
        if (!out) return sizeof(LOGFONTA);
        if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
        std::memcpy(out, &static_cast<FontObj&>(*found).lf, sizeof(LOGFONTA));
        return sizeof(LOGFONTA);
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto b = std::make_shared<BrushObj>();
    // Drops the top byte, where a COLORREF may carry palette flags: 0x02FF0000 becomes 0xFF0000.
    b->colour = colour & 0xFFFFFF;
    return AddObject<HBRUSH>(b);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL) return nullptr;
    auto p = std::make_shared<PenObj>();
    p->style = style;
    // Width 0 becomes 1 and 100 becomes 64. Styles other than solid and null were refused above,
    // not replaced by a solid pen.
    p->width = std::clamp(width, 1, 64);
    p->colour = colour & 0xFFFFFF;
    return AddObject<HPEN>(p);
}

DWORD GetSysColor(int index) {
    // The answer 0 for a bad index is also the value of black, so a caller cannot tell the two
    // apart.
    if (index < 0 || index > COLOR_INFOBK) return 0;
    return kSysColors[index];
}

// Each brush is made on first request and then shared. It is marked stock, so a program that
// deletes it gets TRUE while the cached handle stays valid for the next caller. The lock covers
// both test and fill, so two threads cannot make two brushes for one index.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_INFOBK) return nullptr;
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    auto& g = G();
    if (!g.sysBrushes[index]) {
        auto b = std::make_shared<BrushObj>();
        b->colour = kSysColors[index];
        g.sysBrushes[index] = reinterpret_cast<HBRUSH>(AddStock(g, b));
    }
    return g.sysBrushes[index];
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palNumEntries == 0) return nullptr;
    auto p = std::make_shared<PaletteObj>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddObject<HPALETTE>(p);
}

UINT RealizePalette(HDC) { return 0; }

// Builds a 256-entry palette on the fly: the static colours at both ends and black between. Index
// 246 maps to k[10] and 255 to k[19]. With start 8 and count 4 the caller gets two static colours,
// two black entries and the answer 4; a start of 256 or more gives 0.
UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* out) {
    if (!out) return 256;
    auto& k = StaticColours();
    UINT n = 0;
    for (UINT i = start; i < 256 && n < count; ++i, ++n) {
        PALETTEENTRY e{0, 0, 0, 0};
        if (i < 10) e = k[i];
        if (i >= 246) e = k[i - 236];
        out[n] = e;
    }
    return n;
}

COLORREF GetNearestColor(HDC, COLORREF colour) { return colour & 0xFFFFFF; }

// The DC is ignored, so screen and memory DCs get the same answers, even with a mono bitmap
// selected.
int GetDeviceCaps(HDC, int index) {
    switch (index) {
        case HORZRES:
            return ScreenWidth();
        case VERTRES:
            return ScreenHeight();
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case RASTERCAPS:
            // The sum is 0xA89. RC_PALETTE is missing on purpose of the true-colour answer, in
            // step with SIZEPALETTE 0.
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case SIZEPALETTE:
            return 0;
        case NUMRESERVED:
            return 20;
        default:
            return 0;
    }
}

}  // namespace w32
