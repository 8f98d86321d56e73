#include "plane.h"

#include <algorithm>
#include <cstring>

namespace {

// Whether every pixel of a row is `value`: eight at a time and with no early
// exit, so that the loop vectorises; reading is what keeps untouched pages
// free (ZeroedAllocator).
bool holdsOnly(const std::uint8_t* row, int width, std::uint8_t value) {
    const std::uint64_t pattern = 0x0101010101010101ull * value;
    std::uint64_t differ = 0;
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        differ |= word ^ pattern;
    }
    for (; x < width; ++x) {
        differ |= row[x] ^ value;
    }
    return differ == 0;
}

}  // namespace

void Plane::fillSpan(int y, int x0, int x1, std::uint8_t value) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
    std::fill(row + x0, row + x1 + 1, value);
    markChanged(x0, y, x1, y);
}

void Plane::fill(std::uint8_t value) {
    // Only the tiles that held something else are written and marked, so
    // that a clear of a screen that was mostly background already shows the
    // host only where the picture was. Most rows hold `value` throughout: one
    // test of the whole row passes them; the others go tile by tile.
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = pixels_.data() + index(0, y);
        if (holdsOnly(row, width_, value)) {
            continue;
        }
        std::uint64_t* tiles =
            writtenAt_.data() + static_cast<std::size_t>(y >> kTileShift) * tileColumns_;
        Columns& columns = changedColumns_[static_cast<std::size_t>(y)];
        for (int tx = 0; tx < tileColumns_; ++tx) {
            const int x0 = tx << kTileShift;
            const int count = std::min(kTile, width_ - x0);
            if (!holdsOnly(row + x0, count, value)) {
                std::fill(row + x0, row + x0 + count, value);
                tiles[tx] = clock_;
                columns.first = std::min(columns.first, x0);
                columns.last = std::max(columns.last, x0 + count - 1);
            }
        }
    }
}

void Plane::forgetChanges() {
    forgotten_ = clock_++;
    std::fill(changedColumns_.begin(), changedColumns_.end(), Columns{width_, -1});
}
