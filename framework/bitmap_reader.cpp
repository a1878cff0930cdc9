// The BMP reader: file header, 12- or 40-byte info header, colour table and pixel rows, every
// field checked against the limits and every byte read through the stream, so a lying or short
// file is refused or zero-filled, never read past.
#include <algorithm>
#include <cstring>

#include "framework/bitmap.h"
#include "framework/file.h"
#include "w32/sys/bytes.h"

using namespace w32;

namespace {

void Put16(uint8_t* p, uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
void Put32(uint8_t* p, uint32_t v) { Put16(p, v), Put16(p + 2, v >> 16); }

// Thrown as a pointer, so whoever catches it has to delete it.
[[noreturn]] void Fail() { throw new kwCBitmapError(0, nullptr); }

// Depths above 8 bits give 0, as their pixels hold colours rather than table indexes.
uint32_t DepthColours(uint32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

uint64_t RowBytes(const BITMAPINFOHEADER& h) {
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 = 12 bytes.
    return (static_cast<uint64_t>(h.biBitCount) * static_cast<uint32_t>(h.biWidth) + 31) / 32 * 4;
}
uint64_t AbsHeight(const BITMAPINFOHEADER& h) {
    // A negative height marks a top-down picture. Widening before the minus keeps the lowest
    // 32-bit value from overflowing.
    return h.biHeight < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight)) : h.biHeight;
}

// The header fields the rest of the program can rely on: a depth, compression, size and colour
// count that describe a picture the platform can hold.
bool Acceptable(const BITMAPINFOHEADER& h) {
    uint32_t bits = h.biBitCount;
    if (h.biPlanes != 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return false;
    int64_t height = static_cast<int64_t>(AbsHeight(h));
    // Width and height are bounded before they are multiplied. With the pixel limit below, even
    // 32-bit pixels come to at most 268435456 bytes, so the image size fits a DWORD.
    if (h.biWidth <= 0 || h.biWidth > kDibMaxSide || height == 0 || height > kDibMaxSide) return false;
    if (int64_t{h.biWidth} * height > kDibMaxPixels) return false;
    // An indexed picture may not claim more colours than its depth can address; deeper ones may
    // carry a table of up to 256 entries.
    uint32_t most = bits <= 8 ? DepthColours(bits) : 256;
    return h.biClrUsed <= most;
}

BITMAPINFOHEADER ParseInfoHeader(const uint8_t* p) {
    BITMAPINFOHEADER h{};
    h.biSize = Le32(p);
    h.biWidth = static_cast<LONG>(Le32(p + 4));
    h.biHeight = static_cast<LONG>(Le32(p + 8));
    h.biPlanes = Le16(p + 12);
    h.biBitCount = Le16(p + 14);
    h.biCompression = Le32(p + 16);
    h.biSizeImage = Le32(p + 20);
    h.biXPelsPerMeter = static_cast<LONG>(Le32(p + 24));
    h.biYPelsPerMeter = static_cast<LONG>(Le32(p + 28));
    h.biClrUsed = Le32(p + 32);
    h.biClrImportant = Le32(p + 36);
    return h;
}

BITMAPINFOHEADER ParseCoreHeader(const uint8_t* p) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = Le16(p + 4);  // unsigned 16-bit in a core header
    h.biHeight = Le16(p + 6);
    h.biPlanes = Le16(p + 8);
    h.biBitCount = Le16(p + 10);
    // A core header has no colour count, so the table is taken as full for the depth.
    h.biClrUsed = h.biClrImportant = DepthColours(h.biBitCount);
    return h;
}

void WriteHeader(const BITMAPINFOHEADER& h, uint8_t* p) {
    Put32(p, h.biSize);
    Put32(p + 4, static_cast<uint32_t>(h.biWidth));
    Put32(p + 8, static_cast<uint32_t>(h.biHeight));
    Put16(p + 12, h.biPlanes);
    Put16(p + 14, h.biBitCount);
    Put32(p + 16, h.biCompression);
    Put32(p + 20, h.biSizeImage);
    Put32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    Put32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    Put32(p + 32, h.biClrUsed);
    Put32(p + 36, h.biClrImportant);
}

enum class Source { File, MemoryImage };

// Header and table as described in the header comment of ReadDibHeaders.
kwCDibBlock ReadHeaders(kwCDibStream& s, Source source, kwCDibInfo* out) {
    // The picture may begin anywhere in the stream; the pixel offset in the file header counts
    // from here.
    DWORD start = s.Seek(0, FILE_CURRENT);
    uint8_t fh[14];
    if (s.Read(fh, 14) < 14) Fail();
    kwCDibInfo info;
    if (source == Source::MemoryImage) {
        // The file header is skipped unread; pixels follow the table.
    } else if (fh[0] == 'B' && fh[1] == 'M') {
        info.pixelOffset = Le32(fh + 10);
    } else {
        // Without the BM mark the data is taken to begin at the info header, so the 14 bytes are
        // given back. The pixel offset stays 0 and the pixels are expected right after the table.
        s.Seek(static_cast<LONG>(start), FILE_BEGIN);
    }
    uint8_t raw[40] = {};
    // Reads the longer header form at once; the size field in its first four bytes then tells
    // which form it is.
    DWORD got = s.Read(raw, 40);
    if (got < 4) Fail();
    uint32_t size = Le32(raw);
    if (size == 12 && source == Source::File) {
        if (got < 12) Fail();
        info.core = true;
        info.header = ParseCoreHeader(raw);
        // The colour table of a core header starts at byte 12, so the surplus is given back: after
        // a full read of 40 the stream moves back 28.
        s.Seek(-static_cast<LONG>(got - 12), FILE_CURRENT);
    } else if (got < 40) {
        Fail();
    } else if (size == 40) {
        info.header = ParseInfoHeader(raw);
    } else {
        return {};  // other header forms are not read
    }
    BITMAPINFOHEADER& h = info.header;
    if (!Acceptable(h)) return {};
    // Seek takes a signed 32-bit offset, so a pixel position above 0x7FFFFFFF could not be
    // reached.
    if (info.pixelOffset && uint64_t{start} + info.pixelOffset > 0x7FFFFFFF) return {};
    // Zero means a full table for the depth. The real count goes into the written header, because
    // TableBytes in bitmap.cpp finds the pixels from that field alone.
    if (h.biClrUsed == 0) h.biClrUsed = DepthColours(h.biBitCount);
    // The block is sized from the picture, whatever biSizeImage claims.
    h.biSizeImage = static_cast<DWORD>(RowBytes(h) * AbsHeight(h));
    info.colours = h.biClrUsed;
    uint32_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    info.tableBytes = masks + info.colours * 4;
    // Zero-filled, so table entries missing from a short file come out black.
    kwCDibBlock block(40 + info.tableBytes, 0);
    WriteHeader(h, block.data());
    uint8_t* table = block.data() + 40;
    if (masks) s.Read(table, masks);
    // Core tables store three bytes a colour, while the block uses four.
    uint32_t entry = info.core ? 3 : 4;
    uint8_t* colours = table + masks;
    s.Read(colours, info.colours * entry);
    if (info.core) {
        // Widens the entries in place, last one first, so that no unread entry is overwritten:
        // entry 1 moves from bytes 3-5 to bytes 4-7, and entry 0 at bytes 0-2 is still intact.
        for (uint32_t i = info.colours; i-- > 0;) {
            uint8_t b = colours[i * 3], g = colours[i * 3 + 1], r = colours[i * 3 + 2];
            colours[i * 4] = b, colours[i * 4 + 1] = g, colours[i * 4 + 2] = r, colours[i * 4 + 3] = 0;
        }
    }
    // Skips any gap between table and pixels. With offset 0 the stream already stands at the first
    // pixel byte.
    if (info.pixelOffset) s.Seek(static_cast<LONG>(start + info.pixelOffset), FILE_BEGIN);
    if (out) *out = info;
    return block;
}

kwCDibBlock ReadWhole(kwCDibStream& s, Source source) {
    kwCDibInfo info;
    kwCDibBlock block = ReadHeaders(s, source, &info);
    if (block.empty()) return block;
    // This is the size computed from the checked width, height and depth, not the one stored in
    // the file.
    size_t pixels = info.header.biSizeImage;
    block.resize(block.size() + pixels, 0);  // what the data does not supply stays zero
    // The count read is not checked: a truncated picture still loads, with zero bytes in place of
    // the missing rows.
    s.Read(block.data() + 40 + info.tableBytes, static_cast<DWORD>(pixels));
    return block;
}

}  // namespace

