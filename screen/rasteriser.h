// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "glyph_source.h"
#include "plane.h"

// Drawing in device pixels. A point (x, y) stands for the pen square of
// `thickness` pixels whose top-left pixel is (floor x, floor y). Every
// function takes any double, NaN and infinities included, writes only inside
// the plane, and does work bounded by the plane's size.
namespace rasteriser {

void line(Plane& plane, double x0, double y0, double x1, double y1, int thickness,
          std::uint8_t colour);

// An outline `thickness` pixels wide around the circle through the centres
// of the pen squares at distance `radius` from (cx, cy).
void circle(Plane& plane, double cx, double cy, double radius, int thickness, std::uint8_t colour);
// The same circle, drawn with these very values at `drawn` already: only
// the tiles written since then can want its pixels again, so only its spans
// that reach such a tile are drawn. The pixels are those circle() leaves.
void circleAgain(Plane& plane, double cx, double cy, double radius, int thickness,
                 std::uint8_t colour, const Plane::Stamp& drawn);

// Fills the pixels from (x0, y0) to (x1, y1), both inclusive, in any order.
void box(Plane& plane, double x0, double y0, double x1, double y1, std::uint8_t colour);

// Sets the inked pixels of a glyph whose top-left corner is at (x, y).
// glyphCell also sets the rest of the glyph's cell to `background`.
void glyph(Plane& plane, double x, double y, const GlyphMask& mask, std::uint8_t colour);
void glyphCell(Plane& plane, double x, double y, const GlyphMask& mask, std::uint8_t colour,
               std::uint8_t background);

}  // namespace rasteriser
