// Shared drawing pieces: side colours, a fixed-seed random source, pictograms of weapon kinds.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

// The side colour of index 0-9 (0 no owner, 1-8 countries 0-7, 9 civilians).
Rgb SideColour(int index);
double Luminance(Rgb c);

// A small deterministic generator (xorshift), seeded per picture.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double Uniform() { return (Next() >> 8) / 16777216.0; }  // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Uniform(); }

private:
    uint32_t s_;
};

// Adds a closed polygon (x0, y0, x1, y1, ...) to the current path.
void Poly(cairo_t* cr, std::initializer_list<double> xy);
// Adds a circle as a new sub-path.
void Circle(cairo_t* cr, double x, double y, double r);
// Adds a pointy-topped hexagon of corner radius r around (cx, cy) as a new path.
void HexPath(cairo_t* cr, double cx, double cy, double r);

// Pictograms of weapon kinds, drawn in a 32 x 32 unit box.
enum class Picto {
    Fighter,
    AttackJet,
    Vtol,
    Bomber,
    ReconPlane,
    PatrolPlane,
    TransportPlane,
    Tanker,
    JammerPlane,
    Helicopter,
    TransportHeli,
    Tank,
    Apc,
    ReconCar,
    Artillery,
    AAGun,
    AAMissile,
    RocketLauncher,
    AntiShip,
    Missile,
    Radar,
    SupplyTruck,
    Infantry,
    Engineer,
    Hq,
    Warship,
    Carrier,
    LandingShip,
    TransportShip,
    SupplyShip,
    Submarine,
    Hovercraft,
    People,
    Car,
    Bus,
    Truck,
    Ferry,
    Airliner,
};

// Fills the pictogram's shape in the current source colour; outline > 0 strokes it first in
// outlineColour so it stays readable on any background.
void DrawPicto(cairo_t* cr, Picto p, Rgb fill, Rgb outlineColour, double outline);

// The pictogram of a weapon type: by keywords of its name when it has one, else by index.
Picto PictoForType(int type, const std::string& utf8Name);
// The pictogram of a civilian picture: by keywords of the weapon name, else by picture number.
Picto PictoForCivilian(int index, const std::string& utf8Name);

}  // namespace assetgen
