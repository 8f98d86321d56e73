// SPDX-License-Identifier: MIT
#pragma once

#include <map>

#include "glyph_source.h"

// Glyphs with a single inked pixel at their top-left corner, so that a test
// can see exactly where each character cell went; a space has no ink.
class MarkerGlyphs : public GlyphSource {
public:
    explicit MarkerGlyphs(double scale) : scale_(scale) {}
    const GlyphMask& glyph(char32_t c, int columns) override {
        auto [it, added] = masks_.try_emplace({c, columns});
        if (added) {
            GlyphMask& mask = it->second;
            mask.width = glyphCellWidth(scale_, columns);
            mask.height = glyphCellHeight(scale_);
            mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
            mask.ink[0] = c != U' ';
        }
        return it->second;
    }
    void setScale(double scale) override {
        scale_ = scale;
        masks_.clear();
    }

private:
    double scale_;
    std::map<std::pair<char32_t, int>, GlyphMask> masks_;
};
