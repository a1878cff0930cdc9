/*
 * Turns BMP data into a GDI bitmap and draws from one bitmap onto another. A load has two stages:
 * ReadDib or ReadMemoryImageDib yields a packed block, then CreateFromDib makes a device-dependent
 * bitmap of it; a rectangle load adds a blank bitmap and a copy. The object owns its handle until
 * the destructor deletes it. Failure shows in two ways, a null handle for a header the reader does
 * not take and a thrown kwCBitmapError pointer, so callers check for both.
 */
#include "framework/bitmap.h"

#include "framework/file.h"

using namespace w32;

namespace {

const BITMAPINFO* InfoOf(const kwCDibBlock& block) {
    return reinterpret_cast<const BITMAPINFO*>(block.data());
}

// Bytes between the header and the pixels: the masks of BI_BITFIELDS and the colour table.
size_t TableBytes(const kwCDibBlock& block) {
    // Reads the header without a length check, so the block must already be known to hold 40
    // bytes.
    const BITMAPINFOHEADER& h = InfoOf(block)->bmiHeader;
    return (h.biCompression == BI_BITFIELDS ? 12 : 0) + size_t{h.biClrUsed} * 4;
}

// Runs `draw` on a screen-compatible memory DC holding `bitmap`.
template <typename Draw>
auto WithBitmapDC(HBITMAP bitmap, Draw draw) {
    kwCMemoryDC dc(nullptr);
    HGDIOBJ previous = SelectObject(dc.GetHandle(), bitmap);
    auto result = draw(dc);
    // GDI will not delete a bitmap that is still selected into a DC, so the old object goes back
    // before the DC ends.
    SelectObject(dc.GetHandle(), previous);
    return result;
}

}  // namespace

const char* kwCBitmapError::TextOf(int code) {
    return code == 1 ? "ビットマップの保存に失敗しました" : "ビットマップの作成に失敗しました";
}

// The passed text is ignored and the code picks the message, which is why the throws here pass
// nullptr.
int kwCBitmapError::Show(HWND owner, const char*) { return kwCError::Show(owner, TextOf(code)); }

kwCBitmap::kwCBitmap(kwCDC& dc, int width, int height) {
    bitmap = CreateCompatibleBitmap(dc.GetHandle(), width, height);
}

kwCBitmap::~kwCBitmap() {
    if (bitmap) DeleteObject(bitmap);
}

void kwCBitmap::Create(HDC dc, int width, int height) {
    // A handle fetched earlier with GetHandle is dead after this.
    if (bitmap) DeleteObject(bitmap);
    bitmap = CreateCompatibleBitmap(dc, width, height);
}

int* kwCBitmap::GetSize(int out[2]) const {
    BITMAP info{};
    out[0] = out[1] = 0;
    if (bitmap && GetObjectA(bitmap, sizeof info, &info)) out[0] = info.bmWidth, out[1] = info.bmHeight;
    return out;
}

HBITMAP kwCBitmap::CreateFromDib(const kwCDibBlock& block) {
    // The reader's empty block for an unreadable header ends here as a null bitmap, not as an
    // exception.
    if (block.size() < 40) return nullptr;
    const BITMAPINFO* info = InfoOf(block);
    // An 8-bit picture with 256 colours has its pixels at 40 + 1024 = 1064.
    size_t offset = 40 + TableBytes(block);
    if (offset + info->bmiHeader.biSizeImage > block.size()) throw new kwCBitmapError(0, nullptr);
    HBITMAP result;
    {
        kwCClientDC screen(nullptr);
        HPALETTE palette = kwCDC::GetApplicationPalette();
        HPALETTE previous = palette ? SelectPalette(screen.GetHandle(), palette, FALSE) : nullptr;
        // The palette must be realized before CreateDIBitmap, which matches the pixels to the
        // colours the DC has at that moment.
        if (palette) RealizePalette(screen.GetHandle());
        result = CreateDIBitmap(screen.GetHandle(), &info->bmiHeader, CBM_INIT, block.data() + offset, info,
                                DIB_RGB_COLORS);
        if (palette) SelectPalette(screen.GetHandle(), previous, FALSE);
    }
    if (!result) throw new kwCBitmapError(0, nullptr);
    return result;
}

HBITMAP kwCBitmap::CreateFromDibRect(kwCDibBlock& block, const RECT& rect) {
    if (block.size() < 40) return nullptr;
    HBITMAP result;
    {
        kwCClientDC screen(nullptr);
        // The bitmap is left blank; only its size comes from the rectangle, and LoadFileRect
        // copies the pixels in. {10, 20, 42, 40} gives 32 x 20.
        result = CreateCompatibleBitmap(screen.GetHandle(), rect.right - rect.left, rect.bottom - rect.top);
    }
    if (!result || rect.right <= rect.left || rect.bottom <= rect.top) {
        if (result) DeleteObject(result);
        throw new kwCBitmapError(0, nullptr);
    }
    return result;
}

void kwCBitmap::LoadFile(const char* path, int) {
    kwCDibBlock block;
    {
        kwCFile file(path, 0);
        kwCFileStream stream(file);
        block = ReadDib(stream);
    }
    bitmap = CreateFromDib(block);
}

void kwCBitmap::LoadFileRect(const char* path, RECT rect, int) {
    kwCDibBlock block;
    {
        kwCFile file(path, 0);
        kwCFileStream stream(file);
        block = ReadDib(stream);
    }
    if (block.empty()) return;
    // Owns the whole picture for the length of the copy and frees it on return or on a throw.
    kwCBitmap full;
    full.bitmap = CreateFromDib(block);
    bitmap = CreateFromDibRect(block, rect);
    DrawBitmap(0, 0, full.bitmap, rect);
}

void kwCBitmap::LoadMemory(const void* image, size_t size, COLORREF, COLORREF) {
    bitmap = CreateFromDib(ReadMemoryImageDib(image, size));
}

BOOL kwCBitmap::DrawBitmap(int x, int y, HBITMAP src, const RECT& r) {
    return WithBitmapDC(bitmap, [&](kwCDC& dc) { return dc.DrawBitmap(x, y, src, r); });
}

BOOL kwCBitmap::DrawBitmapTransparent(int x, int y, HBITMAP src, const RECT& r, COLORREF key) {
    return WithBitmapDC(bitmap, [&](kwCDC& dc) { return dc.DrawBitmapTransparent(x, y, src, r, key); });
}

void kwCBitmap::StretchBitmap(const RECT& d, HBITMAP src, const RECT& r) {
    // The comma expression gives the lambda a value, because WithBitmapDC stores the result and
    // cannot store void.
    WithBitmapDC(bitmap, [&](kwCDC& dc) { return dc.StretchBitmap(d, src, r), 0; });
}

void kwCBitmap::StretchBitmapTransparent(const RECT& d, HBITMAP src, const RECT& r, COLORREF key) {
    WithBitmapDC(bitmap, [&](kwCDC& dc) { return dc.StretchBitmapTransparent(d, src, r, key), 0; });
}
