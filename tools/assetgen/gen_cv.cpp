// The battle scene's data in cv/: the per-weapon unit records, the window shapes, the side icon
// sheet, the hidden-side picture, a background for every number, unit sprite sheets, weapon and
// effect sprites, and the scene's waves; and the simple result window's panel in bmp/.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/image.h"

namespace assetgen {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An 8-bit BMP (bottom-up) from palette indexes, rows top first.
Bytes Bmp8(int w, int h, const std::vector<uint8_t>& index, const std::vector<Rgb>& palette) {
    const int stride = (w + 3) & ~3;
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, static_cast<uint32_t>(14 + 40 + 1024 + stride * h));
    Put32(b, 0);
    Put32(b, 14 + 40 + 1024);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(stride * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (int i = 0; i < 256; ++i) {
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{0, 0, 0};
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) b.push_back(index[static_cast<size_t>(y) * w + x]);
        for (int x = w; x < stride; ++x) b.push_back(0);
    }
    return b;
}

uint16_t Rgb555(Rgb c) { return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)); }

// A sprite sheet: "BRCV", '1', seven spare bytes, W, H (picture + mask rows), pixels, mask.
// The shape answers the colour of a pixel or none (transparent).
template <class Shape>
Bytes Sprite(int w, int rows, Shape shape) {
    Bytes b = {'B', 'R', 'C', 'V', '1', 0, 0, 0, 0, 0, 0, 0};
    Put16(b, static_cast<uint16_t>(w));
    Put16(b, static_cast<uint16_t>(rows * 2));
    std::vector<uint16_t> px(static_cast<size_t>(w) * rows), mask(px.size(), 0xFFFF);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c{};
            if (shape(x, y, c)) {
                px[static_cast<size_t>(y) * w + x] = Rgb555(c);
                mask[static_cast<size_t>(y) * w + x] = 0;
            }
        }
    for (uint16_t v : px) Put16(b, v);
    for (uint16_t v : mask) Put16(b, v);
    return b;
}

Bytes Wave(double hz, double seconds, double decay) {
    const int rate = 22050;
    const int n = static_cast<int>(rate * seconds);
    Bytes b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    Put32(b, static_cast<uint32_t>(36 + 2 * n));
    tag("WAVE");
    tag("fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    tag("data");
    Put32(b, static_cast<uint32_t>(2 * n));
    uint32_t noise = 12345;
    for (int i = 0; i < n; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = static_cast<double>(i) / rate;
        const double env = std::exp(-decay * t);
        const double v =
            0.5 * std::sin(2 * M_PI * hz * t) + 0.3 * (static_cast<double>(noise >> 16) / 32768.0 - 1.0);
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(env * v * 12000)));
    }
    return b;
}

// The scene of a weapon by its layer: the unit record's category and arm animation, the muzzle
// offset and the first of its five unit pictures.
struct SceneRecord {
    int category, animation, muzzleX, muzzleY, picture;
};
SceneRecord RecordOf(int layer) {
    switch (layer) {
        case 0:  // high air: jets in fixed formation A with missiles
            return {10, 1, 2, 44, 5};
        case 1:  // low air: fast missiles
            return {10, 9, 2, 44, 5};
        case 3:  // ships: one picture, fast missiles
            return {30, 9, 40, 58, 10};
        case 4:  // submarines: one picture, torpedoes
            return {32, 76, 60, 100, 15};
        default:  // ground: moving formation A with guns
            return {0, 19, -56, 3, 0};
    }
}

constexpr int kUnitPictures = 20;

