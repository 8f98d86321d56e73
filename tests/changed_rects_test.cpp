// SPDX-License-Identifier: MIT
// The rectangles the window hands to X around the pixels a present changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "changed_rects.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Feeds the changed pixels tile by tile, as the present does, for tiles of
// 32 x 32 pixels over `columns` x `rows` tiles.
std::vector<ChangedRects::Rect> rectsOf(const Pixels& changed, int columns, int rows) {
    ChangedRects rects;
    rects.clear();
    for (int ty = 0; ty < rows; ++ty) {
        rects.beginTileRow();
        for (int tx = 0; tx < columns; ++tx) {
            for (int y = ty * 32; y < ty * 32 + 32; ++y) {
                std::uint32_t mask = 0;
                for (int i = 0; i < 32; ++i) {
                    mask |= changed.count({tx * 32 + i, y}) ? std::uint32_t{1} << i : 0;
                }
                rects.addRow(tx * 32, y, mask);
            }
            rects.endTile();
        }
    }
    return rects.rects();
}

long areaOf(const std::vector<ChangedRects::Rect>& rects) {
    long area = 0;
    for (const auto& r : rects) {
        area += long{r.w} * r.h;
    }
    return area;
}

bool covered(const std::vector<ChangedRects::Rect>& rects, int x, int y) {
    for (const auto& r : rects) {
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            return true;
        }
    }
    return false;
}

Pixels ring(int cx, int cy, int radius, int width) {
    Pixels pixels;
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d <= radius * radius && d > (radius - width) * (radius - width)) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

TEST(ChangedRects, EveryChangedPixelGoesOverInFewRectangles) {
    struct Case {
        const char* what;
        Pixels changed;
        std::size_t most;  // rectangles at most
    };
    Pixels column, diagonal, dot;
    for (int y = 10; y < 300; ++y) {
        column.insert({100, y});
        column.insert({101, y});
    }
    for (int i = 0; i < 64; ++i) {
        diagonal.insert({i, i});
    }
    dot.insert({33, 70});
    for (const Case& c : {
             Case{"a column down ten tile rows", column, 1},
             Case{"a diagonal over two tiles", diagonal, 2},
             Case{"one pixel", dot, 1},
             Case{"a ring five pixels wide", ring(160, 160, 150, 5), 60},
         }) {
        const auto rects = rectsOf(c.changed, 11, 11);
        for (const auto& [x, y] : c.changed) {
            ASSERT_TRUE(covered(rects, x, y)) << c.what << ": " << x << ", " << y;
        }
        EXPECT_LE(rects.size(), c.most) << c.what;
        EXPECT_GE(rects.size(), 1u) << c.what;
    }
    EXPECT_TRUE(rectsOf({}, 4, 4).empty());
}

TEST(ChangedRects, BoxesJoinOnlyWhereThatAddsFewPixels) {
    // Two tiles' boxes far apart in a row stay two; a whole ring's box would
    // be 300 x 300 pixels.
    Pixels apart{{0, 0}, {31, 31}, {320, 0}, {351, 31}};
    EXPECT_EQ(rectsOf(apart, 11, 1).size(), 2u);
    const Pixels wide = ring(160, 160, 150, 5);
    const auto rects = rectsOf(wide, 11, 11);
    EXPECT_LT(areaOf(rects), 5 * static_cast<long>(wide.size()));
    EXPECT_LT(areaOf(rects), 301 * 301 / 4);
    EXPECT_GT(rects.size(), 4u);
}

}  // namespace
