#include "plane.h"

#include <algorithm>

void Plane::fillSpan(int y, int x0, int x1, std::uint8_t value) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
    // Painting what is there already changes nothing to show.
    if (std::all_of(row + x0, row + x1 + 1, [value](std::uint8_t p) { return p == value; })) {
        return;
    }
    std::fill(row + x0, row + x1 + 1, value);
    markChanged(y, x0, x1);
}

void Plane::fill(std::uint8_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
    std::fill(changes_.begin(), changes_.end(), Span{0, width_ - 1});
}
