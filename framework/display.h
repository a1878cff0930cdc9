// A window's flicker-free drawing: one back buffer, numbered images (BMP pictures, keyed or not,
// and blank work images), copies between them and presentation onto the window. Surface mode
// works on the platform's display surfaces; GDI mode (after a failed screen, or when forced) does
// the same with bitmaps and device contexts. One recursive lock per display guards every
// operation, so a timer thread and the window thread can draw and present through one display.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/bitmap.h"
#include "framework/error.h"
#include "w32/gdi/dd.h"

class kwCDirectDrawError : public kwCError {
public:
    using kwCError::kwCError;
};

class kwCScreen {
public:
    // E_FAIL in GDI mode; else the back buffer locked (rect null: all) until UnlockBackBuffer.
    w32::dd::HRESULT LockBackBuffer(const w32::RECT* rect, w32::dd::LockedSurface* desc);
    w32::dd::HRESULT UnlockBackBuffer();

    w32::HWND window = nullptr;
    std::shared_ptr<w32::dd::DisplaySurface> backBuffer;  // null marks GDI mode
    std::unique_ptr<kwCBitmap> gdiBackBuffer;
    w32::HGDIOBJ savedObject = nullptr;
    int width = 0, height = 0;
    int mode = 0;
    w32::RECT destination{0, 0, 0, 0};
};

class kwCSurface {
public:
    w32::dd::HRESULT Lock(const w32::RECT* rect, w32::dd::LockedSurface* desc);
    w32::dd::HRESULT Unlock();

    std::string fileName;
    std::shared_ptr<w32::dd::DisplaySurface> surface;
    std::unique_ptr<kwCBitmap> gdiBitmap;
    w32::COLORREF key = 0;
    int id = 0;
    int width = 0, height = 0;
};

class kwCDisplay;

// A run of cell draws (kwCDisplay::DrawCell) for as long as it lives: the cells share one taking
// of the display's lock and of the pixels they touch. Any other operation of the display ends
// the batch that is open and the next cell opens a new one; while a run holds a batch its thread
// must not draw through a DC of the back buffer or of an image. Null display: nothing.
class kwCCellRun {
public:
    explicit kwCCellRun(kwCDisplay* display);
    ~kwCCellRun();
    kwCCellRun(const kwCCellRun&) = delete;
    kwCCellRun& operator=(const kwCCellRun&) = delete;

    // kwCDisplay::DrawCell (screen 0) under the lock the run already holds: for the run's thread.
    // Inline: a cell of a sheet the open batch already reads goes straight to the batch.
    int DrawCell(const w32::POINT& at, int id, const w32::RECT& src, w32::DWORD flags);
    // The pixels of image id and of the back buffer under the run's batch, for a caller that
    // copies many whole cells itself (w32::dd::CellBatch::DirectCells); they stay valid while
    // Generation() is unchanged. False: that image's cells go through DrawCell.
    bool DirectSheet(int id, w32::dd::CellBatch::Direct* out);
    // Changes each time the display ends its batch of cells.
    uint64_t Generation() const { return display_ ? GenerationOf(*display_) : 0; }

private:
    int DrawCellOpening(const w32::POINT& at, int id, const w32::RECT& src, w32::DWORD flags);
    static uint64_t GenerationOf(const kwCDisplay& display);

    kwCDisplay* display_;
    std::unique_lock<std::recursive_mutex> guard_;
};

class kwCDisplay {
public:
    kwCDisplay(w32::HWND owner, int mode);
    ~kwCDisplay();
    kwCDisplay(const kwCDisplay&) = delete;
    kwCDisplay& operator=(const kwCDisplay&) = delete;

    // GDI mode for every display made afterwards (configuration: W32_DISPLAY=gdi).
    static void SetForceGdiMode(bool on);

    void CreateScreen(w32::HWND window, int mode, int width, int height, int backWidth = -1,
                      int backHeight = -1);
    void AddBlankImage(int id, int width, int height);
    void AddImage(const char* file, int id);
    void AddImageKeyed(const char* file, int id, w32::COLORREF key);
    int RemoveImage(int id);
    int FindImage(int id);

