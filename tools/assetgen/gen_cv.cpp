// The battle scene's data in cv/: the per-weapon unit records, the window shapes, the side icon
// sheet, the hidden-side picture, a background for every number, unit sprite sheets, weapon and
// effect sprites, and the scene's waves; and the simple result window's panel in bmp/.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// The unit record's category and arm animation of a weapon, by its layer.
void RecordOf(const WeaponInfo& w, int& category, int& animation) {
    switch (w.layer) {
        case 0:
        case 1:
            category = 10, animation = 1;
            break;
        case 3:
            category = 30, animation = 16;
            break;
        case 4:
            category = 32, animation = 21;
            break;
        default:
            category = 0, animation = 16;
            break;
    }
}

constexpr int kUnitPictures = 20;

}  // namespace

void GenBattleScene(const Context& ctx, Output& out) {
    // Unit records: record 0 is a dummy, record w + 1 belongs to weapon w.
    Bytes units;
    const auto& weapons = ctx.data.weapons;
    for (size_t r = 0; r <= weapons.size() && r < 2000; ++r) {
        int category = 0, animation = 16, layer = 2;
        if (r > 0) {
            RecordOf(weapons[r - 1], category, animation);
            layer = weapons[r - 1].layer;
        }
        Put32(units, static_cast<uint32_t>(layer));
        Put32(units, static_cast<uint32_t>(category));
        for (int a = 0; a < 5; ++a) {
            Put32(units, static_cast<uint32_t>(animation));
            Put32(units, 60);
            Put32(units, 20);
        }
        Put32(units, static_cast<uint32_t>(r % kUnitPictures));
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
        static const Rgb kOwner[9] = {{220, 60, 60},  {60, 100, 220},  {60, 180, 80},
                                      {220, 200, 60}, {170, 80, 200},  {80, 200, 200},
                                      {230, 140, 50}, {200, 200, 200}, {140, 140, 140}};
        const int cols = 64, w = cols * 16, h = 9 * 16;
        std::vector<Rgb> pal = {{0, 0, 0}, {16, 16, 16}};
        for (const Rgb& c : kOwner) pal.push_back(c);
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
        const int horizon = sky || under ? 400 : 150;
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

    // Unit sheets: a hull, turret and gun facing left (the attacker's window mirrors them) in a
    // 100 x 60 cell; the a/b variants alike.
    for (int p = 0; p < kUnitPictures; ++p) {
        const Rgb body{static_cast<uint8_t>(70 + (p * 41) % 120), static_cast<uint8_t>(80 + (p * 23) % 100),
                       static_cast<uint8_t>(60 + (p * 17) % 80)};
        auto shape = [&](int x, int y, Rgb& c) {
            const bool hull = y >= 30 && y < 48 && x >= 8 && x < 88;
            const bool top = y >= 18 && y < 30 && x >= 30 && x < 62;
            const bool gun = y >= 22 && y < 26 && x >= 4 && x < 38;  // the art faces left
            const bool tracks = y >= 48 && y < 56 && x >= 4 && x < 92 && (x / 6) % 2 == 0;
            if (!(hull || top || gun || tracks)) return false;
            c = tracks ? Rgb{40, 40, 40} : body;
            return true;
        };
        char name[32];
        for (const char* suffix : {"", "a", "b"}) {
            std::snprintf(name, sizeof name, "cv/%04d%s.dat", p, suffix);
            out.Write(name, Sprite(100, 60, shape));
        }
    }

    // Weapon and effect pictures: bright flashes of a few sizes.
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
        out.Write(name, flash(64, 32, Rgb{255, 230, 160}));
    }
    for (const char* e : {"ef02a", "ef02b", "ef02c", "ef02d", "ef02e", "ef02f", "ef02g", "ef03a", "ef03b",
                          "ef03c", "ef03d", "ef03e", "ef03g", "ef04a", "ef04b", "ef04c", "ef05a", "ef05b",
                          "ef06",  "ef07",  "ef08a", "ef08b", "ef09a", "ef09b", "ef10b", "ef11"})
        out.Write(std::string("cv/") + e + ".dat", flash(100, 60 * 8, Rgb{255, 180, 60}));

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
