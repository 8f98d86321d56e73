// SPDX-License-Identifier: MIT
#include "screen_reading.h"

#include <algorithm>

namespace {

// How many characters, and how many units wide a symbol() draws them:
// an ASCII character 8, any other 16.
struct Extent {
    int characters = 0;
    double width = 0;
};

Extent extentOf(std::string_view text) {
    Extent extent;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // Continuation bytes are skipped, so a character counts once, at its lead byte. "Aあ" gives
        // 2 characters and a width of 24.
        if ((b & 0xC0) == 0x80) {
            continue;
        }
        ++extent.characters;
        extent.width += b < 0x80 ? 8 : 16;
    }
    return extent;
}

// Leading and trailing spaces, ASCII and full-width (U+3000, E3 80 80).
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view wide = "\xE3\x80\x80";
    // Takes one space per turn from either end, as the two kinds may be mixed in any order.
    for (;;) {
        if (text.starts_with(' ')) {
            text.remove_prefix(1);
        } else if (text.starts_with(wide)) {
            text.remove_prefix(wide.size());
        } else if (text.ends_with(' ')) {
            text.remove_suffix(1);
        } else if (text.ends_with(wide)) {
            text.remove_suffix(wide.size());
        } else {
            return text;
        }
    }
}

}  // namespace

void ScreenReading::cleared() {
    shown_.clear();
}

void ScreenReading::printed(std::string_view text) {
    // A print of nothing but spaces adds no line. Printed texts keep `drawn` false, which is what
    // exempts them from drew() and filled().
    if (!trimmed(text).empty()) {
        shown_.push_back({std::string(trimmed(text))});
    }
}

void ScreenReading::drew(double x, double y, std::string_view text, int colour) {
    const Extent extent = extentOf(text);
    // Holds for colour 0 too: a text this short was never kept, so there is nothing to erase.
    if (extent.characters < 3) {
        return;
    }
    const Shown drawn{std::string(text), true, x, y, x + extent.width, y + 16};
    const auto same = [&](const Shown& s) {
        // Drawing the same text again in the same place replaces the old entry and moves it to the
        // end, instead of listing it twice.
        return s.drawn && s.text == drawn.text && s.left == x && s.top == y;
    };
    std::erase_if(shown_, same);
    if (colour != 0) {
        shown_.push_back(drawn);
    }
}

void ScreenReading::filled(double x1, double y1, double x2, double y2) {
    // fillBox() includes both corners, while a text's right and bottom lie just past it, hence the
    // 1. Three full-width characters at (10, 20) reach to 58 and 36, so a fill from (10, 20) to
    // (57, 35) covers them.
    const double left = std::min(x1, x2), right = std::max(x1, x2) + 1;
    const double top = std::min(y1, y2), bottom = std::max(y1, y2) + 1;
    std::erase_if(shown_, [&](const Shown& s) {
        // A text the fill covers in part stays in the reading.
        return s.drawn && s.left >= left && s.right <= right && s.top >= top && s.bottom <= bottom;
    });
}

std::string ScreenReading::text() const {
    std::string text;
    for (const Shown& s : shown_) {
        if (!text.empty()) {
            text += '\n';
        }
        // Trimmed here and not when stored, because drew() compares drawn texts with their spaces.
        text += trimmed(s.text);
    }
    return text;
}
