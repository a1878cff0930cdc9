// Window furniture: panel textures, wells, button faces with their labels.
#pragma once

#include <cairo.h>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/image.h"

namespace assetgen {

enum class BtnState { Normal, Pressed, Disabled, Focus };

inline constexpr Rgb kPanelFace{58, 66, 82};
inline constexpr Rgb kButtonFace{86, 100, 124};
inline constexpr Rgb kLabel{236, 240, 248};

// A brushed-metal panel area.
void PaintPanel(cairo_t* cr, double x, double y, double w, double h, Rgb face = kPanelFace);
// A recessed box (value fields, picture frames).
void PaintWell(cairo_t* cr, double x, double y, double w, double h, Rgb inside = {22, 26, 34});
// A button face in one of its states.
void PaintButton(cairo_t* cr, double x, double y, double w, double h, BtnState state, Rgb face = kButtonFace);
// A label on a button face, moved by one pixel when pressed and greyed when disabled.
void PaintButtonLabel(cairo_t* cr, const char8_t* text, double x, double y, double w, double h,
                      BtnState state, double px = 12);
// A static panel label.
void PaintLabel(cairo_t* cr, const char8_t* text, double x, double y, double w, double h, double px = 12,
                Align align = Align::Left, Rgb colour = {210, 220, 236});

// The rows of a three-state strip: normal, pressed, disabled.
inline constexpr BtnState kStates[3] = {BtnState::Normal, BtnState::Pressed, BtnState::Disabled};

}  // namespace assetgen