DWORD kwCMemoryStream::Read(void* buffer, DWORD count) {
    // Comparing first keeps size - position from wrapping when a Seek has gone past the end; such
    // a read returns 0.
    size_t n = position < size ? std::min<size_t>(count, size - position) : 0;
    if (n) std::memcpy(buffer, bytes + position, n);
    position += n;
    return static_cast<DWORD>(n);
}

DWORD kwCMemoryStream::Seek(LONG offset, DWORD origin) {
    int64_t base = origin == FILE_BEGIN     ? 0
                   : origin == FILE_CURRENT ? static_cast<int64_t>(position)
                                            : static_cast<int64_t>(size);
    int64_t next = base + offset;
    // A target before the start is clamped to 0, but one past the end is kept.
    position = next < 0 ? 0 : static_cast<size_t>(next);
    return static_cast<DWORD>(position);
}

DWORD kwCFileStream::Read(void* buffer, DWORD count) { return file.Read(buffer, count); }
DWORD kwCFileStream::Seek(LONG offset, DWORD origin) { return file.Seek(offset, origin); }

DWORD DibColorCount(const BITMAPINFOHEADER& h) {
    // Core headers are decided first, since they have no biClrUsed field to consult.
    if (h.biSize == 12) return DepthColours(h.biBitCount);
    return h.biClrUsed ? h.biClrUsed : DepthColours(h.biBitCount);
}

