/*
 * Draws images into an off-screen back buffer and presents it in a window, using display surfaces
 * or, when they cannot be had, GDI bitmaps. CreateScreen settles the mode and its fallback drops
 * the images, so it comes before the images are added. Surface copies find their image by id under
 * the display's lock and go through Retry, which restores lost surfaces. DrawCell keeps a batch
 * open on the back buffer while a kwCCellRun lives; operations that need the pixels or change
 * screens or images call EndCells first. Failures are thrown as pointers to kwCDirectDrawError.
 */
#include "framework/display.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

using namespace w32;
using namespace w32::dd;

namespace {

std::atomic<int> g_forceGdi{-1};  // -1: from the configuration

bool ForceGdi() {
    // A value set by SetForceGdiMode, 0 included, wins over the environment; otherwise only the
    // exact text gdi forces GDI mode.
    int force = g_forceGdi.load();
    if (force >= 0) return force != 0;
    const char* value = std::getenv("W32_DISPLAY");
    return value && std::strcmp(value, "gdi") == 0;
}

// Bound on the repeats of a surface call that reports a lost surface or a busy blitter.
constexpr int kAttempts = 4;

// The exception is a pointer made with new, so whoever catches it has to delete it, as
// CreateScreen does.
[[noreturn]] void Fail(int code) { throw new kwCDirectDrawError(code, nullptr); }

RECT Whole(int width, int height) { return RECT{0, 0, width, height}; }

// A copy between the back buffer and an image, under the display's lock: -1 when the image or
// the screen is missing; in GDI mode nothing is drawn (0) while the image has no bitmap.
template <typename SurfaceCopy, typename GdiCopy>
int CopyWithImage(kwCDisplay& display, int id, SurfaceCopy surfaceCopy, GdiCopy gdiCopy) {
    // FindImage locks again inside this lock, so the guard has to let the same thread in twice;
    // holding it here keeps the index valid until the copy is done.
    auto guard = display.Guard();
    const int i = display.FindImage(id);
    kwCScreen* screen = display.GetScreen();
    if (i < 0 || !screen) return -1;
    kwCSurface* image = display.GetImage(i);
    if (!display.IsGdiMode()) return surfaceCopy(*screen, *image);
    if (!image->gdiBitmap || !image->gdiBitmap->GetHandle()) return 0;
    gdiCopy(*screen, *image);
    return 0;
}

POINT ClientOrigin(HWND window) {
    POINT origin{0, 0};
    if (window) ClientToScreen(window, &origin);
    return origin;
}

}  // namespace

HRESULT kwCScreen::LockBackBuffer(const RECT* rect, LockedSurface* desc) {
    if (!backBuffer) return DD_E_FAIL;
    *desc = LockedSurface{};
    // Starting with the still-drawing code lets the loop run at all; another result ends it at
    // once, and after four busy answers the caller gets that code.
    HRESULT hr = DDERR_WASSTILLDRAWING;
    for (int i = 0; i < kAttempts && hr == DDERR_WASSTILLDRAWING; ++i) hr = backBuffer->Lock(rect, desc);
    return hr;
}

HRESULT kwCScreen::UnlockBackBuffer() { return backBuffer ? backBuffer->Unlock() : DD_E_FAIL; }

HRESULT kwCSurface::Lock(const RECT* rect, LockedSurface* desc) {
    if (!surface) return DD_E_FAIL;
    *desc = LockedSurface{};
    HRESULT hr = DDERR_WASSTILLDRAWING;
    for (int i = 0; i < kAttempts && hr == DDERR_WASSTILLDRAWING; ++i) hr = surface->Lock(rect, desc);
    return hr;
}

HRESULT kwCSurface::Unlock() { return surface ? surface->Unlock() : DD_E_FAIL; }

void kwCDisplay::SetForceGdiMode(bool on) { g_forceGdi.store(on ? 1 : 0); }

kwCDisplay::kwCDisplay(HWND ownerWindow, int) : display(Display::Create()), owner(ownerWindow) {
    if (!display) Fail(0);
}

kwCDisplay::~kwCDisplay() {
    auto guard = Guard();
    EndCells();
    ReleaseAll();
}