// A sprite sheet being painted: pixels and the mask (opaque where painted).
struct Sheet {
    int w, rows;
    std::vector<uint16_t> px, mask;
    Sheet(int width, int height)
        : w(width), rows(height), px(static_cast<size_t>(width) * height, 0), mask(px.size(), 0xFFFF) {}
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w || y >= rows) return;
        px[static_cast<size_t>(y) * w + x] = Rgb555(c);
        mask[static_cast<size_t>(y) * w + x] = 0;
    }
    // Paints the rectangle (x, y, cw, ch) where the shape (in cell units 0-1) answers a colour.
    template <class Shape>
    void Cell(int x, int y, int cw, int ch, Shape shape) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i) {
                Rgb c{};
                if (shape((i + 0.5) / cw, (j + 0.5) / ch, i, j, c)) Set(x + i, y + j, c);
            }
    }
    Bytes Encode() const {
        Bytes b = {'B', 'R', 'C', 'V', '1', 0, 0, 0, 0, 0, 0, 0};
        Put16(b, static_cast<uint16_t>(w));
        Put16(b, static_cast<uint16_t>(rows * 2));
        for (uint16_t v : px) Put16(b, v);
        for (uint16_t v : mask) Put16(b, v);
        return b;
    }
};

uint32_t Hash(int x, int y, int k) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(k) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

Rgb Shade(Rgb c, double f) {
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * f, 0.0, 255.0)); };
    return Rgb{ch(c.r), ch(c.g), ch(c.b)};
}

// The unit pictures face left: the attacker's window mirrors them.
bool Tank(double u, double v, Rgb body, Rgb& c) {
    const bool gun = v >= 0.31 && v < 0.39 && u < 0.45;
    const bool turret = v >= 0.2 && v < 0.46 && u >= 0.35 && u < 0.72 && !(v < 0.28 && (u < 0.4 || u > 0.67));
    const bool hull = v >= 0.46 && v < 0.74 && u >= 0.04 + (0.74 - v) * 0.1 && u < 0.96;
    const bool tracks = v >= 0.72 && v < 0.94 && u >= 0.06 && u < 0.94;
    if (gun) {
        c = Shade(body, 0.7);
    } else if (turret) {
        c = Shade(body, v < 0.3 ? 1.15 : 1.0);
    } else if (hull) {
        c = Shade(body, v < 0.52 ? 1.1 : 0.85);
    } else if (tracks) {
        const double w = std::fmod(u * 9, 1.0);
        c = (w > 0.2 && w < 0.8 && v > 0.77 && v < 0.9) ? Rgb{90, 90, 84} : Rgb{38, 38, 36};
    } else {
        return false;
    }
    return true;
}

bool Jet(double u, double v, Rgb body, Rgb& c) {
    const double dy = v - 0.5;
    const bool nose = u < 0.18 && std::abs(dy) < (u / 0.18) * 0.09;
    const bool fuselage = u >= 0.18 && u < 0.92 && std::abs(dy) < 0.09;
    const bool wing = u >= 0.38 && u < 0.7 && dy >= 0 && dy < 0.06 + (u - 0.38) * 1.1 && dy < 0.36;
    const bool far = u >= 0.45 && u < 0.68 && dy < 0 && -dy < 0.04 + (u - 0.45) * 0.6;
    const bool fin = u >= 0.76 && u < 0.94 && dy < 0 && -dy < (u - 0.76) * 2.2 && -dy < 0.36;
    const bool canopy = u >= 0.16 && u < 0.3 && dy < -0.04 && dy > -0.13;
    if (canopy) {
        c = Rgb{120, 170, 210};
    } else if (nose || fuselage) {
        c = Shade(body, dy < 0 ? 1.15 : 0.9);
    } else if (wing || fin) {
        c = Shade(body, 0.8);
    } else if (far) {
        c = Shade(body, 0.6);
    } else {
        return false;
    }
    return true;
}

bool Ship(double u, double v, Rgb body, Rgb& c) {
    const bool hull = v >= 0.56 && v < 0.8 && u >= 0.02 + (0.8 - v) * 0.25 && u < 0.97;
    const bool deck = v >= 0.4 && v < 0.56 && u >= 0.3 && u < 0.78;
    const bool bridge = v >= 0.26 && v < 0.4 && u >= 0.42 && u < 0.62;
    const bool mast = u >= 0.5 && u < 0.515 && v >= 0.06 && v < 0.26;
    const bool gun = v >= 0.47 && v < 0.5 && u >= 0.1 && u < 0.26;
    const bool mount = v >= 0.47 && v < 0.56 && u >= 0.18 && u < 0.26;
    if (hull) {
        c = v < 0.62 ? Shade(body, 1.05) : (v > 0.74 ? Rgb{120, 40, 36} : Shade(body, 0.85));
    } else if (deck || bridge || mount) {
        c = Shade(body, bridge ? 1.2 : 1.0);
        if (bridge && v > 0.3 && v < 0.34 && std::fmod(u * 40, 1.0) < 0.5) c = Rgb{30, 40, 50};
    } else if (mast || gun) {
        c = Shade(body, 0.6);
    } else {
        return false;
    }
    return true;
}

