// The framework's bitmap: one device-dependent bitmap built from a BMP file, a rectangle of one,
// a BMP image in memory, or blank; and the BMP reader that turns a stream into a packed DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/dc.h"
#include "framework/error.h"
#include "w32/gdi/gdi.h"

class kwCFile;

class kwCBitmapError : public kwCError {
public:
    using kwCError::kwCError;
    int Show(w32::HWND owner, const char* text) override;
    static const char* TextOf(int code);
};

// What the BMP reader reads from: Read answers the bytes read, Seek the new position
// (origin 0 from the start, 1 from the current position).
class kwCDibStream {
public:
    virtual ~kwCDibStream() = default;
    virtual w32::DWORD Read(void* buffer, w32::DWORD count) = 0;
    virtual w32::DWORD Seek(w32::LONG offset, w32::DWORD origin) = 0;
};

// A stream over bytes held in memory; reads never go past its size.
class kwCMemoryStream : public kwCDibStream {
public:
    kwCMemoryStream(const void* data, size_t size) : bytes(static_cast<const uint8_t*>(data)), size(size) {}
    w32::DWORD Read(void* buffer, w32::DWORD count) override;
    w32::DWORD Seek(w32::LONG offset, w32::DWORD origin) override;

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
};

// A stream over an open kwCFile.
class kwCFileStream : public kwCDibStream {
public:
    explicit kwCFileStream(kwCFile& file) : file(file) {}
    w32::DWORD Read(void* buffer, w32::DWORD count) override;
    w32::DWORD Seek(w32::LONG offset, w32::DWORD origin) override;

private:
    kwCFile& file;
};

// A packed DIB: the 40-byte header, the colour table (or the three BI_BITFIELDS masks) and the
// pixel rows in one block. Empty when the data could not be read.
using kwCDibBlock = std::vector<uint8_t>;

// Largest picture the reader accepts (the platform's bitmap limits).
constexpr int kDibMaxSide = 16384;
constexpr int64_t kDibMaxPixels = int64_t{64} << 20;

// Header fields and the sizes derived from them, once checked.
struct kwCDibInfo {
    w32::BITMAPINFOHEADER header{};  // normalized: biSize 40, biSizeImage and biClrUsed filled
    bool core = false;               // the file had a 12-byte header
    uint32_t colours = 0;            // colour table entries
    uint32_t tableBytes = 0;         // bytes after the header in the block (table or masks)
    uint32_t pixelOffset = 0;        // from the start of the data; 0: right after the table
};

w32::DWORD DibColorCount(const w32::BITMAPINFOHEADER& header);
w32::DWORD DibColorTableBytes(const w32::BITMAPINFOHEADER& header);
void NormalizeDibHeader(const w32::BITMAPINFOHEADER* src, w32::BITMAPINFOHEADER* dst);

// Reads header and colour table; the stream is left at the first pixel byte. An empty block for
// a header it cannot read; kwCBitmapError 0 when the data is too short for the headers.
kwCDibBlock ReadDibHeaders(kwCDibStream& stream, kwCDibInfo* info = nullptr);

// The packed DIB of a whole BMP file image in memory whose 14-byte file header is skipped unread
// and whose pixels follow the colour table; a 40-byte header is required. Never reads past size.
kwCDibBlock ReadMemoryImageDib(const void* image, size_t size);

class kwCBitmap {
public:
    kwCBitmap() = default;
    kwCBitmap(kwCDC& dc, int width, int height);
    ~kwCBitmap();
    kwCBitmap(const kwCBitmap&) = delete;
    kwCBitmap& operator=(const kwCBitmap&) = delete;

    w32::HBITMAP GetHandle() const { return bitmap; }
    void Create(w32::HDC dc, int width, int height);
    int* GetSize(int out[2]) const;

    void LoadFile(const char* path, int flags = 0);
    void LoadFileRect(const char* path, w32::RECT rect, int flags = 0);
    // A whole BMP file image of `size` bytes (a 40-byte header is required).
    void LoadMemory(const void* image, size_t size, w32::COLORREF c1 = 0x2000000,
                    w32::COLORREF c2 = 0x2000000);

    w32::BOOL DrawBitmap(int x, int y, w32::HBITMAP src, const w32::RECT& srcRect);
    w32::BOOL DrawBitmapTransparent(int x, int y, w32::HBITMAP src, const w32::RECT& srcRect,
                                    w32::COLORREF key);
    void StretchBitmap(const w32::RECT& dst, w32::HBITMAP src, const w32::RECT& srcRect);
    void StretchBitmapTransparent(const w32::RECT& dst, w32::HBITMAP src, const w32::RECT& srcRect,
                                  w32::COLORREF key);

    static kwCDibBlock ReadDib(kwCDibStream& stream);
    static w32::HBITMAP CreateFromDib(const kwCDibBlock& block);
    static w32::HBITMAP CreateFromDibRect(kwCDibBlock& block, const w32::RECT& rect);

private:
    w32::HBITMAP bitmap = nullptr;
};
