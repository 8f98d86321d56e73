// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// A monochrome glyph in device pixels: one byte per pixel, non-zero where
// the glyph is inked. Its size is the cell it fills, one or two columns wide.
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
};

// Where glyphs come from: rendered from a font, or blank.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The glyph of a character in a cell `columns` half-width columns wide.
    virtual const GlyphMask& glyph(char32_t character, int columns) = 0;
    // Serves the glyphs of another device scale from now on.
    virtual void setScale(double scale) = 0;
};

// Cell sizes in device pixels at device scale s.
inline int glyphCellHeight(double scale) {
    return static_cast<int>(16.0 * scale + 0.5);
}
inline int glyphCellWidth(double scale, int columns) {
    return static_cast<int>(8.0 * columns * scale + 0.5);
}

// Glyphs without ink, for runs whose picture nobody looks at.
class BlankGlyphs : public GlyphSource {
public:
    explicit BlankGlyphs(double scale) : scale_(scale) {}
    const GlyphMask& glyph(char32_t, int columns) override {
        GlyphMask& mask = masks_[columns >= 2 ? 1 : 0];
        if (mask.ink.empty()) {
            mask.width = glyphCellWidth(scale_, columns >= 2 ? 2 : 1);
            mask.height = glyphCellHeight(scale_);
            mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
        }
        return mask;
    }
    void setScale(double scale) override {
        scale_ = scale;
        masks_[0] = {};
        masks_[1] = {};
    }

private:
    double scale_;
    GlyphMask masks_[2];
};
