#pragma once

// screen/glyphs/: where the glyphs come from, FreeType and a font file on
// the desktop, a table baked at build time in the web page.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "font_file.h"
#include "glyph_source.h"

// Glyphs rendered from a font file with FreeType, monochrome (so that a glyph
// drawn again in colour 0 erases exactly), at the cell size of a device
// scale, and cached per character.
class FreeTypeGlyphs : public GlyphSource {
public:
    // Opens the font, which must be a regular file and have a glyph for
    // every character of `required`. Throws FontError with the one line to
    // show when it cannot be used.
    FreeTypeGlyphs(const std::string& fontFile, double scale, std::u32string_view required = {});
    ~FreeTypeGlyphs() override;

    const GlyphMask& glyph(char32_t character, int columns) override;

private:
    GlyphMask render(char32_t character, int columns) const;

    struct Library;
    std::unique_ptr<Library> freetype_;
    double scale_;
    int cellHeight_;
    int baseline_;
    std::unordered_map<char32_t, GlyphMask> cache_[2];
};
