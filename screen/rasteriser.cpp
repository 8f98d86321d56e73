// SPDX-License-Identifier: MIT
#include "rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace rasteriser {
namespace {

// Beyond this magnitude a double no longer resolves single pixels, so
// nothing placed there can be drawn to a pixel.
constexpr double kFarAway = 1e15;

bool usable(double v) {
    return std::isfinite(v) && std::abs(v) <= kFarAway;
}

// Clamps a far-away coordinate to a value that is still off the plane but
// safe to convert to an integer.
long long pixelOf(double v) {
    return static_cast<long long>(std::floor(std::clamp(v, -1e9, 1e9)));
}

// Sets the pixels [x0, x1] of row y, both clipped to the plane already.
// The spans of circle outlines and of steep lines are mostly a few pixels
// long, and their lengths change from row to row: four stores, the last
// ones repeating x1, cost less than a loop whose end the processor cannot
// guess. A span that finds its colour there already is not marked written:
// an outline drawn again where it is (the circles after an arrow key) shows
// the host nothing new.
void setSpan(Plane& plane, int y, int x0, int x1, std::uint8_t colour) {
    std::uint8_t* pixels = plane.row(y);
    if (x1 - x0 < 4) {
        const int x2 = std::min(x0 + 1, x1);
        const int x3 = std::min(x0 + 2, x1);
        if (((pixels[x0] ^ colour) | (pixels[x2] ^ colour) | (pixels[x3] ^ colour) |
             (pixels[x1] ^ colour)) == 0) {
            return;
        }
        pixels[x0] = colour;
        pixels[x2] = colour;
        pixels[x3] = colour;
        pixels[x1] = colour;
    } else {
        if (std::all_of(pixels + x0, pixels + x1 + 1,
                        [colour](std::uint8_t p) { return p == colour; })) {
            return;
        }
        std::fill(pixels + x0, pixels + x1 + 1, colour);
    }
    plane.markChanged(x0, y, x1, y);
}

// Sets the pixels [x0, x1] of row y that lie on the plane.
void setRow(Plane& plane, long long y, long long x0, long long x1, std::uint8_t colour) {
    x0 = std::max<long long>(x0, 0);
    x1 = std::min<long long>(x1, plane.width() - 1);
    if (y >= 0 && y < plane.height() && x0 <= x1) {
        setSpan(plane, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), colour);
    }
}

// floor and ceil of a finite value below 2^63 in magnitude, as integers:
// without SSE4.1 these cost far less than std::floor and std::ceil.
long long floorOf(double v) {
    const auto t = static_cast<long long>(v);
    return t - (static_cast<double>(t) > v);
}
long long ceilOf(double v) {
    const auto t = static_cast<long long>(v);
    return t + (static_cast<double>(t) < v);
}

// Liang-Barsky: cuts the segment to the rectangle [lo, hi] on both axes;
// false when nothing of it is inside. A cut end is put exactly on the edge
// it was cut at, so that the ends of far-reaching horizontal and vertical
// lines keep their other coordinate exactly.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, const double lo[2],
                 const double hi[2]) {
    struct Cut {
        double t;
        int axis;  // -1: the end point itself
        double edge;
    };
    const double start[2] = {x0, y0};
    const double delta[2] = {x1 - x0, y1 - y0};
    Cut enter{0.0, -1, 0.0};
    Cut leave{1.0, -1, 0.0};
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0.0) {
            if (start[axis] < lo[axis] || start[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        const double first = delta[axis] > 0 ? lo[axis] : hi[axis];
        const double last = delta[axis] > 0 ? hi[axis] : lo[axis];
        if (const double t = (first - start[axis]) / delta[axis]; t > enter.t) {
            enter = {t, axis, first};
        }
        if (const double t = (last - start[axis]) / delta[axis]; t < leave.t) {
            leave = {t, axis, last};
        }
    }
    // With far-away end points both cuts round to t = 1 (or 0), in either
    // order; a tolerance keeps such a line, and the clamping below keeps any
    // end that then lies outside on the margin.
    if (enter.t - leave.t > 1e-9) {
        return false;
    }
    const double end[2] = {x1, y1};
    const auto at = [&](const Cut& cut, int axis) {
        double value;
        if (cut.axis == axis) {
            value = cut.edge;
        } else if (cut.t <= 0.5) {
            value = start[axis] + cut.t * delta[axis];
        } else {
            // From the nearer end, which keeps far-away ends from cancelling.
            value = end[axis] - (1.0 - cut.t) * delta[axis];
        }
        // Rounding in the far-away case may leave a cut end a little
        // outside; keep it in, which bounds the work of drawing.
        return std::clamp(value, lo[axis], hi[axis]);
    };
    x0 = at(enter, 0);
    y0 = at(enter, 1);
    x1 = at(leave, 0);
    y1 = at(leave, 1);
    return true;
}

// An infinite end point counts as one very far away in the same direction.
double finite(double v) {
    return std::clamp(v, -1e300, 1e300);
}

}  // namespace

