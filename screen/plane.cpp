// SPDX-License-Identifier: MIT
#include "plane.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The first and last of the `count` pixels of a row (at most a tile's) that
// are not `value`, first > last when none: eight at a time, from either end,
// most rows of a tile holding nothing else and the rest ink to their ends;
// reading is what keeps untouched pages free (ZeroedAllocator).
struct Differing {
    int first;
    int last;
};
Differing differing(const std::uint8_t* row, int count, std::uint8_t value) {
    const std::uint64_t pattern = 0x0101010101010101ull * value;
    const auto differ = [&](int x) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        return word ^ pattern;
    };
    const int words = count & ~7;
    int first = 0;
    while (first < words && differ(first) == 0) {
        first += 8;
    }
    if (first < words) {
        first += std::countr_zero(differ(first)) / 8;
    } else {
        while (first < count && row[first] == value) {
            ++first;
        }
        if (first == count) {
            return {count, -1};
        }
    }
    int last = count - 1;
    while (last >= words && row[last] == value) {
        --last;
    }
    if (last < words) {
        int x = words - 8;
        while (differ(x) == 0) {
            x -= 8;  // stops at the word of `first` at the latest
        }
        last = x + 7 - std::countl_zero(differ(x)) / 8;
    }
    return {first, last};
}

}  // namespace

void Plane::fillSpan(int y, int x0, int x1, std::uint8_t value) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
    std::fill(row + x0, row + x1 + 1, value);
    markChanged(x0, y, x1, y);
}

void Plane::fill(std::uint8_t value) {
    // Only the pixels that held something else are written and marked, so
    // that a clear of a screen that was mostly background shows the host
    // only where the picture was; and, after a fill with the same value,
    // only the rows written since can hold something else: the rows of a
    // tile that nothing wrote are not read (each a cache line of its own,
    // cold after a pause).
    const bool sameFill = value == filledWith_;
    const int tileRowCount = (height_ + kTile - 1) >> kTileShift;
    for (int ty = 0; ty < tileRowCount; ++ty) {
        const std::size_t at = static_cast<std::size_t>(ty) * tileColumns_;
        const int y0 = ty << kTileShift;
        const int y1 = std::min(y0 + kTile, height_);
        const std::uint32_t allRows = ~std::uint32_t{0} >> (kTile - (y1 - y0));
        const auto rowsToRead = [&](int tx) {
            return sameFill ? (writtenAt_[at + tx] > filledAt_ ? rowsSinceFill_[at + tx] : 0)
                            : allRows;
        };
        for (int tx = 0; tx < tileColumns_; ++tx) {
            std::uint32_t rows = rowsToRead(tx);
            rowsSinceFill_[at + tx] = 0;
            if (rows == 0) {
                continue;
            }
            const int x0 = tx << kTileShift;
            const int count = std::min(kTile, width_ - x0);
            // Each row is a cache line of its own, cold after a pause, that
            // the hardware does not foresee at the plane's stride: those of
            // the next tile to be read are asked for while this one is.
            for (int next = tx + 1; next < tileColumns_; ++next) {
                if (std::uint32_t ahead = rowsToRead(next); ahead != 0) {
                    for (; ahead != 0; ahead &= ahead - 1) {
                        const int y = y0 + std::countr_zero(ahead);
                        __builtin_prefetch(pixels_.data() + index(next << kTileShift, y), 1);
                    }
                    break;
                }
            }
            for (; rows != 0; rows &= rows - 1) {
                const int y = y0 + std::countr_zero(rows);
                std::uint8_t* row = pixels_.data() + index(x0, y);
                // Only the columns that held another value are written, and
                // count as written: a host then composes a thin line's
                // columns, not the tile's.
                const Differing d = differing(row, count, value);
                if (d.first <= d.last) {
                    std::fill(row + d.first, row + d.last + 1, value);
                    writtenAt_[at + tx] = clock_;
                    columnsAt(tx, y).add(
                        {static_cast<std::uint8_t>(d.first), static_cast<std::uint8_t>(d.last)});
                }
            }
        }
    }
    filledWith_ = value;
    filledAt_ = clock_++;
}

void Plane::forgetChanges() {
    // Only the rows of the tiles written since hold columns to forget.
    const int tileRowCount = (height_ + kTile - 1) >> kTileShift;
    for (int ty = 0; ty < tileRowCount; ++ty) {
        const std::uint64_t* tiles =
            writtenAt_.data() + static_cast<std::size_t>(ty) * tileColumns_;
        const int y1 = std::min((ty + 1) << kTileShift, height_);
        for (int tx = 0; tx < tileColumns_; ++tx) {
            if (tiles[tx] <= forgotten_) {
                continue;
            }
            TileColumns* rows = &columnsAt(tx, ty << kTileShift);
            std::fill(rows, rows + (y1 - (ty << kTileShift)), kNoColumns);
        }
    }
    forgotten_ = clock_++;
}
