// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

// Memory for pixels that starts as zero without being written: fresh pages
// from calloc are the kernel's zero page until something is stored in them,
// so a plane's background costs no memory until it is drawn on.
template <typename T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) {
            return static_cast<T*>(p);
        }
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    // Value-initialising is storing the zero that is there already.
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }
};

// A rectangle of palette indices in device pixels. It also keeps which
// tiles of kTile x kTile pixels, and which columns of each row in each tile,
// were written since forgetChanges(), so that a host can show again only
// what may have changed: the tiles say what to hand to the window system,
// the columns what to compose, far less than whole tiles when a thin line
// crosses them (a circle's ring crosses a tile in a few columns a row,
// where the row's columns over the whole plane span the circle). Beside
// them it keeps which rows of each tile were written since the last fill,
// all that a fill with the same value has to read again.
//
// Each tile keeps when it was last written, on a clock of the plane's that
// forgetChanges() and stamp() advance, so that a drawing can learn which
// tiles nothing has written since a moment (writtenSince): what it drew
// there is still there.
class Plane {
public:
    static constexpr int kTileShift = 5;
    static constexpr int kTile = 1 << kTileShift;

    // A moment of one plane's clock.
    struct Stamp {
        std::uint64_t plane = 0;  // no plane's
        std::uint64_t clock = 0;
    };

