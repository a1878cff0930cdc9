// Plain RGB pictures and their BMP encoding.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The transparent key of every keyed sheet, and the dark colour visible art uses instead.
inline constexpr Rgb kKey{0, 0, 0};
inline constexpr Rgb kNearBlack{8, 8, 8};

// A 24-bit picture, top row first.
class Image {
public:
    Image() = default;
    Image(int w, int h, Rgb fill = kKey);

    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgb Get(int x, int y) const;
    void Set(int x, int y, Rgb c);
    // Copies a w x h block of src at (sx, sy) to (dx, dy), clipped to both pictures.
    void Blit(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
    void Fill(int x, int y, int w, int h, Rgb c);

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

// A 24-bit bottom-up BMP with the 40-byte information header.
std::vector<uint8_t> EncodeBmp24(const Image& img);
// An 8-bit bottom-up BMP with a full 256-entry colour table.
std::vector<uint8_t> EncodeBmp8(int w, int h, const std::array<Rgb, 256>& palette,
                                const std::vector<uint8_t>& indexes);

// Colour helpers shared by the painters.
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb Scale(Rgb c, double f);
Rgb Desaturate(Rgb c, double amount);

}  // namespace assetgen

namespace assetgen {
// Reads back a 24-bit BMP written by EncodeBmp24 (used by the preview and the checks); an empty
// picture when the bytes are not such a file.
Image DecodeBmp24(const std::vector<uint8_t>& bytes);
}  // namespace assetgen