void line(Plane& plane, double x0, double y0, double x1, double y1, int thickness,
          std::uint8_t colour) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1) || thickness < 1) {
        return;
    }
    x0 = finite(x0), y0 = finite(y0), x1 = finite(x1), y1 = finite(y1);
    // Keep one pen width of margin so that squares reaching in from outside
    // are still drawn.
    const double margin = thickness + 1.0;
    const double lo[2] = {-margin, -margin};
    const double hi[2] = {plane.width() + margin, plane.height() + margin};
    if (!clipSegment(x0, y0, x1, y1, lo, hi)) {
        return;
    }
    long long x = pixelOf(x0);
    long long y = pixelOf(y0);
    const long long xEnd = pixelOf(x1);
    const long long yEnd = pixelOf(y1);
    const long long dx = std::llabs(xEnd - x);
    const long long dy = -std::llabs(yEnd - y);
    const int stepX = x < xEnd ? 1 : -1;
    const int stepY = y < yEnd ? 1 : -1;
    long long error = dx + dy;
    // The line is the union of the pen squares at every step. The steps
    // come in runs of one y each, and x and y each move one way only: the
    // squares that reach row r are those of the runs of y = r - reach to r,
    // and together they cover one span of it, from the first x of the
    // earliest of those runs to the last x of the latest, widened by the
    // pen. So the walk only notes where each run begins and ends, without a
    // branch on the pattern of Bresenham's steps, and each row is then set
    // in one go.
    struct Run {
        long long first, last;  // x at the run's first and last step
    };
    // The runs in the order the walk meets them, by the distance of their y
    // from the first step's.
    const long long startY = y;
    std::vector<Run> runs(static_cast<std::size_t>(-dy) + 1);
    std::size_t run = 0;
    runs[0] = {x, x};
    while (x != xEnd || y != yEnd) {
        const long long twice = 2 * error;
        const bool movesX = twice >= dy;
        const bool movesY = twice <= dx;
        error += (movesX ? dy : 0) + (movesY ? dx : 0);
        x += movesX ? stepX : 0;
        y += movesY ? stepY : 0;
        run += movesY;
        runs[run].first = movesY ? x : runs[run].first;
        runs[run].last = x;
    }
    const int reach = thickness - 1;
    const long long lowY = std::min(startY, yEnd);
    const long long highY = std::max(startY, yEnd);
    const auto index = [&](long long v) {
        return static_cast<std::size_t>(std::llabs(v - startY));
    };
    const long long lastRow = std::min<long long>(highY + reach, plane.height() - 1);
    for (long long row = std::max<long long>(lowY, 0); row <= lastRow; ++row) {
        const std::size_t a = index(std::max(row - reach, lowY));
        const std::size_t b = index(std::min(row, highY));
        const long long from = runs[std::min(a, b)].first;
        const long long to = runs[std::max(a, b)].last;
        setRow(plane, row, std::min(from, to), std::max(from, to) + reach, colour);
    }
}

