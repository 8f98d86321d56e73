#include "plane.h"

#include <algorithm>

void Plane::fillSpan(int y, int x0, int x1, std::uint8_t value) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
    std::fill(row + x0, row + x1 + 1, value);
    markChanged(x0, y, x1, y);
}

void Plane::fill(std::uint8_t value) {
    for (int y = 0; y < height_; ++y) {
        const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
        if (std::any_of(row, row + width_, [value](std::uint8_t p) { return p != value; })) {
            std::fill(row, row + width_, value);
        }
    }
    std::fill(changed_.begin(), changed_.end(), 1);
}

void Plane::forgetChanges() {
    std::fill(changed_.begin(), changed_.end(), 0);
}
