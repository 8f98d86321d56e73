#pragma once

#include <vector>

#include "glyph_source.h"

// Glyphs baked into the program at build time by twocircles-bake-glyphs:
// the desktop's FreeType glyphs of the same font, pixel for pixel, for the
// program's own characters and printable ASCII at a few integer scales. For
// the web page, which carries neither FreeType nor the font.
//
// Characters that were not baked, and every character at a scale that was
// not, come as cells without ink.
class BakedGlyphs : public GlyphSource {
public:
    explicit BakedGlyphs(double scale);

    const GlyphMask& glyph(char32_t character, int columns) override;

    // Serves the glyphs of another scale from now on.
    void setScale(double scale);
    double scale() const { return scale_; }

    // The scales baked, in ascending order.
    static std::vector<int> scales();
    static bool hasScale(double scale);
    static bool hasCharacter(char32_t character);

private:
    double scale_ = 1.0;
    // Decoded glyphs of the current scale, in the order of the table's
    // characters (empty at a scale not baked).
    std::vector<GlyphMask> masks_;
    GlyphMask blank_[2];
};
