#pragma once

#include <cstddef>
#include <cstdint>

// The glyph table that twocircles-bake-glyphs writes at build time (a
// generated baked_glyph_table.cpp), read by BakedGlyphs.
//
// kCharacters lists the baked characters in ascending order; characters
// below U+0080 take one column, all others two, as CanvasScreen lays them
// out. For each baked scale, in ascending order, kData holds from the
// scale's offset one stream of glyph_coding (baked_glyph_coding.h): the
// cells of all characters in the order of kCharacters, each coded by
// codeGlyph against the same character's cell at the scale `reference`.
namespace baked_glyph_data {

struct Scale {
    int scale;             // device scale; the cell is glyphCellHeight(scale) high
    std::uint32_t offset;  // of its stream in kData
    int reference;         // index in kScales of the scale it is predicted from, or -1
};

extern const char32_t kCharacters[];
extern const std::size_t kCharacterCount;
extern const Scale kScales[];
extern const std::size_t kScaleCount;
extern const std::uint8_t kData[];
extern const std::size_t kDataSize;
// The font file the glyphs were rendered from, for messages and tests.
extern const char* const kFontName;

}  // namespace baked_glyph_data
