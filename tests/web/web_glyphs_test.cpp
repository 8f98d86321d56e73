// SPDX-License-Identifier: MIT
// The web page's glyphs, from its own FreeType and its font cut down to the
// program's characters, against the desktop's from the whole font file
// (twocircles-glyph-masks, run natively at build time).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "freetype_glyphs.h"
#include "program_characters.h"
#include "web_font.h"

namespace {

struct DesktopGlyph {
    char32_t character = 0;
    GlyphMask mask;
};

// The records twocircles-glyph-masks writes (tools/glyph_masks.cpp).
std::vector<DesktopGlyph> readDesktopGlyphs(const std::string& path) {
    // A file that cannot be opened gives no bytes and so an empty list, which the test's count
    // check then reports.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::size_t at = 0;
    // Reads a number with its lowest byte first and moves `at` past it: the bytes 10 01 (hex) give
    // 0x0110, 272. It stops at the end of the data.
    const auto take = [&](int count) {
        unsigned long value = 0;
        for (int i = 0; i < count && at < bytes.size(); ++i, ++at) {
            // Made unsigned before it is widened, since a plain char of 0x80 or more may be
            // negative and would set all the higher bits.
            value |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[at])) << (8 * i);
        }
        return value;
    };
    std::vector<DesktopGlyph> glyphs;
    // A record is an 8-byte header (character 4, height 2, width 2) and then one byte for each
    // pixel, so a 16 x 16 glyph takes 264 bytes.
    while (at + 8 <= bytes.size()) {
        DesktopGlyph glyph;
        glyph.character = static_cast<char32_t>(take(4));
        glyph.mask.height = static_cast<int>(take(2));
        glyph.mask.width = static_cast<int>(take(2));
        const std::size_t size = static_cast<std::size_t>(glyph.mask.width) * glyph.mask.height;
        // A record cut short is dropped, which leaves the count too small for the test.
        if (at + size > bytes.size()) {
            break;
        }
        glyph.mask.ink.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// The list is separated by commas: "16,24" would give 16 and 24.
std::vector<int> cellHeights() {
    std::vector<int> heights;
    std::stringstream list(TWOCIRCLES_GLYPH_HEIGHTS);
    std::string item;
    while (std::getline(list, item, ',')) {
        heights.push_back(std::stoi(item));
    }
    return heights;
}

bool sameInk(const GlyphMask& a, const GlyphMask& b) {
    // Equal ink sizes let the loop below use one index for both masks.
    if (a.width != b.width || a.height != b.height || a.ink.size() != b.ink.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.ink.size(); ++i) {
        // Any value but 0 counts as ink, so masks that mark it with different numbers can still be
        // equal.
        if ((a.ink[i] != 0) != (b.ink[i] != 0)) {
            return false;
        }
    }
    return true;
}

TEST(WebGlyphs, AreTheDesktopsPixelForPixelAtEveryCellHeightOfTheTable) {
    const std::vector<DesktopGlyph> desktop = readDesktopGlyphs(TWOCIRCLES_DESKTOP_GLYPH_MASKS);
    const std::vector<int> heights = cellHeights();
    // An ASSERT, because the loops below take desktop[next++] without a bounds check. The records
    // must run through all characters of one height before the next height.
    ASSERT_EQ(desktop.size(), heights.size() * kProgramCharacters.size())
        << "cannot read " << TWOCIRCLES_DESKTOP_GLYPH_MASKS;
    FreeTypeGlyphs page(web_font::kData, web_font::kSize, 1, kProgramCharacters);
    std::size_t next = 0;
    for (const int height : heights) {
        // A cell is 16 units high, so a height of 24 pixels is scale 1.5.
        page.setScale(height / 16.0);
        int inked = 0;
        for (const char32_t c : kProgramCharacters) {
            const DesktopGlyph& expected = desktop[next++];
            ASSERT_EQ(expected.character, c);
            ASSERT_EQ(expected.mask.height, height);
            // ASCII characters take one column and all others two, which sets the width compared.
            const GlyphMask& mask = page.glyph(c, c < 0x80 ? 1 : 2);
            EXPECT_TRUE(sameInk(mask, expected.mask))
                << "U+" << std::hex << static_cast<unsigned>(c) << std::dec << " at cell height "
                << height << ": " << mask.width << " x " << mask.height << " against "
                << expected.mask.width << " x " << expected.mask.height;
            for (const auto pixel : expected.mask.ink) {
                inked += pixel != 0;
            }
        }
        // A blank reference would prove nothing.
        EXPECT_GT(inked, height * height) << "cell height " << height;
    }
}

TEST(WebGlyphs, TheBuiltInFontHoldsTheProgramsCharactersOnly) {
    EXPECT_NO_THROW(FreeTypeGlyphs(web_font::kData, web_font::kSize, 2, kProgramCharacters));
    // One character outside the program's set stands for the rest: it was cut from the font, so
    // requiring it must fail.
    EXPECT_THROW(FreeTypeGlyphs(web_font::kData, web_font::kSize, 2, U"漢"), FontError);
    EXPECT_LT(web_font::kSize, 100u * 1024);
}

}  // namespace