void kwCDisplay::ReleaseAll() {
    screens.clear();
    images.clear();
    gdi = true;
}

void kwCDisplay::CreateScreen(HWND window, int mode, int width, int height, int backWidth, int backHeight) {
    auto guard = Guard();
    EndCells();
    try {
        if (ForceGdi() || gdi) Fail(2);
        auto screen = std::make_unique<kwCScreen>();
        screen->backBuffer = display->CreateSurface(backWidth == -1 ? width : backWidth,
                                                    backHeight == -1 ? height : backHeight);
        if (!screen->backBuffer) Fail(2);
        screen->window = window;
        screen->width = width, screen->height = height, screen->mode = mode;
        RECT client{0, 0, 0, 0};
        if (window) GetClientRect(window, &client);
        POINT origin = ClientOrigin(window);
        // Screen coordinates: a window whose client area starts at 100, 80 and measures 640 by 480
        // gives {100, 80, 740, 560}. PresentRect takes the origin off again.
        screen->destination = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        screens.push_back(std::move(screen));
    } catch (kwCError* e) {
        delete e;
        // This drops the images and earlier screens too, so images have to be added again after a
        // fallback, now as bitmaps.
        ReleaseAll();
        MakeGdiScreen(window, width, height);
    }
}

void kwCDisplay::MakeGdiScreen(HWND window, int width, int height) {
    auto screen = std::make_unique<kwCScreen>();
    kwCClientDC dc(window);
    screen->gdiBackBuffer = std::make_unique<kwCBitmap>(dc, width, height);
    screen->window = window;
    screen->width = width, screen->height = height;
    // Client coordinates, unlike the surface mode's destination, because PresentRect draws through
    // the client DC without shifting it.
    if (window) GetClientRect(window, &screen->destination);
    screens.push_back(std::move(screen));
}

void kwCDisplay::AddBlankImage(int id, int width, int height) {
    auto guard = Guard();
    EndCells();
    auto image = std::make_unique<kwCSurface>();
    if (!gdi) {
        image->surface = display->CreateSurface(width, height);
        if (!image->surface) image->surface = display->CreateSurface(width, height);
        if (!image->surface) Fail(3);
    } else {
        // GDI mode gives blank images a bitmap too, so copies into and from them work.
        kwCClientDC dc(GetScreen() ? GetScreen()->window : nullptr);
        image->gdiBitmap = std::make_unique<kwCBitmap>(dc, width, height);
    }
    image->id = id, image->width = width, image->height = height;
    images.push_back(std::move(image));
}

void kwCDisplay::LoadInto(kwCSurface& image, const char* file) {
    // Kept for RestoreImage, which loads the file again when the surface has lost its pixels.
    image.fileName = file;
    auto bitmap = std::make_unique<kwCBitmap>();
    bitmap->LoadFile(file);
    int size[2];
    bitmap->GetSize(size);
    image.width = size[0], image.height = size[1];
    if (gdi) {
        image.gdiBitmap = std::move(bitmap);
        return;
    }
    image.surface = display->CreateSurface(image.width, image.height);
    if (!image.surface) Fail(3);
    CopyBitmapToSurface(image.surface.get(), bitmap.get());
}

void kwCDisplay::AddImage(const char* file, int id) {
    auto guard = Guard();
    EndCells();
    auto image = std::make_unique<kwCSurface>();
    image->id = id;
    LoadInto(*image, file);
    images.push_back(std::move(image));
}

void kwCDisplay::AddImageKeyed(const char* file, int id, COLORREF key) {
    auto guard = Guard();
    EndCells();
    auto image = std::make_unique<kwCSurface>();
    image->id = id;
    LoadInto(*image, file);
    image->key = key;
    if (image->surface) {
        // The surface wants the key in its own pixel format, while image->key above stays a
        // COLORREF for the GDI copies.
        DWORD pixel = ColorToSurfacePixel(*image->surface, key);
        if (pixel == static_cast<DWORD>(-1)) Fail(7);
        image->surface->SetColorKey(pixel);
    }
    images.push_back(std::move(image));
}

