// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// The rectangles a present hands to the window system or the page, around
// the pixels it changed. Each one is a request of its own: for the X server
// about what copying kRequestPixels pixels out of the shared image costs it,
// for a browser's put about what composing as many in WebAssembly costs
// (both measured in docs/performance.md, "Sixth round"). So a box around the
// changed pixels of each tile joins a box beside it or above it where that
// adds fewer than kRequestPixels pixels; within a tile, splitting the box
// never saves as much.
class ChangedRects {
public:
    struct Rect {
        int x, y, w, h;
    };
    static constexpr long kRequestPixels = 1024;

    void clear();
    // Tiles come row by row of tiles, left to right: boxes of the tile row
    // before may grow down into this one.
    void beginTileRow();
    // Row y of the tile whose left edge is x = left changed the pixels of
    // the bits of `mask` (bit i at x = left + i); a tile's rows come
    // together.
    void addRow(int left, int y, std::uint32_t mask);
    // Ends the tile whose rows came last.
    void endTile();
    // A tile's box of changed pixels [x0, x1) x [y0, y1) as a whole, for a
    // host that finds it itself; instead of its rows.
    void addTile(int x0, int y0, int x1, int y1) { join({x0, y0, x1, y1}); }
    // The rectangles, once the last tile has ended.
    const std::vector<Rect>& rects();

private:
    struct Box {
        int x0, y0, x1, y1;  // [x0, x1) x [y0, y1); x0 == x1 once joined into another
    };
    void join(const Box& box);

    std::vector<Box> boxes_;
    std::vector<Rect> rects_;
    std::size_t rowBefore_ = 0;  // the first box of the tile row before
    std::size_t rowStart_ = 0;   // the first box of this tile row
    Box tile_{};
    bool inTile_ = false;
};
