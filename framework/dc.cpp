/*
 * Draws on device contexts through kwCDC, whose derived classes decide where the handle comes from
 * and how it goes back. A handle enters by the constructor or by Attach, and both realize the
 * shared application palette into it, so the palette has to be set before the DCs it is meant for.
 * The bitmap copies select their source into a temporary memory DC; the transparent ones also
 * build a one-bit mask of the key colour and combine the two with raster operations.
 */
#include "framework/dc.h"

#include <atomic>

using namespace w32;

namespace {

std::atomic<HPALETTE> g_palette{nullptr};

constexpr COLORREF kBlack = 0x2000000;
constexpr COLORREF kWhite = 0x2ffffff;

// A memory DC compatible with `reference` holding one bitmap for the length of a copy.
class SelectedBitmap {
public:
    SelectedBitmap(HDC reference, HBITMAP bitmap) : dc(reference) {
        previous = SelectObject(dc.GetHandle(), bitmap);
    }
    // Selecting the old object back frees the bitmap for another DC or for deletion; dc is a
    // member, so it is destroyed only after this body.
    ~SelectedBitmap() { SelectObject(dc.GetHandle(), previous); }
    HDC Get() const { return dc.GetHandle(); }

private:
    kwCMemoryDC dc;
    HGDIOBJ previous;
};

// The monochrome mask of srcRect: 1 where the source has the key colour, 0 elsewhere.
// The source DC's background colour is the key while the mask is made and then restored.
HBITMAP MakeMask(HDC source, const RECT& srcRect, COLORREF key, HDC reference) {
    int w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    if (!mask) return nullptr;
    SelectedBitmap maskDc(reference, mask);
    COLORREF oldBk = SetBkColor(source, key);
    // A colour to monochrome copy turns pixels equal to the source's background colour into 1 and
    // the others into 0, which is why the key is set there first.
    BitBlt(maskDc.Get(), 0, 0, w, h, source, srcRect.left, srcRect.top, SRCCOPY);
    SetBkColor(source, oldBk);
    return mask;
}

}  // namespace

kwCDC::kwCDC(HDC dc) : hdc(dc) { RealizePalette(); }

void kwCDC::Attach(HDC dc) {
    hdc = dc;
    RealizePalette();
}

void kwCDC::SetApplicationPalette(HPALETTE palette) { g_palette.store(palette); }
HPALETTE kwCDC::GetApplicationPalette() { return g_palette.load(); }

void kwCDC::RealizePalette() {
    HPALETTE palette = g_palette.load();
    if (!hdc || !palette) return;
    SelectPalette(hdc, palette, FALSE);
    w32::RealizePalette(hdc);
}

BOOL kwCDC::DrawBitmap(int x, int y, HBITMAP src, const RECT& r) {
    {
        SelectedBitmap source(hdc, src);
        BitBlt(hdc, x, y, r.right - r.left, r.bottom - r.top, source.Get(), r.left, r.top, SRCCOPY);
    }
    return TRUE;
}

void kwCDC::StretchBitmap(const RECT& d, HBITMAP src, const RECT& r) {
    SelectedBitmap source(hdc, src);
    StretchBlt(hdc, d.left, d.top, d.right - d.left, d.bottom - d.top, source.Get(), r.left, r.top,
               r.right - r.left, r.bottom - r.top, SRCCOPY);
}

BOOL kwCDC::DrawBitmapTransparent(int x, int y, HBITMAP src, const RECT& r, COLORREF key) {
    int w = r.right - r.left, h = r.bottom - r.top;
    SelectedBitmap source(hdc, src);
    HBITMAP mask = MakeMask(source.Get(), r, key, hdc);
    if (!mask) return FALSE;
    {
        SelectedBitmap maskDc(hdc, mask);
        COLORREF oldText = SetTextColor(hdc, kBlack);
        COLORREF oldBk = SetBkColor(hdc, kWhite);
        if (key == kBlack) {
            BitBlt(hdc, x, y, w, h, maskDc.Get(), 0, 0, SRCAND);
            BitBlt(hdc, x, y, w, h, source.Get(), r.left, r.top, SRCPAINT);
        } else {
            // XOR, AND, XOR leaves the target alone where the mask is white and puts the source
            // where it is black. With target 0x5A and source 0x33 the first step gives 0x69; under
            // a white mask the last step returns 0x5A, under a black one 0 becomes 0x33.
            BitBlt(hdc, x, y, w, h, source.Get(), r.left, r.top, SRCINVERT);
            BitBlt(hdc, x, y, w, h, maskDc.Get(), 0, 0, SRCAND);
            BitBlt(hdc, x, y, w, h, source.Get(), r.left, r.top, SRCINVERT);
        }
        SetBkColor(hdc, oldBk);
        SetTextColor(hdc, oldText);
    }
    return DeleteObject(mask);
}