// With a duplicate id the image added first is found; a later one shows up only when RemoveImage
// has taken the first away. The index holds only until images changes.
int kwCDisplay::FindImage(int id) {
    auto guard = Guard();
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i]->id == id) return static_cast<int>(i);
    return -1;
}

int kwCDisplay::RemoveImage(int id) {
    auto guard = Guard();
    // The cell sheets keep plain pointers to images, so they are cleared before the image is
    // erased.
    EndCells();
    int i = FindImage(id);
    if (i < 0) return -1;
    images.erase(images.begin() + i);
    return 0;
}

// Repeats call up to four times, so call must be fit to run again. Success, a busy surface and a
// refused DC are returned to the caller; a lost surface is restored and tried again, a busy
// blitter just tried again; other codes, or four tries used up, throw. A call that reports a lost
// surface once and then succeeds returns DD_OK on its second run.
template <typename Call>
HRESULT kwCDisplay::Retry(kwCSurface* image, Call call) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        HRESULT hr = call();
        if (hr == DD_OK || hr == DDERR_SURFACEBUSY || hr == DDERR_CANTCREATEDC) return hr;
        if (hr == DDERR_SURFACELOST) {
            RestoreScreen();
            if (image) RestoreImage(*image);
        } else if (hr != DDERR_WASSTILLDRAWING) {
            Fail(7);
        }
    }
    Fail(7);
}

// Restore brings back the memory but not the picture, so the back buffer has to be drawn again by
// the caller.
void kwCDisplay::RestoreScreen() {
    kwCScreen* screen = GetScreen();
    if (!screen || !screen->backBuffer || !screen->backBuffer->IsLost()) return;
    HRESULT hr = DDERR_WASSTILLDRAWING;
    for (int i = 0; i < kAttempts && hr == DDERR_WASSTILLDRAWING; ++i) hr = screen->backBuffer->Restore();
    if (hr != DD_OK) Fail(8);
}

void kwCDisplay::RestoreImage(kwCSurface& image) {
    if (!image.surface || !image.surface->IsLost()) return;
    if (image.surface->Restore() != DD_OK) Fail(9);
    // A blank image has no file to read, so its surface returns without its former pixels.
    if (image.fileName.empty()) return;
    kwCBitmap bitmap;
    bitmap.LoadFile(image.fileName.c_str());
    CopyBitmapToSurface(image.surface.get(), &bitmap);
}

void kwCDisplay::CopyBitmapToSurface(DisplaySurface* surface, kwCBitmap* bitmap) {
    if (!surface || !bitmap || !bitmap->GetHandle()) return;
    if (surface->IsLost()) surface->Restore();
    int size[2];
    bitmap->GetSize(size);
    kwCMemoryDC memory(nullptr);
    HGDIOBJ previous = SelectObject(memory.GetHandle(), bitmap->GetHandle());
    HDC dc = nullptr;
    if (surface->GetDC(&dc) != DD_OK) {
        SelectObject(memory.GetHandle(), previous);
        Fail(4);
    }
    // Stretches to the surface's size. In LoadInto the sizes match; at a restore, a file whose
    // size has changed is scaled to the old surface.
    StretchBlt(dc, 0, 0, surface->Width(), surface->Height(), memory.GetHandle(), 0, 0, size[0], size[1],
               SRCCOPY);
    surface->ReleaseDC(dc);
    SelectObject(memory.GetHandle(), previous);
}

// Lets GDI convert the colour: it writes it to pixel 0, 0, reads the raw value back through Lock
// and puts the old pixel back. CLR_INVALID skips the writing, so the result is the top left pixel
// the image already has. A failed Lock gives -1.
DWORD kwCDisplay::ColorToSurfacePixel(DisplaySurface& surface, COLORREF colour) {
    HDC dc = nullptr;
    COLORREF kept = 0;
    bool changed = colour != CLR_INVALID && surface.GetDC(&dc) == DD_OK;
    if (changed) {
        kept = GetPixel(dc, 0, 0);
        SetPixel(dc, 0, 0, colour);
        // The DC goes back before Lock, as a surface cannot be locked while its DC is out.
        surface.ReleaseDC(dc);
    }
    DWORD result = static_cast<DWORD>(-1);
    LockedSurface locked;
    if (surface.Lock(nullptr, &locked) == DD_OK) {
        uint32_t first;
        std::memcpy(&first, locked.bits, 4);
        // Four bytes are read whatever the pixel size; with 16-bit masks joining to 0xFFFF,
        // 0x1234F800 becomes 0xF800 and the neighbour pixel is dropped.
        result = first & (locked.redMask | locked.greenMask | locked.blueMask);
        surface.Unlock();
    }
    if (changed && surface.GetDC(&dc) == DD_OK) {
        SetPixel(dc, 0, 0, kept);
        surface.ReleaseDC(dc);
    }
    return result;
}

