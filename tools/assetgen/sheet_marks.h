// The cells of the panel-button picture that the weapon and troop sheets use: the labels of the
// sheet buttons, movement-type, carried-class, layer, jamming and ability marks.
#pragma once

#include <cairo.h>

namespace assetgen {

// Draws into the 720 x 502 panel-button canvas before it is keyed.
void PaintSheetPanelCells(cairo_t* cr);

}  // namespace assetgen