DWORD DibColorTableBytes(const BITMAPINFOHEADER& h) { return DibColorCount(h) * (h.biSize == 12 ? 3 : 4); }

void NormalizeDibHeader(const BITMAPINFOHEADER* src, BITMAPINFOHEADER* dst) {
    if (!src) Fail();
    *dst = *src;
    if (src->biSize == 12) {
        // A core header's fields sit at other offsets: width, height, planes, bits as 16-bit words.
        uint8_t raw[12];
        // Copied as raw bytes because the 12-byte layout does not match the fields of
        // BITMAPINFOHEADER.
        std::memcpy(raw, src, 12);
        *dst = ParseCoreHeader(raw);
        // The colours-used field is filled again below from the depth; the important count stays
        // 0.
        dst->biClrUsed = dst->biClrImportant = 0;
    }
    // Comes after the core conversion, as it needs width, height and depth in their final places.
    // A size already given is kept.
    if (dst->biSizeImage == 0) dst->biSizeImage = static_cast<DWORD>(RowBytes(*dst) * AbsHeight(*dst));
    if (dst->biClrUsed == 0) dst->biClrUsed = DepthColours(dst->biBitCount);
}

kwCDibBlock ReadDibHeaders(kwCDibStream& stream, kwCDibInfo* info) {
    return ReadHeaders(stream, Source::File, info);
}

kwCDibBlock kwCBitmap::ReadDib(kwCDibStream& stream) { return ReadWhole(stream, Source::File); }

kwCDibBlock ReadMemoryImageDib(const void* image, size_t size) {
    kwCMemoryStream stream(image, size);
    // The stream only borrows the caller's bytes, while the returned block is a copy that may
    // outlive them.
    return ReadWhole(stream, Source::MemoryImage);
}