int kwCDisplay::StretchImage(int, const RECT* dst, int id, const RECT* src, DWORD flags) {
    EndCells();
    return CopyWithImage(
        *this, id,
        [&](kwCScreen& screen, kwCSurface& image) {
            return Retry(&image,
                         [&] { return screen.backBuffer->Blt(dst, image.surface.get(), src, flags); });
        },
        [&](kwCScreen& screen, kwCSurface& image) {
            RECT d = dst ? *dst : Whole(screen.width, screen.height);
            RECT s = src ? *src : Whole(image.width, image.height);
            if (flags & DDBLT_KEYSRC)
                screen.gdiBackBuffer->StretchBitmapTransparent(d, image.gdiBitmap->GetHandle(), s, image.key);
            else
                screen.gdiBackBuffer->StretchBitmap(d, image.gdiBitmap->GetHandle(), s);
        });
}

int kwCDisplay::DrawImage(int, const POINT* at, int id, const RECT* src, DWORD flags) {
    EndCells();
    return CopyWithImage(
        *this, id,
        [&](kwCScreen& screen, kwCSurface& image) {
            return Retry(&image, [&] {
                return screen.backBuffer->BltFast(at->x, at->y, image.surface.get(), src, flags);
            });
        },
        [&](kwCScreen& screen, kwCSurface& image) {
            RECT s = src ? *src : Whole(image.width, image.height);
            if (flags & (DDBLT_KEYSRC | DDBLTFAST_SRCCOLORKEY))
                screen.gdiBackBuffer->DrawBitmapTransparent(at->x, at->y, image.gdiBitmap->GetHandle(), s,
                                                            image.key);
            else
                screen.gdiBackBuffer->DrawBitmap(at->x, at->y, image.gdiBitmap->GetHandle(), s);
        });
}

int kwCDisplay::CopyToImage(int, const POINT* at, int id, const RECT* src, DWORD flags) {
    EndCells();
    return CopyWithImage(
        *this, id,
        [&](kwCScreen& screen, kwCSurface& image) {
            return Retry(&image, [&] {
                return image.surface->BltFast(at->x, at->y, screen.backBuffer.get(), src, flags);
            });
        },
        [&](kwCScreen& screen, kwCSurface& image) {
            RECT s = src ? *src : Whole(screen.width, screen.height);
            HBITMAP back = screen.gdiBackBuffer->GetHandle();
            if (flags & (DDBLT_KEYSRC | DDBLTFAST_SRCCOLORKEY))
                image.gdiBitmap->DrawBitmapTransparent(at->x, at->y, back, s, image.key);
            else
                image.gdiBitmap->DrawBitmap(at->x, at->y, back, s);
        });
}

kwCCellRun::kwCCellRun(kwCDisplay* display) : display_(display) {
    if (!display_) return;
    // The lock is held for the whole life of the run, so other threads' calls that take it wait
    // until the run ends.
    guard_ = display_->Guard();
    ++display_->cellRuns;
}

kwCCellRun::~kwCCellRun() {
    // Nested runs share one batch: with two open, the inner end lowers the count to 1 and keeps
    // it, the outer reaches 0 and closes it. guard_ is a member, so the lock is still held here.
    if (display_ && --display_->cellRuns == 0) display_->EndCells();
}

// A sheet the open batch does not read yet, or a cell the batch refused: the display's way.
int kwCCellRun::DrawCellOpening(const POINT& at, int id, const RECT& src, DWORD flags) {
    return display_->DrawCell(0, &at, id, &src, flags);
}

