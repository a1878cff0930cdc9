// Helpers for sheets of hex cells: per-cell drawing, masks, frames and fog.
#pragma once

#include <functional>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/image.h"

namespace assetgen {

// Draws each cell (col, row) of a cols x rows sheet of c-pixel cells with draw(cr, col, row),
// in a 32-unit coordinate space clipped to the cell, and returns the keyed picture.
Image DrawCells(int c, int cols, int rows, const std::function<void(cairo_t*, int col, int row)>& draw);
// The same for cells of any size w x h, drawn in pixel units.
Image DrawGrid(int w, int h, int cols, int rows, const std::function<void(cairo_t*, int col, int row)>& draw);

// Masks every cell of the given rows to the hex shape.
void MaskRows(Image& img, int c, int firstRow, int rowCount);
// Darkens the one-pixel hex outline of every cell in the given rows (the hex frame).
void FrameRows(Image& img, int c, int firstRow, int rowCount);
// The fogged version: darker and greyer, key pixels kept, never pure black.
Image Fog(const Image& img);
// The acted version of a unit sheet: greyed out.
Image Grey(const Image& img);
// Copies rows [from, from + n) of c-pixel cells to rows starting at to.
void CopyRows(Image& img, int c, int from, int n, int to);

}  // namespace assetgen
