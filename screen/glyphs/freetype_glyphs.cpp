#include "freetype_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

struct FreeTypeGlyphs::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

// The baseline sits at the typographic ascender, which keeps the glyphs of
// Japanese fonts inside their square cell.
int baselineOf(FT_Face face, int cellHeight) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double ascender = os2 && os2->sTypoAscender > 0 ? os2->sTypoAscender : face->ascender;
    return static_cast<int>(std::lround(ascender / face->units_per_EM * cellHeight));
}

}  // namespace

FreeTypeGlyphs::FreeTypeGlyphs(const std::string& fontFile, double scale)
    : freetype_(std::make_unique<Library>()), scale_(scale), cellHeight_(glyphCellHeight(scale)) {
    if (FT_Init_FreeType(&freetype_->library) != 0) {
        throw std::runtime_error("FreeType could not be initialised");
    }
    if (FT_New_Face(freetype_->library, fontFile.c_str(), 0, &freetype_->face) != 0 ||
        !FT_IS_SCALABLE(freetype_->face)) {
        throw std::runtime_error("cannot read the font file " + fontFile);
    }
    if (FT_Set_Pixel_Sizes(freetype_->face, 0, static_cast<FT_UInt>(cellHeight_)) != 0) {
        throw std::runtime_error("the font " + fontFile + " cannot be sized");
    }
    baseline_ = baselineOf(freetype_->face, cellHeight_);
}

FreeTypeGlyphs::~FreeTypeGlyphs() = default;

const GlyphMask& FreeTypeGlyphs::glyph(char32_t character, int columns) {
    auto& cache = cache_[columns >= 2 ? 1 : 0];
    auto found = cache.find(character);
    if (found == cache.end()) {
        found = cache.emplace(character, render(character, columns >= 2 ? 2 : 1)).first;
    }
    return found->second;
}

GlyphMask FreeTypeGlyphs::render(char32_t character, int columns) const {
    GlyphMask mask;
    mask.width = glyphCellWidth(scale_, columns);
    mask.height = cellHeight_;
    mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);

    FT_Face face = freetype_->face;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        return mask;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return mask;
    }
    // Crop to the cell: a glyph never reaches into its neighbours.
    const int left = face->glyph->bitmap_left;
    const int top = baseline_ - face->glyph->bitmap_top;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const int y = top + row;
        if (y < 0 || y >= mask.height) {
            continue;
        }
        const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            const int x = left + column;
            if (x < 0 || x >= mask.width) {
                continue;
            }
            if (bits[column / 8] & (0x80 >> (column % 8))) {
                mask.ink[static_cast<std::size_t>(y) * mask.width + x] = 1;
            }
        }
    }
    return mask;
}