bool Submarine(double u, double v, Rgb body, Rgb& c) {
    const double cx = (u - 0.5) / 0.47, cy = (v - 0.62) / 0.09;
    const bool hull = cx * cx * cx * cx + cy * cy < 1;
    const bool sail = u >= 0.4 && u < 0.54 && v >= 0.4 && v < 0.56;
    const bool fin = u >= 0.88 && u < 0.97 && v >= 0.5 && v < 0.74;
    if (!(hull || sail || fin)) return false;
    c = Shade(body, v < 0.6 ? 1.1 : 0.8);
    return true;
}

// A fireball frame k of 8: it grows, burns and turns to smoke; tall ones rise.
bool Fireball(double u, double v, int i, int j, int k, bool tall, Rgb& c) {
    const double grow = std::min(1.0, 0.35 + k * 0.22);
    const double cy = tall ? 0.62 - k * 0.03 : 0.55;
    double dx = (u - 0.5) / (0.48 * grow), dy = (v - cy) / ((tall ? 0.36 : 0.44) * grow);
    const double n = (Hash(i / 3, j / 3, k) % 1000) / 1000.0;
    const double d = dx * dx + dy * dy + (n - 0.5) * 0.35;
    if (tall && v < cy && std::abs(u - 0.5) < 0.12 * grow && v > cy - 0.55 * grow) dx = 0, dy = 0;
    if (d > 1) return false;
    const double heat = std::clamp(1.0 - d - k * 0.11, 0.0, 1.0);
    if (k >= 5 && heat < 0.25) {
        const uint8_t g = static_cast<uint8_t>(60 + 50 * n);
        c = Rgb{g, g, static_cast<uint8_t>(g - 4)};
    } else {
        c = Rgb{255, static_cast<uint8_t>(90 + 165 * heat), static_cast<uint8_t>(30 + 200 * heat * heat)};
    }
    return true;
}

// Sheets of eight explosion frames of w x h, one under the other.
Bytes ExplosionSheet(int w, int h, bool tall) {
    Sheet sh(w, 8 * h);
    for (int k = 0; k < 8; ++k)
        sh.Cell(0, k * h, w, h,
                [&](double u, double v, int i, int j, Rgb& c) { return Fireball(u, v, i, j, k, tall, c); });
    return sh.Encode();
}

// A missile 60 x 16 facing left; with a flame on the flicker rows.
bool Missile(double u, double v, double size, bool flame, Rgb& c) {
    const double len = 0.75 * size, x0 = 0.08, half = 0.13 * size;
    const double dy = v - 0.5;
    if (u >= x0 && u < x0 + len && std::abs(dy) < half * (u < x0 + 0.1 ? (u - x0) / 0.1 + 0.2 : 1.0)) {
        c = dy < 0 ? Rgb{230, 230, 225} : Rgb{170, 170, 165};
        if (u < x0 + 0.08) c = Rgb{200, 60, 50};
        return true;
    }
    if (u >= x0 + len - 0.1 && u < x0 + len && std::abs(dy) < half * 2.4) {
        c = Rgb{120, 120, 118};
        return true;
    }
    const double fl = flame ? 0.22 : 0.12;
    if (u >= x0 + len && u < x0 + len + fl && std::abs(dy) < half * (1 - (u - x0 - len) / fl)) {
        c = Rgb{255, 220, 120};
        return true;
    }
    return false;
}

