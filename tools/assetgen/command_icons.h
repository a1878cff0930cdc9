// Pictograms of the troop commands (22 x 22 glyphs of the command palette).
#pragma once

#include <cairo.h>

namespace assetgen {

inline constexpr int kCommandGlyphs = 21;
// Draws command glyph g (0-20) in a 22 x 22 box in the current colour scheme (light on dark).
void PaintCommandIcon(cairo_t* cr, int g, bool enabled);

}  // namespace assetgen
