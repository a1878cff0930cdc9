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

// A wheel of radius r (in cell heights) at (cu, cv) of a cell aspect times wider than high.
bool Wheel(double u, double v, double cu, double cv, double r, double aspect, Rgb& c) {
    const double dx = (u - cu) * aspect, dy = v - cv, d = dx * dx + dy * dy;
    if (d >= r * r) return false;
    c = d < r * r * 0.3 ? Rgb{120, 120, 112} : Rgb{34, 34, 32};
    return true;
}

// A wheeled armoured car with a small turret.
bool Vehicle(double u, double v, Rgb body, Rgb& c) {
    for (double cu : {0.2, 0.4, 0.62, 0.82})
        if (Wheel(u, v, cu, 0.8, 0.13, 2.0, c)) return true;
    const bool gun = v >= 0.33 && v < 0.37 && u >= 0.12 && u < 0.34;
    const bool turret = v >= 0.26 && v < 0.42 && u >= 0.3 && u < 0.5 && !(v < 0.3 && u < 0.33);
    const bool hull = v >= 0.42 && v < 0.76 && u >= 0.05 + std::max(0.0, 0.56 - v) * 0.6 && u < 0.95;
    if (gun) {
        c = Shade(body, 0.65);
    } else if (turret) {
        c = Shade(body, v < 0.3 ? 1.15 : 1.0);
    } else if (hull) {
        c = Shade(body, v < 0.5 ? 1.12 : 0.88);
        if (v >= 0.47 && v < 0.51 && u >= 0.14 && u < 0.2) c = Rgb{30, 40, 50};  // the driver's slit
    } else {
        return false;
    }
    return true;
}

// A self-propelled gun (a cell 2.75 times wider than high): tracks, a big rear turret, a long barrel.
bool Howitzer(double u, double v, Rgb body, Rgb& c) {
    const bool brake = u < 0.04 && v >= 0.27 && v < 0.39;
    const bool barrel = u < 0.47 && v >= 0.3 && v < 0.36;
    const bool turret = v >= 0.2 && v < 0.5 && u >= 0.42 + std::max(0.0, 0.32 - v) * 0.8 && u < 0.9;
    const bool hull = v >= 0.5 && v < 0.74 && u >= 0.05 && u < 0.95;
    const bool tracks = v >= 0.72 && v < 0.94 && u >= 0.06 && u < 0.94;
    if (brake || barrel) {
        c = Shade(body, brake ? 0.5 : 0.7);
    } else if (turret) {
        c = Shade(body, v < 0.27 ? 1.15 : 1.0);
    } else if (hull) {
        c = Shade(body, v < 0.55 ? 1.1 : 0.85);
    } else if (tracks) {
        const double w = std::fmod(u * 14, 1.0);
        c = (w > 0.2 && w < 0.8 && v > 0.77 && v < 0.9) ? Rgb{90, 90, 84} : Rgb{38, 38, 36};
    } else {
        return false;
    }
    return true;
}

// A launcher truck: the cab at the front, a box of tubes over the bed; a cell aspect times wider
// than high.
bool Launcher(double u, double v, Rgb body, double aspect, Rgb& c) {
    const double r = 0.12;
    for (double cu : {0.14, 0.52, 0.68, 0.84})
        if (Wheel(u, v, cu, 0.82, r, aspect, c)) return true;
    const bool cab = v >= 0.4 && v < 0.72 && u >= 0.04 + std::max(0.0, 0.5 - v) * 0.5 && u < 0.24;
    const bool glass = v >= 0.43 && v < 0.52 && u >= 0.08 && u < 0.18;
    const bool bed = v >= 0.62 && v < 0.76 && u >= 0.04 && u < 0.96;
    const bool box = v >= 0.22 && v < 0.52 && u >= 0.3 && u < 0.94;
    const bool tubes = box && u < 0.33;
    if (glass) {
        c = Rgb{120, 160, 190};
    } else if (tubes) {
        c = std::fmod(v * 14, 1.0) < 0.6 ? Rgb{24, 24, 22} : Shade(body, 0.6);
    } else if (box) {
        c = Shade(body, v < 0.26 ? 1.15 : 0.95);
    } else if (cab || bed) {
        c = Shade(body, bed ? 0.75 : 1.05);
    } else {
        return false;
    }
    return true;
}