namespace {

// circle(), or with `drawn` circleAgain().
void drawCircle(Plane& plane, double cx, double cy, double radius, int thickness,
                std::uint8_t colour, const Plane::Stamp* drawn) {
    if (!usable(cx) || !usable(cy) || !usable(radius) || radius < 0.0 || thickness < 1) {
        return;
    }
    // The ring is measured from pixel centres, around the centre of the pen
    // square at (cx, cy).
    const double half = thickness / 2.0;
    const double centreX = cx + half;
    const double centreY = cy + half;
    const double outer = radius + half;
    const double inner = radius - half;
    const double firstRow = std::max(0.0, std::floor(centreY - outer));
    const double lastRow = std::min(plane.height() - 1.0, std::ceil(centreY + outer));
    // With centreY on a multiple of half a pixel, dy below is exact, and
    // rows r and 2 centreY - 1 - r lie at exactly opposite dy: both take the
    // spans worked out for the first of them, which halves the square roots.
    const double twiceCentreY = 2 * centreY;
    const bool mirrored = twiceCentreY == std::floor(twiceCentreY) && std::abs(centreY) < 0x1p50;
    const long long lastColumn = plane.width() - 1;
    // Drawn again: whether a band of rows (a row of tiles) holds a tile that
    // the ring crosses written since, and so may want some of its spans. In
    // a band the ring's left part lies between the outer edge where it
    // reaches furthest and the inner edge where that reaches least (a pixel
    // of margin each way); its right part likewise. The rows come in order,
    // their mirrors in reverse: each keeps its band's answer.
    const auto bandWritten = [&](int band) {
        const double top = std::max<double>(band << Plane::kTileShift, firstRow);
        const double bottom = std::min<double>(((band + 1) << Plane::kTileShift) - 1, lastRow);
        const double dyTop = top + 0.5 - centreY;
        const double dyBottom = bottom + 0.5 - centreY;
        const double nearest =
            dyTop <= 0 && dyBottom >= 0 ? 0 : std::min(std::abs(dyTop), std::abs(dyBottom));
        const double furthest = std::max(std::abs(dyTop), std::abs(dyBottom));
        const double out = std::sqrt(std::max(0.0, outer * outer - nearest * nearest));
        const double in =
            inner > 0 ? std::sqrt(std::max(0.0, inner * inner - furthest * furthest)) : 0.0;
        const auto tileOf = [&](double x) {
            return static_cast<int>(std::clamp<long long>(floorOf(x), 0, lastColumn)) >>
                   Plane::kTileShift;
        };
        return plane.writtenSince(*drawn, tileOf(centreX - 1.5 - out), tileOf(centreX + 0.5 - in),
                                  band) ||
               plane.writtenSince(*drawn, tileOf(centreX - 1.5 + in), tileOf(centreX + 0.5 + out),
                                  band);
    };
    struct Band {
        int band = -1;
        bool written = false;
    };
    Band rowBand, mirrorBand;
    const auto wants = [&](double row, Band& known) {
        if (!drawn) {
            return true;
        }
        const int band = static_cast<int>(row) >> Plane::kTileShift;
        if (band != known.band) {
            known = {band, bandWritten(band)};
        }
        return known.written;
    };
    // Each row of the ring is another cache line of the plane, which a key
    // finds cold after a pause and the hardware does not foresee at the
    // plane's stride: the row a few rows on, the way the rows go (down, and
    // up for the mirrored ones), is fetched while this one is drawn, near
    // where its span starts.
    constexpr int kAhead = 6;
    const std::uint8_t* pixels = plane.pixels().data();
    const auto draw = [&](int row, int from, int to, int step) {
        const int ahead = row + step * kAhead;
        if (ahead >= 0 && ahead < plane.height()) {
            __builtin_prefetch(pixels + static_cast<std::size_t>(ahead) * plane.width() + from, 1);
        }
        if (!drawn || plane.writtenSince(*drawn, from >> Plane::kTileShift, to >> Plane::kTileShift,
                                         row >> Plane::kTileShift)) {
            setSpan(plane, row, from, to, colour);
        }
    };
    for (double row = firstRow; row <= lastRow; ++row) {
        const double mirror = twiceCentreY - 1 - row;
        const bool mirrorDrawn = mirrored && mirror >= firstRow && mirror <= lastRow;
        if (mirrorDrawn && mirror < row) {
            continue;
        }
        const bool rowWanted = wants(row, rowBand);
        const bool mirrorWanted = mirrorDrawn && mirror != row && wants(mirror, mirrorBand);
        if (!rowWanted && !mirrorWanted) {
            continue;
        }
        const double dy = row + 0.5 - centreY;
        const double outerSquare = outer * outer - dy * dy;
        if (outerSquare <= 0.0) {
            continue;
        }
        const double reachOut = std::sqrt(outerSquare);
        const double innerSquare = inner > 0.0 ? inner * inner - dy * dy : 0.0;
        const double reachIn = innerSquare > 0.0 ? std::sqrt(innerSquare) : 0.0;
        // Pixel i lies on the ring when reachIn <= |i + 0.5 - centreX| < reachOut.
        const long long spans[2][2] = {
            {floorOf(centreX - 0.5 - reachOut) + 1, floorOf(centreX - 0.5 - reachIn)},
            {ceilOf(centreX - 0.5 + reachIn), ceilOf(centreX - 0.5 + reachOut) - 1}};
        for (const auto& span : spans) {
            const long long from = std::max<long long>(span[0], 0);
            const long long to = std::min(span[1], lastColumn);
            if (from <= to) {
                if (rowWanted) {
                    draw(static_cast<int>(row), static_cast<int>(from), static_cast<int>(to), 1);
                }
                if (mirrorWanted) {
                    draw(static_cast<int>(mirror), static_cast<int>(from), static_cast<int>(to),
                         -1);
                }
            }
        }
    }
}

}  // namespace

