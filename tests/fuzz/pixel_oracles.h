// SPDX-License-Identifier: MIT
#pragma once

// What one drawing operation alone may do to a clear graphics plane, worked
// out from the operation's device coordinates without the rasteriser: each
// check returns what is wrong, or nullptr, and leaves the plane clear again
// when nothing is.
//
// A point (x, y) stands for the pen square of `thickness` pixels whose
// top-left pixel is (floor x, floor y) (rasteriser.h). From that:
// - a box covers exactly the pixels from its top-left corner's square to
//   its bottom-right corner's square;
// - a line lies inside the rectangle from the square of its top-left
//   extreme to that of its bottom-right extreme, covers the squares of both
//   ends, and no pixel is farther from the true segment than the pen
//   reaches plus what rounding its ends to pixels and Bresenham's steps can
//   add;
// - a circle outline sets the pixels whose centres lie in the ring between
//   radius - thickness / 2 and radius + thickness / 2 around the centre of
//   the centre's pen square, and no others.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "plane.h"

namespace oracle {

// The harness walks whole planes per operation; without coverage and
// sanitizer checks on these loops the fuzzer stays fast.
#if defined(__clang__)
#define TWOCIRCLES_UNTRACED __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define TWOCIRCLES_UNTRACED
#endif

// A rectangle of pixels, both ends inclusive; empty when lo > hi.
struct Area {
    long long x0, y0, x1, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// Device coordinates beyond this are not judged pixel by pixel: a double no
// longer places them to a fraction of a pixel after clipping.
inline constexpr double kJudged = 1e7;

inline bool judged(double v) {
    return std::isfinite(v) && std::abs(v) <= kJudged;
}

inline long long floorClamped(double v) {
    return static_cast<long long>(std::floor(std::clamp(v, -4e9, 4e9)));
}

inline Area clipped(const Plane& plane, Area a) {
    return {std::max(a.x0, 0LL), std::max(a.y0, 0LL), std::min<long long>(a.x1, plane.width() - 1),
            std::min<long long>(a.y1, plane.height() - 1)};
}

TWOCIRCLES_UNTRACED inline std::size_t inkedPixels(const Plane& plane) {
    const std::uint8_t* p = plane.pixels().data();
    const std::size_t size = plane.pixels().size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i) {
        count += p[i] != 0;
    }
    return count;
}

TWOCIRCLES_UNTRACED inline std::size_t inkedIn(const Plane& plane, const Area& a) {
    std::size_t count = 0;
    for (long long y = a.y0; y <= a.y1; ++y) {
        const std::uint8_t* row = plane.pixels().data() + y * plane.width();
        for (long long x = a.x0; x <= a.x1; ++x) {
            count += row[x] != 0;
        }
    }
    return count;
}

// Clears the rows of `a`; with the check passed, nothing is inked elsewhere.
inline void clearRows(Plane& plane, const Area& a) {
    for (long long y = std::max(a.y0, 0LL); y <= std::min<long long>(a.y1, plane.height() - 1);
         ++y) {
        plane.fillSpan(static_cast<int>(y), 0, plane.width() - 1, 0);
    }
}

// Everything inked lies in `bound`.
inline const char* nothingOutside(const Plane& plane, const Area& bound, const char* fault) {
    const std::size_t all = inkedPixels(plane);
    const Area inside = clipped(plane, bound);
    return all == (inside.empty() ? 0 : inkedIn(plane, inside)) ? nullptr : fault;
}

TWOCIRCLES_UNTRACED inline bool allInked(const Plane& plane, const Area& a) {
    bool all = true;
    for (long long y = a.y0; y <= a.y1; ++y) {
        const std::uint8_t* row = plane.pixels().data() + y * plane.width();
        for (long long x = a.x0; x <= a.x1; ++x) {
            all &= row[x] != 0;
        }
    }
    return all;
}

inline const char* checkBox(Plane& plane, double x0, double y0, double x1, double y1,
                            int thickness) {
    Area box{1, 1, 0, 0};
    if (!std::isnan(x0) && !std::isnan(y0) && !std::isnan(x1) && !std::isnan(y1)) {
        const long long reach = thickness - 1;
        box = {std::min(floorClamped(x0), floorClamped(x1)),
               std::min(floorClamped(y0), floorClamped(y1)),
               std::max(floorClamped(x0), floorClamped(x1)) + reach,
               std::max(floorClamped(y0), floorClamped(y1)) + reach};
    }
    const Area shown = clipped(plane, box);
    const char* fault = nothingOutside(plane, box, "a box inked a pixel outside its corners");
    if (!fault && !shown.empty() && !allInked(plane, shown)) {
        fault = "a box left a pixel between its corners uninked";
    }
    if (!fault) {
        clearRows(plane, shown);
    }
    return fault;
}

// Whether the segment meets the rectangle [x0, x1] x [y0, y1] (Liang-Barsky).
inline bool segmentMeets(double ax, double ay, double bx, double by, double x0, double y0,
                         double x1, double y1) {
    double enter = 0.0;
    double leave = 1.0;
    const double start[2] = {ax, ay};
    const double delta[2] = {bx - ax, by - ay};
    const double lo[2] = {x0, y0};
    const double hi[2] = {x1, y1};
    for (int axis = 0; axis < 2; ++axis) {
        if (delta[axis] == 0.0) {
            if (start[axis] < lo[axis] || start[axis] > hi[axis]) {
                return false;
            }
            continue;
        }
        double t0 = (lo[axis] - start[axis]) / delta[axis];
        double t1 = (hi[axis] - start[axis]) / delta[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}

TWOCIRCLES_UNTRACED inline bool nearSegment(const Plane& plane, const Area& a, double ax, double ay,
                                            double bx, double by, int thickness) {
    // The pen square of a step covers (x, y) when its top-left corner lies in
    // [x - reach, x] x [y - reach, y]; a step lies within half a pixel of the
    // line through the rounded ends, and those within one pixel of the true
    // ones.
    const double slack = 1.5;
    const double reach = thickness - 1;
    for (long long y = a.y0; y <= a.y1; ++y) {
        const std::uint8_t* row = plane.pixels().data() + y * plane.width();
        for (long long x = a.x0; x <= a.x1; ++x) {
            if (row[x] != 0 && !segmentMeets(ax, ay, bx, by, x - reach - slack, y - reach - slack,
                                             x + 1 + slack, y + 1 + slack)) {
                return false;
            }
        }
    }
    return true;
}

inline const char* checkLine(Plane& plane, double ax, double ay, double bx, double by,
                             int thickness) {
    if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) {
        return inkedPixels(plane) == 0 ? nullptr : "a line with a NaN end inked a pixel";
    }
    const long long reach = thickness - 1;
    const Area bound{std::min(floorClamped(ax), floorClamped(bx)),
                     std::min(floorClamped(ay), floorClamped(by)),
                     std::max(floorClamped(ax), floorClamped(bx)) + reach,
                     std::max(floorClamped(ay), floorClamped(by)) + reach};
    const char* fault =
        nothingOutside(plane, bound, "a line inked a pixel beyond its ends' pen squares");
    const Area shown = clipped(plane, bound);
    if (!fault && judged(ax) && judged(ay) && judged(bx) && judged(by)) {
        for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const Area square = clipped(plane, {floorClamped(x), floorClamped(y),
                                                floorClamped(x) + reach, floorClamped(y) + reach});
            if (!square.empty() && !allInked(plane, square)) {
                fault = "a line left the pen square of an end uninked";
            }
        }
        if (!fault && !shown.empty() && !nearSegment(plane, shown, ax, ay, bx, by, thickness)) {
            fault = "a line inked a pixel farther from its segment than the pen reaches";
        }
    }
    if (!fault) {
        clearRows(plane, shown);
    }
    return fault;
}

TWOCIRCLES_UNTRACED inline bool ringMatches(const Plane& plane, const Area& a, double centreX,
                                            double centreY, double inner, double outer,
                                            double tolerance) {
    const double outerSquare = outer * outer;
    const double innerSquare = inner > 0.0 ? inner * inner : -1.0;
    bool matches = true;
    for (long long y = a.y0; y <= a.y1; ++y) {
        const std::uint8_t* row = plane.pixels().data() + y * plane.width();
        const double dy = y + 0.5 - centreY;
        for (long long x = a.x0; x <= a.x1; ++x) {
            const double dx = x + 0.5 - centreX;
            const double d = dx * dx + dy * dy;
            const bool mustInk = d < outerSquare - tolerance && d >= innerSquare + tolerance;
            const bool mayInk = d < outerSquare + tolerance && d >= innerSquare - tolerance;
            const bool inked = row[x] != 0;
            matches &= (inked || !mustInk) && (!inked || mayInk);
        }
    }
    return matches;
}

inline const char* checkCircle(Plane& plane, double cx, double cy, double radius, int thickness) {
    const auto usable = [](double v) { return std::isfinite(v) && std::abs(v) <= 1e15; };
    if (!usable(cx) || !usable(cy) || !usable(radius) || radius < 0.0) {
        return inkedPixels(plane) == 0 ? nullptr : "a circle that cannot be drawn inked a pixel";
    }
    const double half = thickness / 2.0;
    const double centreX = cx + half;
    const double centreY = cy + half;
    const double outer = radius + half;
    const Area bound{floorClamped(centreX - outer) - 1, floorClamped(centreY - outer) - 1,
                     floorClamped(centreX + outer) + 1, floorClamped(centreY + outer) + 1};
    const char* fault = nothingOutside(plane, bound, "a circle inked a pixel outside its ring");
    const Area shown = clipped(plane, bound);
    // Where a pixel centre lies this close to the ring's edge, rounding in
    // the rasteriser's square roots may decide either way.
    const double far = std::max({std::abs(centreX), std::abs(centreY), outer, 1.0});
    const double tolerance = 1e-9 * far * far;
    if (!fault && !shown.empty() &&
        !ringMatches(plane, shown, centreX, centreY, radius - half, outer, tolerance)) {
        fault = "a circle's pixels are not those of its ring";
    }
    if (!fault) {
        clearRows(plane, shown);
    }
    return fault;
}

}  // namespace oracle
