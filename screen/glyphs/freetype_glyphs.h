// SPDX-License-Identifier: MIT
#pragma once

// screen/glyphs/: where the glyphs come from: FreeType and a font file on
// the desktop; in the web page FreeType built into it from the same source,
// with the font cut down to the program's characters (web_font.h).

#include <cstddef>
#include <cstdint>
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
    // The same from a font file's bytes held in memory (the web page's
    // built-in font), which must outlive the glyphs.
    FreeTypeGlyphs(const std::uint8_t* font, std::size_t size, double scale,
                   std::u32string_view required = {});
    ~FreeTypeGlyphs() override;

    const GlyphMask& glyph(char32_t character, int columns) override;
    void setScale(double scale) override;

private:
    // `openArgs` is FreeType's FT_Open_Args, kept out of this header.
    void openFace(const void* openArgs, double scale, std::u32string_view required);
    GlyphMask render(char32_t character, int columns) const;

    struct Library;
    std::unique_ptr<Library> freetype_;
    std::string name_;  // quoted, for messages
    double scale_ = 1.0;
    int cellHeight_ = 0;
    int baseline_ = 0;
    std::unordered_map<char32_t, GlyphMask> cache_[2];
};
