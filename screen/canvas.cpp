// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int deviceSize(int logical, double scale) {
    return static_cast<int>(std::lround(logical * scale));
}

}  // namespace

double Canvas::usableScale(double scale) {
    // The finite test comes first because std::max would hand a NaN straight through.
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
        // The mask wraps an index around the 16 colours: 17 shows as colour 1.
        const Rgb c = kPalette[(front[i] == kTransparent ? back[i] : front[i]) & 0x0F];
        out[i] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
}

namespace {

// Canvas::composeSpan, with the text plane read or, without `text`, known to
// hold no text there.
template <bool text>
bool composeSpanOf(const std::uint8_t* back, const std::uint8_t* front, int x0, int x1,
                   const Canvas::Words& words, std::uint32_t* row) {
    // The multiplication repeats the byte kTransparent eight times, so one comparison tests eight
    // text pixels.
    const std::uint64_t noText = 0x0101010101010101ull * Canvas::kTransparent;
    const std::uint32_t background = words[0];
    // Gathers every bit in which an old and a new word differ; it stays 0 only if the whole span
    // was already right.
    std::uint32_t differ = 0;
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        std::uint64_t f = noText, b;
        if constexpr (text) {
            std::memcpy(&f, front + x, 8);
        }
        std::memcpy(&b, back + x, 8);
        // Eight graphics pixels of index 0 with no text over them all become words[0]. Without
        // `text`, f keeps its first value and only the graphics decide.
        if (f == noText && b == 0) {
            for (int k = x; k < x + 8; ++k) {
                differ |= row[k] ^ background;
                row[k] = background;
            }
        } else {
            for (int k = x; k < x + 8; ++k) {
                const std::uint32_t word =
                    words[!text || front[k] == Canvas::kTransparent ? back[k] : front[k]];
                differ |= row[k] ^ word;
                row[k] = word;
            }
        }
    }
    // The rest, fewer than eight pixels: a span of 13 is one block and five single pixels.
    for (; x < x1; ++x) {
        const std::uint32_t word =
            words[!text || front[x] == Canvas::kTransparent ? back[x] : front[x]];
        differ |= row[x] ^ word;
        row[x] = word;
    }
    return differ != 0;
}

}  // namespace

bool Canvas::composeSpan(int y, int x0, int x1, const Words& words, std::uint32_t* row) const {
    const std::size_t at = static_cast<std::size_t>(y) * width();
    const std::uint8_t* back = graphics_.pixels().data() + at;
    const std::uint8_t* front = text_.pixels().data() + at;
    // Text covers a few rows at the top: elsewhere its plane is not read at
    // all, one stream of memory fewer (a key's pixels are out of the caches
    // after a pause).
    if (x0 < x1 && text_.holdsFill(x0 >> Plane::kTileShift, (x1 - 1) >> Plane::kTileShift,
                                   y >> Plane::kTileShift, kTransparent)) {
        // An empty span does not come here but goes to the call below, where no loop runs and the
        // answer is false.
        return composeSpanOf<false>(back, front, x0, x1, words, row);
    }
    return composeSpanOf<true>(back, front, x0, x1, words, row);
}

namespace {

// Canvas::shownSpan, with the text plane read or, without `text`, known to
// hold no text there.
template <bool text>
bool shownSpanOf(const std::uint8_t* back, const std::uint8_t* front, int x0, int x1,
                 std::uint8_t* row) {
    static_assert(Canvas::kTransparent == 0);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t differ = 0;
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        std::uint64_t b, f = 0, was;
        std::memcpy(&b, back + x, 8);
        if constexpr (text) {
            std::memcpy(&f, front + x, 8);
        }
        // 0xFF in each byte that holds text, which then shows instead.
        const std::uint64_t inked = ((((f & kLow7) + kLow7) | f) & kHigh) >> 7;
        const std::uint64_t shown = f | (b & ~(inked * 0xFF));
        std::memcpy(&was, row + x, 8);
        // Stored only where it differs: a row of background never written
        // keeps its page the kernel's zero page.
        if (shown != was) {
            differ = 1;
            std::memcpy(row + x, &shown, 8);
        }
    }
    for (; x < x1; ++x) {
        const std::uint8_t index = text && front[x] != Canvas::kTransparent ? front[x] : back[x];
        if (row[x] != index) {
            differ = 1;
            row[x] = index;
        }
    }
    return differ != 0;
}

}  // namespace

bool Canvas::shownSpan(int y, int x0, int x1, std::uint8_t* row) const {
    const std::size_t at = static_cast<std::size_t>(y) * width();
    const std::uint8_t* back = graphics_.pixels().data() + at;
    const std::uint8_t* front = text_.pixels().data() + at;
    // As in composeSpan: the text plane is read only where it may hold text.
    if (x0 < x1 && text_.holdsFill(x0 >> Plane::kTileShift, (x1 - 1) >> Plane::kTileShift,
                                   y >> Plane::kTileShift, kTransparent)) {
        return shownSpanOf<false>(back, front, x0, x1, row);
    }
    return shownSpanOf<true>(back, front, x0, x1, row);
}
