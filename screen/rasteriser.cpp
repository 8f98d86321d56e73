#include "rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

void pen(Plane& plane, long long x, long long y, int thickness, std::uint8_t colour) {
    const long long x0 = std::max<long long>(x, 0);
    const long long x1 = std::min<long long>(x + thickness - 1, plane.width() - 1);
    if (x0 > x1) {
        return;
    }
    const long long yEnd = std::min<long long>(y + thickness - 1, plane.height() - 1);
    for (long long row = std::max<long long>(y, 0); row <= yEnd; ++row) {
        plane.fillSpan(static_cast<int>(row), static_cast<int>(x0), static_cast<int>(x1), colour);
    }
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
    for (;;) {
        pen(plane, x, y, thickness, colour);
        if (x == xEnd && y == yEnd) {
            return;
        }
        const long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void circle(Plane& plane, double cx, double cy, double radius, int thickness, std::uint8_t colour) {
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
    for (double row = firstRow; row <= lastRow; ++row) {
        const double dy = row + 0.5 - centreY;
        const double outerSquare = outer * outer - dy * dy;
        if (outerSquare <= 0.0) {
            continue;
        }
        const double reachOut = std::sqrt(outerSquare);
        const double innerSquare = inner > 0.0 ? inner * inner - dy * dy : 0.0;
        const double reachIn = innerSquare > 0.0 ? std::sqrt(innerSquare) : 0.0;
        // Pixel i lies on the ring when reachIn <= |i + 0.5 - centreX| < reachOut.
        const double spans[2][2] = {
            {std::floor(centreX - 0.5 - reachOut) + 1.0, std::floor(centreX - 0.5 - reachIn)},
            {std::ceil(centreX - 0.5 + reachIn), std::ceil(centreX - 0.5 + reachOut) - 1.0}};
        for (const auto& span : spans) {
            const double from = std::max(span[0], 0.0);
            const double to = std::min(span[1], plane.width() - 1.0);
            if (from <= to) {
                plane.fillSpan(static_cast<int>(row), static_cast<int>(from), static_cast<int>(to),
                               colour);
            }
        }
    }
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
    for (int row = 0; row < mask.height; ++row) {
        const long long py = top + row;
        if (py < 0 || py >= plane.height()) {
            continue;
        }
        for (int column = 0; column < mask.width; ++column) {
            const long long px = left + column;
            if (px < 0 || px >= plane.width()) {
                continue;
            }
            const bool inked = mask.ink[static_cast<std::size_t>(row) * mask.width + column] != 0;
            if (inked || opaque) {
                plane.set(static_cast<int>(px), static_cast<int>(py), inked ? colour : background);
            }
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