void kwCDC::StretchBitmapTransparent(const RECT& d, HBITMAP src, const RECT& r, COLORREF key) {
    int w = r.right - r.left, h = r.bottom - r.top;
    int dw = d.right - d.left, dh = d.bottom - d.top;
    SelectedBitmap source(hdc, src);
    HBITMAP mask = MakeMask(source.Get(), r, key, hdc);
    if (!mask) return;
    {
        SelectedBitmap maskDc(hdc, mask);
        // The mask step needs black text and a white background on this DC, whatever the caller set.
        COLORREF oldText = SetTextColor(hdc, kBlack);
        COLORREF oldBk = SetBkColor(hdc, kWhite);
        // Shrinking merges pixels; this mode joins them with OR, so a key pixel in the mask stays
        // white instead of being lost to black neighbours.
        int oldMode = SetStretchBltMode(hdc, WHITEONBLACK);
        // A key of 0 adds nothing under OR, so clearing the other pixels with the mask and
        // painting the source over them is enough.
        if (key == 0) {
            StretchBlt(hdc, d.left, d.top, dw, dh, maskDc.Get(), 0, 0, w, h, SRCAND);
            StretchBlt(hdc, d.left, d.top, dw, dh, source.Get(), r.left, r.top, w, h, SRCPAINT);
        } else {
            StretchBlt(hdc, d.left, d.top, dw, dh, source.Get(), r.left, r.top, w, h, SRCINVERT);
            StretchBlt(hdc, d.left, d.top, dw, dh, maskDc.Get(), 0, 0, w, h, SRCAND);
            StretchBlt(hdc, d.left, d.top, dw, dh, source.Get(), r.left, r.top, w, h, SRCINVERT);
        }
        SetStretchBltMode(hdc, oldMode);
        SetBkColor(hdc, oldBk);
        SetTextColor(hdc, oldText);
    }
    // The scope above has ended by now, since a bitmap still selected into a DC cannot be deleted.
    DeleteObject(mask);
}

void kwCDC::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, HPEN pen) {
    HPEN own = pen ? nullptr : CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(hdc, pen ? pen : own);
    POINT points[2] = {{x1, y1}, {x2, y2}};
    Polyline(hdc, points, 2);
    // Polyline leaves out its last point, so the end pixel is set separately, in colour even when
    // the caller's pen drew the line.
    w32::SetPixel(hdc, x2, y2, colour);
    SelectObject(hdc, previous);
    if (own) DeleteObject(own);
}

void kwCDC::FrameRect(int left, int top, int right, int bottom, COLORREF colour) {
    RECT r{left, top, right + 1, bottom + 1};
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ previous = SelectObject(hdc, brush);
    w32::FrameRect(hdc, &r, brush);
    SelectObject(hdc, previous);
    DeleteObject(brush);
}

void kwCDC::FillRect(int left, int top, int right, int bottom, COLORREF colour) {
    // right and bottom are inclusive here, while GDI leaves them out: 0, 0, 9, 9 fills 10 by 10
    // pixels.
    RECT r{left, top, right + 1, bottom + 1};
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ previous = SelectObject(hdc, brush);
    w32::FillRect(hdc, &r, brush);
    SelectObject(hdc, previous);
    DeleteObject(brush);
}

void kwCDC::SetPixel(int x, int y, COLORREF colour) { w32::SetPixel(hdc, x, y, colour); }
void kwCDC::DrawRaisedEdge(RECT* rect) { DrawEdge(hdc, rect, EDGE_RAISED, BF_RECT); }
void kwCDC::DrawSunkenEdge(RECT* rect) { DrawEdge(hdc, rect, EDGE_SUNKEN, BF_RECT); }

kwCClientDC::kwCClientDC(HWND w) : kwCDC(GetDC(w)), window(w) {}
kwCClientDC::~kwCClientDC() {
    if (hdc) ReleaseDC(window, hdc);
}

// BeginPaint fills paint, so it runs in the body, once that member exists, and not in the base
// initializer.
kwCPaintDC::kwCPaintDC(HWND w) : window(w) { Attach(BeginPaint(w, &paint)); }
kwCPaintDC::~kwCPaintDC() { EndPaint(window, &paint); }

kwCMemoryDC::kwCMemoryDC(HDC reference) : kwCDC(CreateCompatibleDC(reference)) {}
kwCMemoryDC::~kwCMemoryDC() {
    if (hdc) DeleteDC(hdc);
}