    Plane(int width, int height, std::uint8_t fill)
        : width_(width),
          height_(height),
          tileColumns_((width + kTile - 1) >> kTileShift),
          pixels_(static_cast<std::size_t>(width) * height),
          writtenAt_(static_cast<std::size_t>(tileColumns_) * ((height + kTile - 1) >> kTileShift),
                     kMade),
          columns_(writtenAt_.size()),
          rowsSinceFill_(writtenAt_.size()),
          filledWith_(fill) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            std::fill(std::begin(columns_[i].row), std::end(columns_[i].row),
                      wholeTile(static_cast<int>(i % tileColumns_)));
        }
        if (fill != 0) {
            std::fill(pixels_.begin(), pixels_.end(), fill);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t value) {
        pixels_[index(x, y)] = value;
        markChanged(x, y, x, y);
    }

    // The pixels of row y, for loops that write many of them: a pointer held
    // in a local is not reloaded after every byte stored. Whoever writes
    // through it marks what it wrote.
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    // Marks the pixels from (left, top) to (right, bottom), inclusive and on
    // the plane, as written.
    void markChanged(int left, int top, int right, int bottom) {
        const int tx0 = left >> kTileShift;
        const int tx1 = right >> kTileShift;
        const auto first = static_cast<std::uint8_t>(left & (kTile - 1));
        const auto last = static_cast<std::uint8_t>(right & (kTile - 1));
        for (int y = top; y <= bottom; ++y) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                columnsAt(tx, y).add({tx == tx0 ? first : std::uint8_t{0},
                                      tx == tx1 ? last : std::uint8_t{kTile - 1}});
            }
        }
        for (int ty = top >> kTileShift; ty <= bottom >> kTileShift; ++ty) {
            const std::size_t at = static_cast<std::size_t>(ty) * tileColumns_;
            const int from = std::max(top - (ty << kTileShift), 0);
            const int to = std::min(bottom - (ty << kTileShift), kTile - 1);
            const std::uint32_t rows = (~std::uint32_t{0} >> (kTile - 1 - (to - from))) << from;
            for (int tx = tx0; tx <= tx1; ++tx) {
                writtenAt_[at + tx] = clock_;
                rowsSinceFill_[at + tx] |= rows;
            }
        }
    }

    // Sets the pixels [x0, x1] of row y; the caller has clipped the span.
    void fillSpan(int y, int x0, int x1, std::uint8_t value);
    // Sets every pixel to `value`. Only the columns of each row of a tile
    // that held another value are written and count as written; of the
    // rows of a tile, those not written since the last fill with `value`
    // are not even read.
    void fill(std::uint8_t value);

    using Pixels = std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>>;
    const Pixels& pixels() const { return pixels_; }

    // Whether tile (tx, ty) was written since forgetChanges(); every tile
    // counts as written at first.
    bool tileChanged(int tx, int ty) const {
        return writtenAt_[static_cast<std::size_t>(ty) * tileColumns_ + tx] > forgotten_;
    }
    // The columns [first, last] of row y in tile column tx written since
    // forgetChanges(), first > last when none; every column counts as
    // written at first.
    struct Columns {
        int first;
        int last;
    };
    Columns changedColumns(int y, int tx) const {
        const TileColumns columns = columnsAt(tx, y);
        return {(tx << kTileShift) + columns.first, (tx << kTileShift) + columns.last};
    }
    void forgetChanges();

    // Whether the tiles tx0 to tx1 (inclusive, on the plane) of tile row ty
    // hold `value` throughout because nothing wrote them since the plane was
    // last filled with `value` (or made with it).
    bool holdsFill(int tx0, int tx1, int ty, std::uint8_t value) const {
        if (value != filledWith_) {
            return false;
        }
        const std::uint64_t* tiles =
            writtenAt_.data() + static_cast<std::size_t>(ty) * tileColumns_;
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (tiles[tx] > filledAt_) {
                return false;
            }
        }
        return true;
    }

    // Now on the plane's clock: what was written so far was written at or
    // before it, whatever is written later after it.
    Stamp stamp() { return {identity_.value, clock_++}; }
    // Whether any of the tiles tx0 to tx1 (inclusive, on the plane) of tile
    // row ty was written after `since`; always, for a stamp of another plane.
    bool writtenSince(const Stamp& since, int tx0, int tx1, int ty) const {
        if (since.plane != identity_.value) {
            return true;
        }
        const std::uint64_t* tiles =
            writtenAt_.data() + static_cast<std::size_t>(ty) * tileColumns_;
        for (int tx = tx0; tx <= tx1; ++tx) {
            if (tiles[tx] > since.clock) {
                return true;
            }
        }
        return false;
    }

    friend bool operator==(const Plane& a, const Plane& b) {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    // Columns of one row of one tile, from the tile's left edge.
    struct TileColumns {
        std::uint8_t first;
        std::uint8_t last;
        void add(TileColumns more) {
            first = std::min(first, more.first);
            last = std::max(last, more.last);
        }
    };
    static constexpr TileColumns kNoColumns{kTile, 0};
    // A tile's rows lie together in one cache line: a present that goes
    // through a tile's rows loads one line of each plane's, not one a row.
    struct alignas(64) TileRows {
        TileColumns row[kTile];
    };
    TileColumns& columnsAt(int tx, int y) {
        return columns_[static_cast<std::size_t>(y >> kTileShift) * tileColumns_ + tx]
            .row[y & (kTile - 1)];
    }
    const TileColumns& columnsAt(int tx, int y) const {
        return columns_[static_cast<std::size_t>(y >> kTileShift) * tileColumns_ + tx]
            .row[y & (kTile - 1)];
    }
    TileColumns wholeTile(int tx) const {
        return {0, static_cast<std::uint8_t>(std::min(kTile, width_ - (tx << kTileShift)) - 1)};
    }

    // Tells planes apart for their stamps: every plane made, or copied, is
    // another, as is one assigned to.
    struct Identity {
        std::uint64_t value = next();
        Identity() = default;
        Identity(const Identity&) {}
        Identity& operator=(const Identity&) {
            value = next();
            return *this;
        }
        static std::uint64_t next() {
            static std::atomic<std::uint64_t> counter{1};
            return counter.fetch_add(1, std::memory_order_relaxed);
        }
    };

    int width_;
    int height_;
    int tileColumns_;
    Pixels pixels_;
    Identity identity_;
    // The moment the plane was made (and filled): every tile was written
    // then, and counts as changed until the first forgetChanges().
    static constexpr std::uint64_t kMade = 1;
    // Writes are at clock_; those after forgotten_ count as changes.
    std::uint64_t clock_ = kMade + 1;
    std::uint64_t forgotten_ = kMade - 1;
    std::vector<std::uint64_t> writtenAt_;  // per tile
    std::vector<TileRows> columns_;         // per tile
    // Per tile, bit r: row r written since the last fill. A row is a cache
    // line of the pixels, so a fill gains nothing from knowing its columns.
    std::vector<std::uint32_t> rowsSinceFill_;
    // The tiles not written after filledAt_ hold filledWith_ throughout.
    std::uint8_t filledWith_;
    std::uint64_t filledAt_ = kMade;
};