// An anti-aircraft gun: a tracked hull, a turret with twin cannons and a radar dish.
bool AntiAirGun(double u, double v, Rgb body, Rgb& c) {
    const bool guns = ((v >= 0.27 && v < 0.31) || (v >= 0.35 && v < 0.39)) && u >= 0.1 && u < 0.45;
    const bool dish =
        v >= 0.04 && v < 0.2 && u >= 0.56 + std::abs(v - 0.12) * 0.6 && u < 0.6 + std::abs(v - 0.12);
    const bool mast = v >= 0.12 && v < 0.24 && u >= 0.6 && u < 0.63;
    if (guns || dish || mast) {
        c = dish ? Rgb{170, 176, 170} : Shade(body, 0.6);
        return true;
    }
    if (v < 0.46 && u < 0.45) return false;  // in front of the turret only the twin guns show
    return Tank(u, v, body, c);
}

// Three soldiers walking left, rifles levelled; frame k of 4 moves their legs.
bool Soldiers(double u, double v, int k, Rgb uniform, Rgb& c) {
    static const double kStride[4] = {0.0, 0.45, 0.0, -0.45};
    static const double kAt[3][2] = {{0.2, 0.02}, {0.5, -0.04}, {0.8, 0.0}};
    const Rgb skin{214, 170, 130}, gear = Shade(uniform, 0.7), helmet = Shade(uniform, 0.85);
    for (int n = 0; n < 3; ++n) {
        const double lx = (u - kAt[n][0]) / 0.06, ly = v - kAt[n][1];
        const double s = kStride[(k + n) % 4];
        const double hx = lx / 0.55, hy = (ly - 0.2) / 0.075;
        if (hx * hx + hy * hy < 1 && ly < 0.24) {
            c = helmet;
        } else if (ly >= 0.24 && ly < 0.32 && lx >= -0.55 && lx < 0.2) {
            c = skin;
        } else if (ly >= 0.39 && ly < 0.43 && lx >= -3.0 && lx < 0.3) {
            c = Rgb{46, 42, 38};  // the rifle
        } else if (ly >= 0.32 && ly < 0.62 && lx >= -0.5 && lx < 0.6) {
            c = Shade(uniform, ly < 0.4 ? 1.1 : 1.0);
        } else if (ly >= 0.34 && ly < 0.56 && lx >= 0.6 && lx < 1.1) {
            c = gear;
        } else if (ly >= 0.62 && ly < 0.95) {
            const double t = (ly - 0.62) / 0.33;
            const bool a = std::abs(lx - (-0.15 + s * t * 1.6)) < 0.22;
            const bool b = std::abs(lx - (0.25 - s * t * 1.6)) < 0.22;
            if (!a && !b) continue;
            c = ly >= 0.9 ? kNearBlack : Shade(uniform, a ? 0.95 : 0.75);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

// A large aircraft: long fuselage, straight wings with engines, a tall fin.
bool BigPlane(double u, double v, Rgb body, Rgb& c) {
    const double dy = v - 0.5;
    const double nose = (u - 0.14) / 0.1;
    const bool front = u < 0.14 && u >= 0.04 && nose * nose + (dy / 0.11) * (dy / 0.11) < 1;
    const bool fuselage = u >= 0.14 && u < 0.93 && std::abs(dy) < 0.11 - std::max(0.0, u - 0.75) * 0.3;
    const bool windows = u >= 0.07 && u < 0.12 && dy >= -0.07 && dy < -0.02;
    const bool wing = u >= 0.38 + dy * 0.15 && u < 0.56 + dy * 0.2 && dy >= 0 && dy < 0.42;
    const bool far = dy < 0 && dy > -0.24 && u >= 0.44 - dy * 0.5 && u < 0.56 - dy * 0.4;
    const bool engine = (std::abs(u - 0.44) < 0.035 || std::abs(u - 0.54) < 0.035) && dy >= 0.16 && dy < 0.24;
    const bool fin = u >= 0.8 && u < 0.95 && dy < 0 && -dy < (u - 0.8) * 3.2 && -dy < 0.44;
    const bool tail = u >= 0.84 && u < 0.96 && dy >= 0 && dy < 0.16;
    if (windows) {
        c = Rgb{40, 56, 72};
    } else if (engine) {
        c = Shade(body, 0.55);
    } else if (front || fuselage) {
        c = Shade(body, dy < 0 ? 1.15 : 0.9);
    } else if (wing || fin || tail) {
        c = Shade(body, 0.8);
    } else if (far) {
        c = Shade(body, 0.6);
    } else {
        return false;
    }
    return true;
}

// A helicopter: body, tail boom and fin, a blurred main rotor, stub wings with pods, skids.
bool Helicopter(double u, double v, Rgb body, Rgb& c) {
    const double bx = (u - 0.34) / 0.2, by = (v - 0.5) / 0.19;
    const bool cabin = bx * bx + by * by < 1;
    const bool glass = cabin && bx < -0.1 && by < 0.05 && by > -0.85;
    const bool boom = u >= 0.5 && u < 0.9 && v >= 0.42 && v < 0.5 - (u - 0.5) * 0.1;
    const bool fin = u >= 0.86 && u < 0.93 && v >= 0.24 && v < 0.48;
    const double tx = (u - 0.91) / 0.05, ty = (v - 0.3) / 0.1;
    const bool tailRotor = tx * tx + ty * ty < 1 && tx * tx + ty * ty > 0.5;
    const bool mast = u >= 0.33 && u < 0.37 && v >= 0.19 && v < 0.32;
    const bool rotor = v >= 0.15 && v < 0.2 && u >= 0.0 && u < 0.74 && (v < 0.175 || u > 0.12);
    const bool wing = v >= 0.58 && v < 0.62 && u >= 0.3 && u < 0.46;
    const bool pod = v >= 0.6 && v < 0.68 && u >= 0.3 && u < 0.42;
    const bool skid = (v >= 0.82 && v < 0.85 && u >= 0.16 && u < 0.56) ||
                      ((std::abs(u - 0.26) < 0.012 || std::abs(u - 0.46) < 0.012) && v >= 0.66 && v < 0.82);
    if (rotor) {
        c = std::fmod(u * 6, 1.0) < 0.5 ? Rgb{150, 150, 146} : Rgb{96, 96, 92};
    } else if (tailRotor) {
        c = Rgb{140, 140, 136};
    } else if (glass) {
        c = Rgb{120, 170, 210};
    } else if (pod) {
        c = u < 0.31 ? kNearBlack : Shade(body, 0.55);
    } else if (cabin || boom || fin || mast || wing) {
        c = Shade(body, v < 0.47 ? 1.12 : 0.88);
    } else if (skid) {
        c = Rgb{50, 50, 48};
    } else {
        return false;
    }
    return true;
}

// An aircraft carrier: a flat deck over the whole hull and the island to starboard.
bool Carrier(double u, double v, Rgb body, Rgb& c) {
    const bool deck = v >= 0.44 && v < 0.5 && u >= 0.02 && u < 0.98;
    const bool hull = v >= 0.5 && v < 0.8 && u >= 0.04 + (0.8 - v) * 0.2 && u < 0.96;
    const bool island = v >= 0.24 && v < 0.44 && u >= 0.64 && u < 0.74;
    const bool mast = u >= 0.685 && u < 0.695 && v >= 0.1 && v < 0.24;
    if (deck) {
        c = std::abs(v - 0.47) < 0.006 && std::fmod(u * 30, 1.0) < 0.5 ? Rgb{220, 220, 210}
                                                                       : Shade(body, 0.7);
    } else if (hull) {
        c = v > 0.74 ? Rgb{120, 40, 36} : Shade(body, v < 0.56 ? 1.05 : 0.85);
    } else if (island) {
        c = v >= 0.28 && v < 0.32 && std::fmod(u * 60, 1.0) < 0.5 ? Rgb{30, 40, 50} : Shade(body, 1.15);
    } else if (mast) {
        c = Shade(body, 0.6);
    } else {
        return false;
    }
    return true;
}

// A missile diving to the lower left, nose first.
bool DivingMissile(double u, double v, Rgb& c) {
    const double along = (u - v) * 0.5 + 0.5;  // 0 at the lower left, 1 at the upper right
    const double across = std::abs(u + v - 1) * 0.7071;
    if (along < 0.08 || along > 0.92) return false;
    if (across < 0.08) {
        c = along < 0.25 ? Rgb{200, 60, 50} : Rgb{226, 226, 220};
        return true;
    }
    if (across < 0.2 && along > 0.74) {
        c = Rgb{120, 120, 118};
        return true;
    }
    return false;
}

// How the scene shows each kind of weapon: its category (and so its formation), the arm
// animation with the muzzle offset in its unit picture, and the sheets of its own pictures.
enum class Kind {
    Tank,
    Jet,
    Ship,
    Submarine,
    Vehicle,
    Howitzer,
    RocketLauncher,
    MissileCarrier,
    AntiAirGun,
    Infantry,
    BigPlane,
    Helicopter,
    Carrier,
    Missile,
    Bomber,
    Count
};
enum class Layout { MovingA, MovingB, Recoil, FixedA, FixedC, Whole, Salvo };

struct KindInfo {
    int category, animation, muzzleX, muzzleY;
    Layout layout;
    int pictures;  // colour variants, each its own sheet
};

// The first four keep the picture numbers 0-19 earlier data used.
constexpr KindInfo kKinds[static_cast<int>(Kind::Count)] = {
    {0, 19, -56, 3, Layout::MovingA, 5},  // tanks: gun flash
    {10, 1, 2, 44, Layout::FixedA, 5},    // fighters: guided missiles
    {30, 9, 40, 58, Layout::Whole, 5},    // ships: fast missiles
    {32, 76, 60, 100, Layout::Whole, 5},  // submarines: torpedoes
    {0, 21, -45, 3, Layout::MovingA, 5},  // armoured cars: cannon with tracer
    {3, 19, -64, 1, Layout::MovingB, 5},  // guns: a big muzzle flash
    {3, 9, 40, 22, Layout::MovingB, 5},   // rocket artillery: fast rockets
    {0, 9, 36, 17, Layout::MovingA, 5},   // missile carriers: fast missiles
    {0, 21, -54, 3, Layout::MovingA, 5},  // anti-aircraft guns: cannon with tracer
    {5, 21, -61, 9, Layout::Recoil, 1},   // infantry: rifles with tracer
    {14, 1, 40, 48, Layout::FixedC, 5},   // large aircraft: guided missiles
    {12, 9, 40, 40, Layout::FixedA, 5},   // helicopters: fast missiles from the pods
    {30, 9, 40, 58, Layout::Whole, 2},    // carriers
    {31, 81, 0, 0, Layout::Salvo, 1},     // missiles: the weapon itself dives at the target
    {14, 11, 70, 30, Layout::FixedC, 5},  // bombers: bombs from the bay
};

const KindInfo& InfoOf(Kind k) { return kKinds[static_cast<int>(k)]; }

int FirstPicture(Kind k) {
    int p = 0;
    for (int i = 0; i < static_cast<int>(k); ++i) p += kKinds[i].pictures;
    return p;
}

// Names are UTF-8 while plain literals are Shift-JIS: the parts looked for are u8 literals.
bool Has(const std::string& s, const char8_t* part) {
    return s.find(reinterpret_cast<const char*>(part)) != std::string::npos;
}

// The kind of a weapon from its layer, its weapon type's name and its own name.
Kind KindOf(const WeaponInfo& w, const MasterData& data) {
    const std::string type = w.weaponType >= 0 && w.weaponType < static_cast<int>(data.weaponTypes.size())
                                 ? data.weaponTypes[static_cast<size_t>(w.weaponType)]
                                 : std::string();
    const std::string& name = w.name;
    switch (w.layer) {
        case 4:
            return Kind::Submarine;
        case 3:
            return Has(type, u8"空母") ? Kind::Carrier : Kind::Ship;
        case 0:
        case 1:
            if (Has(type, u8"ミサイル") || Has(type, u8"弾道")) return Kind::Missile;
            if (Has(type, u8"ヘリ") || Has(name, u8"ヘリ") || Has(name, u8"ティルト"))
                return Kind::Helicopter;
            if (Has(type, u8"爆撃")) return Kind::Bomber;
            for (const char8_t* big : {u8"輸送", u8"早期警戒", u8"電子戦", u8"対潜哨戒", u8"給油"})
                if (Has(type, big)) return Kind::BigPlane;
            return w.layer == 1 ? Kind::Helicopter : Kind::Jet;
        default:
            break;
    }
    if (!Has(type, u8"車") && (Has(type, u8"歩兵") || Has(type, u8"工兵") || Has(type, u8"携帯")))
        return Kind::Infantry;
    if (Has(type, u8"対空砲") || Has(type, u8"対空戦車")) return Kind::AntiAirGun;
    if (Has(type, u8"ロケット")) return Kind::RocketLauncher;
    if (Has(type, u8"砲")) return Kind::Howitzer;
    if (Has(type, u8"誘導弾") || Has(type, u8"ミサイル")) return Kind::MissileCarrier;
    if (Has(type, u8"戦車") || type.empty()) return Kind::Tank;
    return Kind::Vehicle;
}

// The body colour of variant n of a kind; side 1 is the defender's variant of a sheet.
Rgb BodyOf(Kind k, int n, int side) {
    const auto m = static_cast<uint8_t>(n);
    switch (k) {
        case Kind::Jet:
        case Kind::BigPlane:
            return Rgb{static_cast<uint8_t>(130 + 10 * m), 140, static_cast<uint8_t>(150 + 8 * m)};
        case Kind::Bomber:
            return Rgb{static_cast<uint8_t>(92 + 8 * m), 100, static_cast<uint8_t>(108 + 6 * m)};
        case Kind::Ship:
        case Kind::Carrier:
            return Rgb{static_cast<uint8_t>(120 + 8 * m), 128, 136};
        case Kind::Submarine:
            return Rgb{60, 66, static_cast<uint8_t>(74 + 6 * m)};
        case Kind::Helicopter:
            return Rgb{static_cast<uint8_t>(84 + 10 * m), static_cast<uint8_t>(100 + 6 * m), 70};
        case Kind::Infantry:
            return side == 1 ? Rgb{150, 128, 86} : Rgb{88, 106, 62};
        default:
            return Rgb{static_cast<uint8_t>(96 + 18 * m), static_cast<uint8_t>(110 + 8 * m), 64};
    }
}

bool Paint(Kind k, double u, double v, int frame, Rgb body, Rgb& c) {
    switch (k) {
        case Kind::Tank:
            return Tank(u, v, body, c);
        case Kind::Jet:
            return Jet(u, v, body, c);
        case Kind::Ship:
            return Ship(u, v, body, c);
        case Kind::Submarine:
            return Submarine(u, v, body, c);
        case Kind::Vehicle:
            return Vehicle(u, v, body, c);
        case Kind::Howitzer:
            return Howitzer(u, v, body, c);
        case Kind::RocketLauncher:
            return Launcher(u, v, body, 2.75, c);
        case Kind::MissileCarrier:
            return Launcher(u, v, body, 2.0, c);
        case Kind::AntiAirGun:
            return AntiAirGun(u, v, body, c);
        case Kind::Infantry:
            return Soldiers(u, v, frame, body, c);
        case Kind::BigPlane:
        case Kind::Bomber:
            return BigPlane(u, v, body, c);
        case Kind::Helicopter:
            return Helicopter(u, v, body, c);
        case Kind::Carrier:
            return Carrier(u, v, body, c);
        default:
            return DivingMissile(u, v, c);
    }
}

// Paints one unit sheet laid out for the formation that draws it.
void PaintSheet(Sheet& sh, Kind k, Layout layout, Rgb body) {
    static const int kMovingA[4][4] = {
        {0, 0, 160, 80}, {160, 0, 136, 68}, {160, 68, 112, 56}, {0, 80, 88, 44}};
    static const int kMovingB[4][4] = {
        {0, 0, 220, 80}, {220, 0, 188, 68}, {220, 68, 154, 56}, {0, 80, 122, 44}};
    static const int kRecoil[4][4] = {
        {0, 0, 160, 80}, {160, 0, 136, 68}, {160, 272, 112, 56}, {0, 320, 88, 44}};
    auto paint = [&](int x, int y, int w, int h, int frame) {
        sh.Cell(x, y, w, h,
                [&](double u, double v, int, int, Rgb& c) { return Paint(k, u, v, frame, body, c); });
    };
    switch (layout) {
        case Layout::MovingA:
            for (const auto& r : kMovingA) paint(r[0], r[1], r[2], r[3], 0);
            break;
        case Layout::MovingB:
            for (const auto& r : kMovingB) paint(r[0], r[1], r[2], r[3], 0);
            break;
        case Layout::Recoil:
            // Four animation frames under each pose.
            for (const auto& r : kRecoil)
                for (int f = 0; f < 4; ++f) paint(r[0], r[1] + f * r[3], r[2], r[3], f);
            break;
        case Layout::FixedA:
        case Layout::FixedC: {
            // Two sizes side by side and a second row under them.
            const int w0 = layout == Layout::FixedA ? 160 : 220, w1 = layout == Layout::FixedA ? 136 : 188;
            for (int row = 0; row < 2; ++row) {
                paint(0, row * 80, w0, 80, 0);
                paint(w0, row * 68, w1, 68, 0);
            }
            break;
        }
        case Layout::Whole:
            paint(0, 0, 360, 160, 0);
            break;
        case Layout::Salvo:
            paint(0, 0, 18, 18, 0);
            break;
    }
}

Sheet SheetFor(Layout layout) {
    switch (layout) {
        case Layout::MovingA:
            return Sheet(296, 124);
        case Layout::MovingB:
            return Sheet(408, 124);
        case Layout::Recoil:
            return Sheet(296, 496);
        case Layout::FixedA:
            return Sheet(296, 160);
        case Layout::FixedC:
            return Sheet(408, 160);
        case Layout::Whole:
            return Sheet(360, 160);
        default:
            return Sheet(18, 18);
    }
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

// A bomb in a 60 x 44 frame, its nose turned from the left (0) down towards the bottom (90 degrees).
bool Bomb(double u, double v, double degrees, Rgb& c) {
    const double a = degrees * M_PI / 180, px = u * 60 - 30, py = v * 44 - 22;
    const double along = -px * std::cos(a) + py * std::sin(a), across = px * std::sin(a) + py * std::cos(a);
    double half = 4.5;
    if (along > 8) half *= std::sqrt(std::max(0.0, 1 - (along - 8) * (along - 8) / 16));
    if (along >= -12 && along < 12 && std::abs(across) < half) {
        c = across < -1.5 ? Rgb{110, 116, 96} : Rgb{70, 74, 60};
        if (along > 2 && along < 4) c = Rgb{200, 170, 40};  // the fuze band
        return true;
    }
    if (along >= -17 && along < -11 && std::abs(across) < 7.5 &&
        std::abs(across) > 2.5 - (along + 17) * 0.3) {
        c = Rgb{54, 56, 46};
        return true;
    }
    return false;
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
        const Kind kind = r > 0 ? KindOf(weapons[r - 1], ctx.data) : Kind::Tank;
        const KindInfo& rec = InfoOf(kind);
        Put32(units, static_cast<uint32_t>(layer));
        Put32(units, static_cast<uint32_t>(rec.category));
        for (int a = 0; a < 5; ++a) {
            Put32(units, static_cast<uint32_t>(rec.animation));
            Put32(units, static_cast<uint32_t>(rec.muzzleX));
            Put32(units, static_cast<uint32_t>(rec.muzzleY));
        }
        Put32(units, static_cast<uint32_t>(FirstPicture(kind) + static_cast<int>(r % rec.pictures)));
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

    // Unit sheets by picture number, each kind's variants in turn, laid out for its formation;
    // the side variants 'a' (attacker) and 'b' (defender) differ for the infantry's uniforms.
    for (int k = 0; k < static_cast<int>(Kind::Count); ++k) {
        const Kind kind = static_cast<Kind>(k);
        const KindInfo& info = InfoOf(kind);
        for (int n = 0; n < info.pictures; ++n) {
            const int p = FirstPicture(kind) + n;
            Sheet sh = SheetFor(info.layout);
            PaintSheet(sh, kind, info.layout, BodyOf(kind, n, 0));
            const Bytes attacker = sh.Encode();
            Bytes defender = attacker;
            if (kind == Kind::Infantry) {
                Sheet other = SheetFor(info.layout);
                PaintSheet(other, kind, info.layout, BodyOf(kind, n, 1));
                defender = other.Encode();
            }
            char name[32];
            for (const char* suffix : {"", "a", "b"}) {
                std::snprintf(name, sizeof name, "cv/%04d%s.dat", p, suffix);
                out.Write(name, suffix[0] == 'b' ? defender : attacker);
            }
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
        } else if (i == 29 || i == 23 || i == 24) {
            // Gun flashes: eight frames of 64 x 50 and of 54 x 42, anchored at the right middle;
            // a big gun's (wp29) fills them, a rifle's or a cannon's is smaller.
            const double size = i == 29 ? 1.0 : (i == 23 ? 0.45 : 0.65);
            auto gunFlash = [&](int k) {
                return [=](double u, double v, int x, int y, Rgb& c) {
                    const double su = 1 - (1 - u) / size, sv = 0.5 + (v - 0.5) / size;
                    return su >= 0 && sv >= 0 && sv < 1 && GunFlash(su, sv, x, y, k, c);
                };
            };
            Sheet sh(118, 400);
            for (int k = 0; k < 8; ++k) {
                sh.Cell(0, k * 50, 64, 50, gunFlash(k));
                sh.Cell(64, k * 42, 54, 42, gunFlash(k));
            }
            out.Write(name, sh.Encode());
        } else if (i == 34) {
            // The tracer: a 4 x 4 glowing round at the top left.
            Sheet sh(4, 4);
            sh.Cell(0, 0, 4, 4, [](double u, double v, int, int, Rgb& c) {
                const bool core = std::abs(u - 0.5) < 0.3 && std::abs(v - 0.5) < 0.3;
                c = core ? Rgb{255, 250, 200} : Rgb{255, 170, 60};
                return true;
            });
            out.Write(name, sh.Encode());
        } else if (i == 5) {
            // Bombs: three falling frames of 60 x 44 under each of the two sizes, and the bomb
            // coming down on its target at (120, 132) and (180, 132).
            Sheet sh(240, 176);
            for (int pose = 0; pose < 2; ++pose) {
                const int dx = pose ? 6 : 0, dy = pose ? 4 : 0, w = pose ? 50 : 60, h = pose ? 37 : 44;
                for (int k = 0; k < 3; ++k) {
                    const double angle = k == 0 ? 0 : (k == 1 ? 25 : 55);
                    sh.Cell(pose * 60 + dx, k * 44 + dy, w, h,
                            [&](double u, double v, int, int, Rgb& c) { return Bomb(u, v, angle, c); });
                }
                sh.Cell(120 + pose * 60 + dx, 132 + dy, w, h,
                        [&](double u, double v, int, int, Rgb& c) { return Bomb(u, v, 80, c); });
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
            case 15:
                bytes = ExplosionSheet(70, 70, true);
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
