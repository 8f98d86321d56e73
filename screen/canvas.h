// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "palette.h"
#include "plane.h"

// The picture of the screen at device scale s: a graphics plane, and a text
// plane shown over it, both round(640 s) x round(430 s) device pixels.
class Canvas {
public:
    static constexpr int kLogicalWidth = 640;
    static constexpr int kLogicalHeight = 430;
    // Text-plane pixels that show the graphics beneath. Text is only ever
    // ink of colour 15, so 0 can mean none: a fresh text plane is all zero,
    // which costs no memory until text is printed (ZeroedAllocator).
    static constexpr std::uint8_t kTransparent = 0;

    // Scale is clamped to at least 1 (usableScale).
    explicit Canvas(double scale);
    // The scale a canvas made for `scale` has.
    static double usableScale(double scale);

    double scale() const { return scale_; }
    // Width in device pixels of lines and circle outlines.
    int thickness() const { return thickness_; }
    int width() const { return graphics_.width(); }
    int height() const { return graphics_.height(); }

    Plane& graphics() { return graphics_; }
    const Plane& graphics() const { return graphics_; }
    Plane& text() { return text_; }
    const Plane& text() const { return text_; }

    void clear();
    // Starts both planes' record of the tiles written afresh.
    void forgetChanges() {
        graphics_.forgetChanges();
        text_.forgetChanges();
    }
    // The palette index shown at a pixel: text over graphics.
    std::uint8_t shownAt(int x, int y) const;
    // The shown picture as packed 0xRRGGBB words, row by row.
    void composeRgb(std::vector<std::uint32_t>& out) const;

    // A host's pixel word for every index a plane pixel may hold (indices
    // wrap around the palette, as composeRgb has them).
    using Words = std::array<std::uint32_t, 256>;
    // Composes the shown pixels [x0, x1) of row y as `words` into `row`
    // (row[x] for column x) over what it held; returns whether any word
    // changed. Most of a row is background with no text over it: eight
    // pixels at a time there.
    bool composeSpan(int y, int x0, int x1, const Words& words, std::uint32_t* row) const;
    // Puts the palette indices shown at pixels [x0, x1) of row y into `row`
    // (row[x] for column x) over what it held; returns whether any changed.
    // Eight pixels at a time.
    bool shownSpan(int y, int x0, int x1, std::uint8_t* row) const;

private:
    double scale_;
    int thickness_;
    Plane graphics_;
    Plane text_;
};