bool kwCCellRun::DirectSheet(int id, w32::dd::CellBatch::Direct* out) {
    if (!display_ || !out) return false;
    kwCDisplay& d = *display_;
    if (d.gdi || id < 0 || id >= kwCDisplay::kCellSheets) return false;
    kwCScreen* back = d.GetScreen();
    if (!back || !back->backBuffer) return false;
    kwCDisplay::CellSheet& sheet = d.cellSheets[id];
    kwCSurface* image = sheet.image;
    if (!image) {
        const int i = d.FindImage(id);
        if (i < 0) return false;
        image = d.images[i].get();
    }
    if (!image->surface) return false;
    if (!d.cells) d.cells.emplace(*back->backBuffer);
    // Remembered so later cells skip the search. cellSheetsKept has to be set with it, or EndCells
    // would leave a stale pointer in the table.
    sheet.image = image;
    d.cellSheetsKept = true;
    if (sheet.source < 0 && d.cells->UseSource(*image->surface, &sheet.source) != DD_OK) {
        sheet.source = -1;
        return false;
    }
    return d.cells->DirectCells(sheet.source, out);
}

void kwCDisplay::EndCells() {
    ++cellGeneration;
    cells.reset();
    if (!cellSheetsKept) return;
    for (CellSheet& sheet : cellSheets) sheet = CellSheet{};
    cellSheetsKept = false;
}

HRESULT kwCDisplay::BlitCell(kwCScreen& screen, kwCSurface& image, CellSheet* sheet, int x, int y,
                             const RECT& src, bool keyed) {
    // Retry may come here again after a failure closed the batch, so each try opens one when there
    // is none.
    if (!cells) cells.emplace(*screen.backBuffer);
    sheet->image = &image;
    cellSheetsKept = true;
    HRESULT hr = DD_OK;
    if (sheet->source < 0) hr = cells->UseSource(*image.surface, &sheet->source);
    if (hr == DD_OK) hr = cells->BltFast(x, y, sheet->source, src, keyed);
    // A failed cell gives the pixels back, so a restore can take them.
    if (hr != DD_OK) EndCells();
    return hr;
}

// Returns 0 when drawn, -1 without a screen or image, or a busy code that Retry passes on. When
// the quick draw is refused, its error is dropped and the cell is tried again the long way.
int kwCDisplay::DrawCell(int screen, const POINT* at, int id, const RECT* src, DWORD flags) {
    auto guard = Guard();
    // The common case: a sheet the open batch already reads, drawn at once.
    if (cells && src && id >= 0 && id < kCellSheets && cellSheets[id].source >= 0 &&
        cells->BltFast(at->x, at->y, cellSheets[id].source, *src, (flags & DDBLTFAST_SRCCOLORKEY) != 0) ==
            DD_OK)
        return 0;
    kwCScreen* back = GetScreen();
    if (!back) return -1;
    if (gdi) return DrawImage(screen, at, id, src, flags);
    CellSheet single;
    // Ids outside the table get a sheet that lives for this call, so they are searched for and
    // registered each time.
    CellSheet* sheet = id >= 0 && id < kCellSheets ? &cellSheets[id] : &single;
    kwCSurface* image = sheet->image;
    if (!image) {
        const int i = FindImage(id);
        if (i < 0) return -1;
        image = images[i].get();
    }
    const RECT s = src ? *src : Whole(image->surface->Width(), image->surface->Height());
    const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
    const HRESULT hr = Retry(image, [&] { return BlitCell(*back, *image, sheet, at->x, at->y, s, keyed); });
    // Outside a run the batch closes after one cell, which leaves the back buffer free for other
    // calls.
    if (cellRuns == 0) EndCells();
    return hr;
}

void kwCDisplay::Present(int screen) {
    auto guard = Guard();
    EndCells();
    if (kwCScreen* s = GetScreen()) {
        RECT all = Whole(s->width, s->height);
        PresentRect(screen, &all);
    }
}