void circle(Plane& plane, double cx, double cy, double radius, int thickness, std::uint8_t colour) {
    drawCircle(plane, cx, cy, radius, thickness, colour, nullptr);
}

void circleAgain(Plane& plane, double cx, double cy, double radius, int thickness,
                 std::uint8_t colour, const Plane::Stamp& drawn) {
    drawCircle(plane, cx, cy, radius, thickness, colour, &drawn);
}

void box(Plane& plane, double x0, double y0, double x1, double y1, std::uint8_t colour) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) {
        return;
    }
    const double left = std::max(std::floor(std::min(x0, x1)), 0.0);
    const double right = std::min(std::floor(std::max(x0, x1)), plane.width() - 1.0);
    const double top = std::max(std::floor(std::min(y0, y1)), 0.0);
    const double bottom = std::min(std::floor(std::max(y0, y1)), plane.height() - 1.0);
    if (left > right || top > bottom) {
        return;
    }
    for (int row = static_cast<int>(top); row <= static_cast<int>(bottom); ++row) {
        plane.fillSpan(row, static_cast<int>(left), static_cast<int>(right), colour);
    }
}

namespace {

void blit(Plane& plane, double x, double y, const GlyphMask& mask, std::uint8_t colour, bool opaque,
          std::uint8_t background) {
    if (!usable(x) || !usable(y)) {
        return;
    }
    const long long left = pixelOf(x);
    const long long top = pixelOf(y);
    // The rows and columns of the mask that land on the plane.
    const long long firstRow = std::max<long long>(0, -top);
    const long long endRow = std::min<long long>(mask.height, plane.height() - top);
    const long long firstColumn = std::max<long long>(0, -left);
    const long long endColumn = std::min<long long>(mask.width, plane.width() - left);
    if (firstRow >= endRow || firstColumn >= endColumn) {
        return;
    }
    for (long long row = firstRow; row < endRow; ++row) {
        std::uint8_t* pixels = plane.row(static_cast<int>(top + row)) + left;
        const std::uint8_t* ink = mask.ink.data() + row * mask.width;
        // A select instead of a branch per pixel: ink is too irregular for
        // the branch predictor, and the select vectorises. Only a row that
        // changes counts as written: a glyph drawn again over itself (a
        // label an arrow draws again where it was) leaves the host nothing
        // to compose.
        std::uint8_t differ = 0;
        for (long long column = firstColumn; column < endColumn; ++column) {
            const std::uint8_t kept = opaque ? background : pixels[column];
            const std::uint8_t value = ink[column] != 0 ? colour : kept;
            differ |= value ^ pixels[column];
            pixels[column] = value;
        }
        if (differ != 0) {
            plane.markChanged(static_cast<int>(left + firstColumn), static_cast<int>(top + row),
                              static_cast<int>(left + endColumn - 1), static_cast<int>(top + row));
        }
    }
}

}  // namespace

void glyph(Plane& plane, double x, double y, const GlyphMask& mask, std::uint8_t colour) {
    blit(plane, x, y, mask, colour, false, 0);
}

void glyphCell(Plane& plane, double x, double y, const GlyphMask& mask, std::uint8_t colour,
               std::uint8_t background) {
    blit(plane, x, y, mask, colour, true, background);
}

}  // namespace rasteriser
