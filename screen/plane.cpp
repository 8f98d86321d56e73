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
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = pixels_.data() + index(0, y);
        if (!holdsOnly(row, width_, value)) {
            std::fill(row, row + width_, value);
        }
    }
    markChanged(0, 0, width_ - 1, height_ - 1);
}

void Plane::forgetChanges() {
    std::fill(changed_.begin(), changed_.end(), 0);
    std::fill(changedColumns_.begin(), changedColumns_.end(), Columns{width_, -1});
}