void kwCDisplay::PresentRect(int, const RECT* src) {
    auto guard = Guard();
    EndCells();
    kwCScreen* screen = GetScreen();
    if (!screen) return;
    RECT s = src ? *src : Whole(screen->width, screen->height);
    if (gdi) {
        kwCClientDC dc(screen->window);
        dc.StretchBitmap(screen->destination, screen->gdiBackBuffer->GetHandle(), s);
        return;
    }
    // The window's own DC stands for the clipped primary; the destination is in screen coordinates.
    HDC back = nullptr;
    // A busy surface or a refused DC skips this frame without an error; other failures throw.
    if (Retry(nullptr, [&] { return screen->backBuffer->GetDC(&back); }) != DD_OK) return;
    {
        kwCClientDC window(screen->window);
        POINT origin = ClientOrigin(screen->window);
        const RECT& d = screen->destination;
        // With destination {100, 80, 740, 560} and client origin 100, 80 the picture lands at 0,
        // 0. If the window moves to 150, 80 without MoveScreen it lands at -50, 0, so window moves
        // have to be reported.
        StretchBlt(window.GetHandle(), d.left - origin.x, d.top - origin.y, d.right - d.left,
                   d.bottom - d.top, back, s.left, s.top, s.right - s.left, s.bottom - s.top, SRCCOPY);
    }
    screen->backBuffer->ReleaseDC(back);
}

int* kwCDisplay::GetBackBufferSize(int out[2]) {
    auto guard = Guard();
    kwCScreen* screen = GetScreen();
    out[0] = screen ? screen->width : 0;
    out[1] = screen ? screen->height : 0;
    return out;
}

HDC kwCDisplay::GetBackBufferDC(int) {
    auto guard = Guard();
    EndCells();
    kwCScreen* screen = GetScreen();
    if (!screen) return nullptr;
    if (!gdi) {
        HDC dc = nullptr;
        Retry(nullptr, [&] { return screen->backBuffer->GetDC(&dc); });
        return dc;
    }
    HDC windowDc = GetDC(screen->window);
    HDC dc = CreateCompatibleDC(windowDc);
    ReleaseDC(screen->window, windowDc);
    // One saved object is kept per screen, so a DC must be given back through ReleaseBackBufferDC
    // before the next is asked for.
    screen->savedObject = SelectObject(dc, screen->gdiBackBuffer->GetHandle());
    return dc;
}

void kwCDisplay::ReleaseBackBufferDC(int, HDC dc) {
    auto guard = Guard();
    EndCells();
    kwCScreen* screen = GetScreen();
    if (!dc || !screen) return;
    if (!gdi) {
        Retry(nullptr, [&] { return screen->backBuffer->ReleaseDC(dc); });
        return;
    }
    SelectObject(dc, screen->savedObject);
    DeleteDC(dc);
}

HDC kwCDisplay::GetImageDC(int id) {
    auto guard = Guard();
    EndCells();
    int i = FindImage(id);
    // GDI mode gives out no image DCs, so callers must be ready for null.
    if (i < 0 || gdi) return nullptr;
    HDC dc = nullptr;
    kwCSurface* image = images[i].get();
    return Retry(image, [&] { return image->surface->GetDC(&dc); }) == DD_OK ? dc : nullptr;
}

void kwCDisplay::ReleaseImageDC(int id, HDC dc) {
    auto guard = Guard();
    EndCells();
    int i = FindImage(id);
    if (i < 0 || gdi || !dc) return;
    kwCSurface* image = images[i].get();
    Retry(image, [&] { return image->surface->ReleaseDC(dc); });
}

void kwCDisplay::MoveScreen(int x, int y) {
    auto guard = Guard();
    EndCells();
    kwCScreen* screen = GetScreen();
    if (!screen || gdi) return;
    RECT& d = screen->destination;
    // The size is kept: {100, 80, 740, 560} moved to 10, 20 becomes {10, 20, 650, 500}. In GDI
    // mode the destination is in client coordinates, so a window move changes nothing.
    d = RECT{x, y, x + d.right - d.left, y + d.bottom - d.top};
}

void kwCDisplay::ResizeScreen(int width, int height) {
    auto guard = Guard();
    EndCells();
    if (kwCScreen* screen = GetScreen()) {
        // Only the shown size changes; the back buffer keeps its own, and PresentRect scales
        // between them.
        screen->destination.right = screen->destination.left + width;
        screen->destination.bottom = screen->destination.top + height;
    }
}
