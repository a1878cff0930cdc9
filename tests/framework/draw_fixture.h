// Shared pieces of the drawing and sound tests: BMP and WAV images built in code, pixels of a
// bitmap read back, and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/error.h"
#include "w32/gdi/gdi.h"

namespace drawtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BMP description; pixel rows are given already packed (bottom row first for height > 0).
struct Bmp {
    bool fileHeader = true;
    uint32_t headerSize = 40;  // 12, 40, 108...
    int32_t width = 2, height = 2;
    uint16_t planes = 1, bits = 24;
    uint32_t compression = 0, sizeImage = 0, clrUsed = 0;
    uint32_t offBits = 0;  // 0: right after the table
    Bytes table;           // colour table bytes as stored (triples for core headers)
    Bytes masks;           // BI_BITFIELDS masks after a 40-byte header
    Bytes pixels;
    size_t gap = 0;  // bytes between the table and the pixels (with offBits set accordingly)

    Bytes Build() const {
        Bytes info;
        Put32(info, headerSize);
        if (headerSize == 12) {
            Put16(info, static_cast<uint32_t>(width));
            Put16(info, static_cast<uint32_t>(height));
            Put16(info, planes);
            Put16(info, bits);
        } else {
            Put32(info, static_cast<uint32_t>(width));
            Put32(info, static_cast<uint32_t>(height));
            Put16(info, planes);
            Put16(info, bits);
            Put32(info, compression);
            Put32(info, sizeImage);
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, clrUsed);
            Put32(info, 0);
            while (info.size() < headerSize) info.push_back(0);
        }
        info.insert(info.end(), masks.begin(), masks.end());
        info.insert(info.end(), table.begin(), table.end());
        info.insert(info.end(), gap, 0xEE);
        Bytes out;
        if (fileHeader) {
            uint32_t off = offBits ? offBits : gap ? static_cast<uint32_t>(14 + info.size()) : 0;
            out = {'B', 'M'};
            Put32(out, static_cast<uint32_t>(14 + info.size() + pixels.size()));
            Put32(out, 0);
            Put32(out, off);
        }
        out.insert(out.end(), info.begin(), info.end());
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// The pixel (x, y) of a bitmap as RGB(r, g, b).
inline w32::COLORREF PixelOf(w32::HBITMAP bitmap, int x, int y) {
    w32::HDC dc = w32::CreateCompatibleDC(nullptr);
    w32::HGDIOBJ old = w32::SelectObject(dc, bitmap);
    w32::COLORREF c = w32::GetPixel(dc, x, y);
    w32::SelectObject(dc, old);
    w32::DeleteDC(dc);
    return c & 0xFFFFFF;
}

// A 32-bit bitmap of w x h whose pixels come from colour(x, y).
template <typename F>
w32::HBITMAP MakeBitmap(int w, int h, F colour) {
    w32::HBITMAP bitmap = w32::CreateBitmap(w, h, 1, 32, nullptr);
    w32::HDC dc = w32::CreateCompatibleDC(nullptr);
    w32::HGDIOBJ old = w32::SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) w32::SetPixel(dc, x, y, colour(x, y));
    w32::SelectObject(dc, old);
    w32::DeleteDC(dc);
    return bitmap;
}

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brk-draw-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const Bytes& content) const {
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
        return dir + "/" + name;
    }
    std::string dir;
};

// Runs f, which may throw a kwCError*; answers its code, or -1 when nothing was thrown.
template <typename F>
int ThrownCode(F f) {
    try {
        f();
    } catch (kwCError* e) {
        int code = e->GetCode();
        delete e;
        return code;
    }
    return -1;
}

}  // namespace drawtest