// A muzzle flash: bright at its right middle (the barrel's tip), flames to the left.
bool GunFlash(double u, double v, int i, int j, int k, Rgb& c) {
    const double life = k < 3 ? 0.5 + k * 0.25 : std::max(0.0, 1.0 - (k - 3) * 0.22);
    if (life <= 0) return false;
    const double dx = (1 - u) / (0.95 * life), dy = (v - 0.5) / (0.42 * life * (0.4 + 0.6 * (1 - u)));
    const double n = (Hash(i / 2, j / 2, k + 40) % 1000) / 1000.0;
    const double d = dx * dx + dy * dy + (n - 0.5) * 0.3;
    if (d > 1 || u < 0.02) return false;
    const double heat = std::clamp(1.2 - d - k * 0.08, 0.0, 1.0);
    if (k >= 5) {
        const uint8_t g = static_cast<uint8_t>(110 + 60 * n);
        c = Rgb{g, g, g};
    } else {
        c = Rgb{255, static_cast<uint8_t>(150 + 105 * heat), static_cast<uint8_t>(60 + 190 * heat * heat)};
    }
    return true;
}

}  // namespace

void GenBattleScene(const Context& ctx, Output& out) {
    // Unit records: record 0 is a dummy, record w + 1 belongs to weapon w.
    Bytes units;
    const auto& weapons = ctx.data.weapons;
    for (size_t r = 0; r <= weapons.size() && r < 2000; ++r) {
        const int layer = r > 0 ? weapons[r - 1].layer : 2;
        const SceneRecord rec = RecordOf(layer);
        Put32(units, static_cast<uint32_t>(layer));
        Put32(units, static_cast<uint32_t>(rec.category));
        for (int a = 0; a < 5; ++a) {
            Put32(units, static_cast<uint32_t>(rec.animation));
            Put32(units, static_cast<uint32_t>(rec.muzzleX));
            Put32(units, static_cast<uint32_t>(rec.muzzleY));
        }
        Put32(units, static_cast<uint32_t>(rec.picture + static_cast<int>(r % 5)));
    }
    out.Write("cv/unitdata.dat", units);

    // Window shapes: a rounded rectangle in 4-row bands.
    for (int shape = 0; shape < 2; ++shape) {
        const int w = shape == 0 ? 500 : 960;
        Bytes b;
        for (int y = 0; y < 300; y += 4) {
            const int edge = y < 12 ? 12 - y : (y >= 288 ? y - 287 : 0);
            for (int32_t v : {edge, y, w - edge, y + 4}) Put32(b, static_cast<uint32_t>(v));
        }
        out.Write(shape == 0 ? "cv/bg_mask1.dat" : "cv/bg_mask2.dat", b);
    }

    // Side icons: columns are weapon types, rows the owners 0-7 and the civilians (8).
    {
        // Row k is country k in the colour the map gives that country (the map's sheet keeps
        // its row 0 for neutral, so country k is its colour k + 1); the civilians are grey.
        const int cols = 64, w = cols * 16, h = 9 * 16;
        std::vector<Rgb> pal = {{0, 0, 0}, {16, 16, 16}};
        for (int row = 0; row < 9; ++row) pal.push_back(SideColour(row + 1));
        std::vector<uint8_t> idx(static_cast<size_t>(w) * h, 0);
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < cols; ++col)
                for (int y = 2; y < 14; ++y)
                    for (int x = 2; x < 14; ++x) {
                        const bool border = x == 2 || y == 2 || x == 13 || y == 13;
                        const bool mark = ((x + y + col) % 5) == 0;
                        idx[static_cast<size_t>(row * 16 + y) * w + col * 16 + x] =
                            static_cast<uint8_t>(border || mark ? 1 : 2 + row);
                    }
        out.Write("cv/category.dat", Bmp8(w, h, idx, pal));
    }

    // The hidden side: dark noise with a frame.
    {
        std::vector<Rgb> pal;
        for (int i = 0; i < 16; ++i)
            pal.push_back(Rgb{static_cast<uint8_t>(20 + 4 * i), static_cast<uint8_t>(24 + 4 * i),
                              static_cast<uint8_t>(30 + 5 * i)});
        std::vector<uint8_t> idx(500 * 300);
        uint32_t n = 7;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 500; ++x) {
                n = n * 1664525u + 1013904223u;
                const bool frame = x < 6 || y < 6 || x >= 494 || y >= 294;
                idx[static_cast<size_t>(y) * 500 + x] = static_cast<uint8_t>(frame ? 15 : (n >> 28) & 7);
            }
        out.Write("cv/frame2.dat", Bmp8(500, 300, idx, pal));
    }

    // Backgrounds: sky above, ground or water below; the sea numbers hold three frames.
    for (int n = 0; n <= 57; ++n) {
        const bool sea = n >= 49 && n <= 53;
        const bool sky = n == 55 || n == 56;
        const bool under = n == 54;
        const int w = sea ? 1500 : 960;
        std::vector<Rgb> pal;
        for (int i = 0; i < 64; ++i) {
            const double t = i / 63.0;
            if (under)
                pal.push_back(Rgb{static_cast<uint8_t>(10 + 20 * t), static_cast<uint8_t>(40 + 60 * t),
                                  static_cast<uint8_t>(80 + 70 * t)});
            else
                pal.push_back(
                    Rgb{static_cast<uint8_t>(90 + 100 * t), static_cast<uint8_t>(140 + 80 * t), 235});
        }
        const Rgb ground =
            sea ? Rgb{30, 80, 150}
                : Rgb{static_cast<uint8_t>(80 + (n * 37) % 90), static_cast<uint8_t>(90 + (n * 53) % 80),
                      static_cast<uint8_t>(40 + (n * 29) % 50)};
        for (int i = 0; i < 64; ++i)
            pal.push_back(Rgb{static_cast<uint8_t>(ground.r * (0.6 + 0.4 * i / 63.0)),
                              static_cast<uint8_t>(ground.g * (0.6 + 0.4 * i / 63.0)),
                              static_cast<uint8_t>(ground.b * (0.6 + 0.4 * i / 63.0))});
        std::vector<uint8_t> idx(static_cast<size_t>(w) * 300);
        // Ground lies high in the picture: the far row of a formation stands at y = 32-76.
        const int horizon = sky || under ? 400 : (sea ? 150 : 64);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < w; ++x) {
                const int fx = sea ? x % 500 : x;
                const int frameNo = sea ? x / 500 : 0;
                const int wave = sea ? static_cast<int>(6 * std::sin((fx + 40 * frameNo) / 23.0)) : 0;
                const int hz = horizon + static_cast<int>(8 * std::sin(fx * 2 * M_PI / 960.0 * 3)) + wave;
                uint8_t v;
                if (y < hz)
                    v = static_cast<uint8_t>(63 - std::min(63, y * 63 / 300));
                else
                    v = static_cast<uint8_t>(64 + ((fx * 7 + y * 13 + (fx / 31) * 5) % 64 + (y - hz)) % 64);
                idx[static_cast<size_t>(y) * w + x] = v;
            }
        char name[32];
        std::snprintf(name, sizeof name, "cv/bg%02d.dat", n);
        out.Write(name, Bmp8(w, 300, idx, pal));
    }

    // Unit sheets by picture number, laid out for the scene of the records that use them: 0-4
    // ground (the four depth sizes of the moving formation), 5-9 aircraft (the two sizes of the
    // fixed formation and their second row), 10-14 ships and 15-19 submarines (one 360 x 160
    // picture).
    static const int kPoseRects[4][4] = {
        {0, 0, 160, 80}, {160, 0, 136, 68}, {160, 68, 112, 56}, {0, 80, 88, 44}};
    static const int kFixedRects[2][4] = {{0, 0, 160, 80}, {160, 0, 136, 68}};
    for (int p = 0; p < kUnitPictures; ++p) {
        const int kind = p / 5;
        const Rgb body =
            kind == 0
                ? Rgb{static_cast<uint8_t>(96 + 18 * (p % 5)), static_cast<uint8_t>(110 + 8 * (p % 5)), 64}
            : kind == 1
                ? Rgb{static_cast<uint8_t>(130 + 10 * (p % 5)), 140, static_cast<uint8_t>(150 + 8 * (p % 5))}
            : kind == 2 ? Rgb{static_cast<uint8_t>(120 + 8 * (p % 5)), 128, 136}
                        : Rgb{60, 66, static_cast<uint8_t>(74 + 6 * (p % 5))};
        Sheet sh(kind >= 2 ? 360 : 296, kind == 0 ? 124 : 160);
        auto paint = [&](int x, int y, int w, int h) {
            sh.Cell(x, y, w, h, [&](double u, double v, int, int, Rgb& c) {
                switch (kind) {
                    case 0:
                        return Tank(u, v, body, c);
                    case 1:
                        return Jet(u, v, body, c);
                    case 2:
                        return Ship(u, v, body, c);
                    default:
                        return Submarine(u, v, body, c);
                }
            });
        };
        if (kind == 0) {
            for (const auto& r : kPoseRects) paint(r[0], r[1], r[2], r[3]);
        } else if (kind == 1) {
            for (const auto& r : kFixedRects)
                for (int k = 0; k < 2; ++k) paint(r[0], r[1] + k * r[3], r[2], r[3]);
        } else {
            paint(0, 0, 360, 160);
        }
        char name[32];
        for (const char* suffix : {"", "a", "b"}) {
            std::snprintf(name, sizeof name, "cv/%04d%s.dat", p, suffix);
            out.Write(name, sh.Encode());
        }
    }

    // Weapon pictures by animation type; the ones the records use are drawn to their layout,
    // the rest are a plain flash.
    auto flash = [](int w, int h, Rgb core) {
        return Sprite(w, h, [=](int x, int y, Rgb& c) {
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            const double d = dx * dx + dy * dy;
            if (d > 1) return false;
            c = Rgb{core.r, static_cast<uint8_t>(core.g * (1 - d * 0.6)),
                    static_cast<uint8_t>(core.b * (1 - d))};
            return true;
        });
    };
    for (int i = 1; i <= 39; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "cv/wp%02d.dat", i);
        if (i == 1 || i == 4) {
            // Missiles 60 x 16 in columns by depth, rows of 16 (odd rows with a long flame);
            // wp04 adds two diving frames of 60 x 44 from row 48.
            Sheet sh(240, i == 4 ? 136 : 96);
            for (int pose = 0; pose < 4; ++pose) {
                const double size = 1.0 - 0.12 * pose;
                for (int row = 0; row < (i == 4 ? 3 : 6); ++row)
                    sh.Cell(pose * 60, row * 16, 60, 16, [&](double u, double v, int, int, Rgb& c) {
                        return Missile(u, v, size, row % 2 == 1, c);
                    });
                if (i == 4)
                    for (int k = 0; k < 2; ++k)
                        sh.Cell(pose * 60, 48 + k * 44, 60, 44, [&](double u, double v, int, int, Rgb& c) {
                            // Nose at the lower left: shown flipped it dives to the lower right.
                            const double a = (u + (1 - v)) / 2, b = (u - (1 - v)) * 0.5;
                            return Missile(a, 0.5 + b * 2.2, size, k == 1, c);
                        });
            }
            out.Write(name, sh.Encode());
        } else if (i == 29) {
            // Gun flashes: eight frames of 64 x 50 and of 54 x 42.
            Sheet sh(118, 400);
            for (int k = 0; k < 8; ++k) {
                sh.Cell(0, k * 50, 64, 50,
                        [&](double u, double v, int x, int y, Rgb& c) { return GunFlash(u, v, x, y, k, c); });
                sh.Cell(64, k * 42, 54, 42,
                        [&](double u, double v, int x, int y, Rgb& c) { return GunFlash(u, v, x, y, k, c); });
            }
            out.Write(name, sh.Encode());
        } else if (i == 15) {
            // A torpedo 40 x 16 facing left.
            Sheet sh(40, 16);
            sh.Cell(0, 0, 40, 16, [](double u, double v, int, int, Rgb& c) {
                const double dy = v - 0.5;
                if (u > 0.04 && u < 0.86 && std::abs(dy) < 0.16) {
                    c = dy < 0 ? Rgb{150, 156, 160} : Rgb{96, 100, 104};
                    return true;
                }
                if (u >= 0.86 && std::abs(dy) < 0.36 && std::abs(dy) > 0.2) {
                    c = Rgb{70, 72, 74};
                    return true;
                }
                return false;
            });
            out.Write(name, sh.Encode());
        } else {
            out.Write(name, flash(64, 32, Rgb{255, 230, 160}));
        }
    }

    // Effect pictures: the smoke trail strip, the launch smoke, the explosions of the categories
    // the records use, and a plain flash for the rest.
    static const char* const kEffects[26] = {"ef02a", "ef02b", "ef02c", "ef02d", "ef02g", "ef02e", "ef02f",
                                             "ef03a", "ef03b", "ef03c", "ef03d", "ef03e", "ef03g", "ef04a",
                                             "ef04b", "ef04c", "ef05a", "ef05b", "ef06",  "ef07",  "ef08a",
                                             "ef08b", "ef09a", "ef09b", "ef10b", "ef11"};
    for (int e = 0; e < 26; ++e) {
        const std::string name = std::string("cv/") + kEffects[e] + ".dat";
        Bytes bytes;
        switch (e) {
            case 0: {  // an 800-column smoke strip, 13 rows of smoke
                Sheet sh(800, 16);
                sh.Cell(0, 0, 800, 13, [](double, double v, int x, int y, Rgb& c) {
                    const double n = (Hash(x / 4, y, 7) % 1000) / 1000.0;
                    const double edge = std::abs(v - 0.5) * 2;
                    if (edge + (n - 0.5) * 0.5 > 0.95) return false;
                    const uint8_t g = static_cast<uint8_t>(200 + 40 * n - 60 * edge);
                    c = Rgb{g, g, static_cast<uint8_t>(g - 6)};
                    return true;
                });
                bytes = sh.Encode();
                break;
            }
            case 8: {  // launch smoke: eight puffs of 34 x 29
                Sheet sh(34, 8 * 29);
                for (int k = 0; k < 8; ++k)
                    sh.Cell(0, k * 29, 34, 29, [&](double u, double v, int x, int y, Rgb& c) {
                        const double r = 0.3 + k * 0.09, dx = (u - 0.6) / r, dy = (v - 0.5) / r;
                        const double n = (Hash(x / 2, y / 2, k) % 1000) / 1000.0;
                        if (dx * dx + dy * dy + (n - 0.5) * 0.4 > 1) return false;
                        const uint8_t g = static_cast<uint8_t>(230 - 12 * k + 20 * n);
                        c = Rgb{g, g, g};
                        return true;
                    });
                bytes = sh.Encode();
                break;
            }
            case 13:
                bytes = ExplosionSheet(140, 160, true);
                break;
            case 14:
                bytes = ExplosionSheet(110, 120, true);
                break;
            case 16:
                bytes = ExplosionSheet(156, 88, false);
                break;
            case 20:
                bytes = ExplosionSheet(200, 120, false);
                break;
            case 21:
                bytes = ExplosionSheet(152, 95, false);
                break;
            default:
                bytes = flash(100, 60 * 8, Rgb{255, 180, 60});
                break;
        }
        out.Write(name, bytes);
    }

    // Waves 00-16 for both sides.
    for (int n = 0; n <= 16; ++n)
        for (char side : {'a', 'b'}) {
            char name[32];
            std::snprintf(name, sizeof name, "cv/%02d%c.wav", n, side);
            out.Write(name, Wave(110.0 + 40.0 * n + (side == 'b' ? 15 : 0), 0.25, 12.0));
        }

    // The simple result window's panel: two halves with their frames.
    {
        Image panel(600, 264);
        panel.Fill(0, 0, 600, 264, Rgb{24, 32, 52});
        for (int s = 0; s < 2; ++s) {
            const int X = 300 * s;
            panel.Fill(X + 4, 4, 292, 256, Rgb{36, 48, 76});
            panel.Fill(X + 8, 8, 40, 40, Rgb{12, 16, 28});
            panel.Fill(X + 8, 110, 284, 2, Rgb{90, 110, 150});
        }
        out.WriteBmp("bmp/panel_fig2.bmp", panel);
    }
}

}  // namespace assetgen
