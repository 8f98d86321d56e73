#include "plane.h"

#include <algorithm>

void Plane::fillSpan(int y, int x0, int x1, std::uint8_t value) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
    std::fill(row + x0, row + x1 + 1, value);
}

void Plane::fill(std::uint8_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
}