    int StretchImage(int screen, const w32::RECT* dst, int id, const w32::RECT* src, w32::DWORD flags);
    int DrawImage(int screen, const w32::POINT* at, int id, const w32::RECT* src, w32::DWORD flags);
    int CopyToImage(int screen, const w32::POINT* at, int id, const w32::RECT* src, w32::DWORD flags);
    // DrawImage of one cell of a sheet, the same pixels, made for many small cells: within a
    // kwCCellRun they share one batch, outside one the cell is a batch of its own.
    int DrawCell(int screen, const w32::POINT* at, int id, const w32::RECT* src, w32::DWORD flags);
    void Present(int screen);
    void PresentRect(int screen, const w32::RECT* src);

    int* GetBackBufferSize(int out[2]);
    w32::HDC GetBackBufferDC(int screen);
    void ReleaseBackBufferDC(int screen, w32::HDC dc);
    w32::HDC GetImageDC(int id);
    void ReleaseImageDC(int id, w32::HDC dc);
    void MoveScreen(int x, int y);
    void ResizeScreen(int width, int height);

    bool IsGdiMode() const { return gdi; }
    kwCScreen* GetScreen() { return screens.empty() ? nullptr : screens.front().get(); }
    kwCSurface* GetImage(int index) { return images[index].get(); }
    // Holds the display's lock across a sequence of operations (e.g. lock, draw, present).
    std::unique_lock<std::recursive_mutex> Guard() { return display->Guard(); }

    // The surface value a colour becomes (the RGB value on 32-bit surfaces); -1 when it cannot lock.
    static w32::DWORD ColorToSurfacePixel(w32::dd::DisplaySurface& surface, w32::COLORREF colour);

private:
    friend class kwCCellRun;
    // A sheet as the open batch knows it: looked up once, added to the batch once.
    struct CellSheet {
        kwCSurface* image = nullptr;
        int source = -1;
    };
    static constexpr int kCellSheets = 64;  // image numbers below this are kept in cellSheets
    void EndCells();
    w32::dd::HRESULT BlitCell(kwCScreen& screen, kwCSurface& image, CellSheet* sheet, int x, int y,
                              const w32::RECT& src, bool keyed);

    void ReleaseAll();
    void MakeGdiScreen(w32::HWND window, int width, int height);
    void CopyBitmapToSurface(w32::dd::DisplaySurface* surface, kwCBitmap* bitmap);
    void LoadInto(kwCSurface& image, const char* file);
    void RestoreScreen();
    void RestoreImage(kwCSurface& image);
    template <typename Call>
    w32::dd::HRESULT Retry(kwCSurface* image, Call call);

    // Kept for the display's life: its recursive mutex is the display's one lock, which the
    // platform's surface locks take as well.
    std::shared_ptr<w32::dd::Display> display;
    bool gdi = false;
    std::vector<std::unique_ptr<kwCScreen>> screens;
    std::vector<std::unique_ptr<kwCSurface>> images;
    w32::HWND owner;
    int cellRuns = 0;             // kwCCellRun nesting
    uint64_t cellGeneration = 0;  // counts the ends of the batch of cells
    std::optional<w32::dd::CellBatch> cells;
    CellSheet cellSheets[kCellSheets];
    bool cellSheetsKept = false;
};

inline uint64_t kwCCellRun::GenerationOf(const kwCDisplay& display) { return display.cellGeneration; }

inline int kwCCellRun::DrawCell(const w32::POINT& at, int id, const w32::RECT& src, w32::DWORD flags) {
    if (!display_) return -1;
    kwCDisplay& d = *display_;
    if (d.cells && id >= 0 && id < kwCDisplay::kCellSheets && d.cellSheets[id].source >= 0 &&
        d.cells->BltFast(at.x, at.y, d.cellSheets[id].source, src,
                         (flags & w32::dd::DDBLTFAST_SRCCOLORKEY) != 0) == w32::dd::DD_OK)
        return 0;
    return DrawCellOpening(at, id, src, flags);
}
