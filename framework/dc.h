// Device-context owners and the drawing operations every window uses. kwCDC wraps an HDC; the
// derived owners give theirs back exactly once, in the destructor.
#pragma once

#include "w32/gdi/gdi.h"
#include "w32/types.h"
#include "w32/wm/wm.h"

class kwCDC {
public:
    kwCDC() = default;
    explicit kwCDC(w32::HDC dc);
    virtual ~kwCDC() = default;
    kwCDC(const kwCDC&) = delete;
    kwCDC& operator=(const kwCDC&) = delete;

    void Attach(w32::HDC dc);
    w32::HDC GetHandle() const { return hdc; }

    // The application palette selected and realized into every DC that enters an owner (palette
    // mode); null (the default, a true-colour display) leaves DCs as they are.
    static void SetApplicationPalette(w32::HPALETTE palette);
    static w32::HPALETTE GetApplicationPalette();

    w32::BOOL DrawBitmap(int x, int y, w32::HBITMAP src, const w32::RECT& srcRect);
    void StretchBitmap(const w32::RECT& dst, w32::HBITMAP src, const w32::RECT& srcRect);
    w32::BOOL DrawBitmapTransparent(int x, int y, w32::HBITMAP src, const w32::RECT& srcRect,
                                    w32::COLORREF key);
    void StretchBitmapTransparent(const w32::RECT& dst, w32::HBITMAP src, const w32::RECT& srcRect,
                                  w32::COLORREF key);
    void DrawLine(int x1, int y1, int x2, int y2, w32::COLORREF colour, w32::HPEN pen);
    void FrameRect(int left, int top, int right, int bottom, w32::COLORREF colour);
    void FillRect(int left, int top, int right, int bottom, w32::COLORREF colour);
    void SetPixel(int x, int y, w32::COLORREF colour);
    void DrawRaisedEdge(w32::RECT* rect);
    void DrawSunkenEdge(w32::RECT* rect);

protected:
    void RealizePalette();

    w32::HDC hdc = nullptr;
};

class kwCClientDC : public kwCDC {
public:
    explicit kwCClientDC(w32::HWND window);
    ~kwCClientDC() override;

private:
    w32::HWND window;
};

class kwCPaintDC : public kwCDC {
public:
    explicit kwCPaintDC(w32::HWND window);
    ~kwCPaintDC() override;
    const w32::PAINTSTRUCT& GetPaint() const { return paint; }

private:
    w32::HWND window;
    w32::PAINTSTRUCT paint{};
};

class kwCMemoryDC : public kwCDC {
public:
    explicit kwCMemoryDC(w32::HDC reference);
    ~kwCMemoryDC() override;
};
