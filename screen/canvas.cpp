#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace {

int deviceSize(int logical, double scale) {
    return static_cast<int>(std::lround(logical * scale));
}

}  // namespace

double Canvas::usableScale(double scale) {
    return std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
}

Canvas::Canvas(double scale)
    : scale_(usableScale(scale)),
      thickness_(std::max(1, static_cast<int>(std::lround(scale_)))),
      graphics_(deviceSize(kLogicalWidth, scale_), deviceSize(kLogicalHeight, scale_), 0),
      text_(graphics_.width(), graphics_.height(), kTransparent) {}

void Canvas::clear() {
    graphics_.fill(0);
    text_.fill(kTransparent);
}

std::uint8_t Canvas::shownAt(int x, int y) const {
    const std::uint8_t overlay = text_.at(x, y);
    return overlay == kTransparent ? graphics_.at(x, y) : overlay;
}

void Canvas::composeRgb(std::vector<std::uint32_t>& out) const {
    out.resize(graphics_.pixels().size());
    const auto& back = graphics_.pixels();
    const auto& front = text_.pixels();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Rgb c = kPalette[(front[i] == kTransparent ? back[i] : front[i]) & 0x0F];
        out[i] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
}
