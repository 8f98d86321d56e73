// SPDX-License-Identifier: MIT
#include "changed_rects.h"

#include <algorithm>
#include <bit>

namespace {

// Gathers a tile's changed rows into one box and merges boxes as they arrive, to leave few
// rectangles. After clear, a caller begins each tile row with beginTileRow and closes each tile
// given by rows with endTile, which passes its box to join. Two indices into boxes_ limit the
// search for a partner to the previous tile row and the current one.
long areaOf(int x0, int y0, int x1, int y1) {
    return long{x1 - x0} * (y1 - y0);
}

}  // namespace

void ChangedRects::clear() {
    boxes_.clear();
    rowBefore_ = 0;
    rowStart_ = 0;
    inTile_ = false;
}

void ChangedRects::beginTileRow() {
    rowBefore_ = rowStart_;
    rowStart_ = boxes_.size();
}

void ChangedRects::addRow(int left, int y, std::uint32_t mask) {
    if (mask == 0) {
        return;
    }
    const int x0 = left + std::countr_zero(mask);
    // The end is exclusive: with left 32 and bits 2 and 4 set, x0 is 32 + 2 = 34 and x1 is 32 + 32
    // - 27 = 37.
    const int x1 = left + 32 - std::countl_zero(mask);
    if (!inTile_) {
        tile_ = {x0, y, x1, y + 1};
        inTile_ = true;
        return;
    }
    tile_ = {std::min(tile_.x0, x0), tile_.y0, std::max(tile_.x1, x1), y + 1};
}

void ChangedRects::endTile() {
    if (inTile_) {
        inTile_ = false;
        join(tile_);
    }
}

void ChangedRects::join(const Box& box) {
    const long area = areaOf(box.x0, box.y0, box.x1, box.y1);
    // Those of the tile row before and of this one so far: beside and above.
    for (std::size_t i = rowBefore_; i < boxes_.size(); ++i) {
        Box& other = boxes_[i];
        if (other.x0 == other.x1) {
            continue;
        }
        const Box joint{std::min(other.x0, box.x0), std::min(other.y0, box.y0),
                        std::max(other.x1, box.x1), std::max(other.y1, box.y1)};
        if (areaOf(joint.x0, joint.y0, joint.x1, joint.y1) - area -
                areaOf(other.x0, other.y0, other.x1, other.y1) >
            kRequestPixels) {
            continue;
        }
        if (i >= rowStart_) {
            other = joint;
            return;
        }
        // A box grown into this tile row moves among this row's, for the
        // row below to find.
        other.x1 = other.x0;
        // The emptied box stays in place so that rowBefore_ and rowStart_ remain valid. It must be
        // marked before this call, which may move the storage that `other` refers to.
        boxes_.push_back(joint);
        return;
    }
    boxes_.push_back(box);
}

const std::vector<ChangedRects::Rect>& ChangedRects::rects() {
    rects_.clear();
    for (const Box& b : boxes_) {
        if (b.x0 != b.x1) {
            rects_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        }
    }
    return rects_;
}
