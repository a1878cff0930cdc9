// What each terrain picture shows, and the painters of ground, buildings and overlays.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/masterdata.h"

namespace assetgen {

enum class Art {
    Plains,
    RiverBed,
    Forest,
    Hills,
    Mountain,
    SnowMountain,
    Desert,
    Swamp,
    SnowField,
    SnowForest,
    Shallows,
    Sea,
    Pillbox,
    Wasteland,
    RoadGround,
    Town,
    // Buildings (drawn with an owner)
    Capital,
    LargeCity,
    MidCity,
    SmallCity,
    Airport,
    Port,
    Factory,
    Base,
    Bridge,
    OilField,
    Nuclear,
    MissileBase,
    WeaponsFactory,
    Dam,
    Tunnel,
    Fortress,
};

struct PictureArt {
    Art art = Art::Plains;
    int axis = 0;  // bridges: 0 SW-NE, 1 SE-NW, 2 W-E
};

bool IsBuildingArt(Art a);
Art ArtForLand(const LandInfo& land);
// The art of every column of the terrain base sheet (lands of kinds 0-10 first) and of the
// building sheet (lands of kinds 11-26 first), from the land records. Columns no land of the
// sheet's own group uses show the other group's picture of that number, else plain ground.
std::vector<PictureArt> BaseArts(const MasterData& data);
std::vector<PictureArt> BuildingArts(const MasterData& data);
// Picture numbers of the land records that the sheets cannot show as the program draws them:
// picture 1 (the ground under every river) not plain, the bridge's axis pictures taken by other
// lands, a land whose picture shows another land's art in the sheet it is drawn from (kind 10 is
// drawn from both sheets). One message per problem (UTF-8); empty when the numbering holds.
std::vector<std::string> CheckPictures(const MasterData& data);
// The mini-map colour of an art.
Rgb MiniMapColour(Art a);

// Paints a full 32 x 32 cell. owner: side colour index 0-8 (0 neutral); wrecked rubble for buildings.
// detail: 1 at 32 pixels, 0 at 16 (fewer, bigger features).
void PaintTerrain(cairo_t* cr, const PictureArt& pa, int owner, bool wrecked, int detail, uint32_t seed);
// Only the bridge deck along an axis (the rest transparent).
void PaintBridgeDeck(cairo_t* cr, int axis, int owner, bool wrecked);

}  // namespace assetgen
