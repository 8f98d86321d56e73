#include "baked_glyphs.h"

#include <algorithm>

#include "baked_glyph_coding.h"
#include "baked_glyph_data.h"

namespace {

using namespace baked_glyph_data;

int columnsOf(char32_t c) {
    return c < 0x80 ? 1 : 2;
}

// Decodes one cell. Out of line, so that a browser runs it on optimised code
// after the first few cells rather than all on its quick baseline compile.
[[gnu::noinline]] void decodeCell(glyph_coding::Reading& reading, GlyphMask& cell,
                                  const GlyphMask* smaller) {
    glyph_coding::codeGlyph(reading, cell, smaller);
}

// Decodes the cells of the scale kScales[index], given those of its
// reference scale (empty when it has none).
std::vector<GlyphMask> decodeScale(std::size_t index, const std::vector<GlyphMask>& smaller) {
    const std::size_t begin = kScales[index].offset;
    const std::size_t end = index + 1 < kScaleCount ? kScales[index + 1].offset : kDataSize;
    glyph_coding::Decoder decoder(kData + begin, end - begin);
    glyph_coding::Model model;
    glyph_coding::Reading reading{decoder, model};
    std::vector<GlyphMask> cells;
    cells.reserve(kCharacterCount);
    for (std::size_t i = 0; i < kCharacterCount; ++i) {
        GlyphMask cell = glyph_coding::emptyCell(kScales[index].scale, columnsOf(kCharacters[i]));
        decodeCell(reading, cell, smaller.empty() ? nullptr : &smaller[i]);
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The cells of kScales[index], with those of the scales it is predicted
// from decoded first.
std::vector<GlyphMask> decodeWithReferences(std::size_t index, int depth = 0) {
    const int reference = kScales[index].reference;
    if (reference < 0 || static_cast<std::size_t>(reference) >= index || depth > 16) {
        return decodeScale(index, {});
    }
    return decodeScale(index, decodeWithReferences(static_cast<std::size_t>(reference), depth + 1));
}

}  // namespace

BakedGlyphs::BakedGlyphs(double scale) {
    setScale(scale);
}

void BakedGlyphs::setScale(double scale) {
    scale_ = scale;
    masks_.clear();
    blank_[0] = glyph_coding::emptyCell(scale, 1);
    blank_[1] = glyph_coding::emptyCell(scale, 2);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (kScales[i].scale == scale) {
            masks_ = decodeWithReferences(i);
            return;
        }
    }
}

const GlyphMask& BakedGlyphs::glyph(char32_t character, int columns) {
    const int wanted = columns >= 2 ? 2 : 1;
    const char32_t* end = kCharacters + kCharacterCount;
    const char32_t* found = std::lower_bound(kCharacters, end, character);
    if (!masks_.empty() && found != end && *found == character && wanted == columnsOf(character)) {
        return masks_[static_cast<std::size_t>(found - kCharacters)];
    }
    return blank_[wanted - 1];
}

std::vector<int> BakedGlyphs::scales() {
    std::vector<int> out;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        out.push_back(kScales[i].scale);
    }
    return out;
}

bool BakedGlyphs::hasScale(double scale) {
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (kScales[i].scale == scale) {
            return true;
        }
    }
    return false;
}

bool BakedGlyphs::hasCharacter(char32_t character) {
    return std::binary_search(kCharacters, kCharacters + kCharacterCount, character);
}
