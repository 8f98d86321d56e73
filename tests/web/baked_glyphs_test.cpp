/*
 * Checks the baked glyph masks: that they cover the characters the program shows, come at the
 * expected scales, fill their cells, and turn blank for anything not baked. The characters needed
 * are gathered from a recorded run of the demonstration, so a new text is covered without a list
 * to keep up. With TWOCIRCLES_BAKE_FONT defined, the masks are also compared with FreeType's own
 * from that font, and the scales with the configured list.
 */
#include "baked_glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <variant>

#include "baked_glyph_data.h"
#include "canvas.h"
#include "demonstration.h"
#include "recording_screen.h"
#include "scripted_screen.h"
#include "utf8.h"

#ifdef TWOCIRCLES_BAKE_FONT
#include "freetype_glyphs.h"
#endif

namespace {

// ASCII takes one column and everything else two, ’ included. A baked mask is found only in the
// width it was baked in, so a different rule here would bring back blank masks.
int columnsOf(char32_t c) {
    return c < 0x80 ? 1 : 2;
}

// Counts pixels, not their values: any nonzero pixel adds one.
int inkOf(const GlyphMask& mask) {
    int ink = 0;
    for (const auto pixel : mask.ink) {
        ink += pixel != 0;
    }
    return ink;
}

// Every character the demonstration prints or draws, from a run that shows
// the hint, the auxiliary lines and the quit prompt, then starts over.
std::set<char32_t> charactersOfTheProgram() {
    // BlankGlyphs will do, since only the texts passed to the recorder are read, not the picture.
    Canvas canvas(1);
    BlankGlyphs glyphs(1);
    ScriptedScreen scripted(canvas, glyphs);
    RecordingScreen recorder(scripted);
    // The first 1 opens the quit prompt and 9 answers it with a start over; the last two open it
    // again and confirm, which ends run().
    scripted.pressKeys({"3", "5", "\x1c", "1", "9", "1", "1"});
    Demonstration(recorder).run();
    std::set<char32_t> characters;
    for (const ScreenOp& op : recorder.takeOps()) {
        for (const auto& argument : op.arguments) {
            // Arguments are variants; the numbers among them are passed over and only strings are
            // decoded.
            if (const auto* text = std::get_if<std::string>(&argument)) {
                for (const char32_t c : decodeUtf8(*text)) {
                    characters.insert(c);
                }
            }
        }
    }
    return characters;
}

TEST(BakedGlyphs, HoldEveryCharacterTheProgramShows) {
    const std::set<char32_t> characters = charactersOfTheProgram();
    // Guards the loop below: an empty recording would otherwise pass without checking anything.
    ASSERT_GT(characters.size(), 40u);
    for (const char32_t c : characters) {
        EXPECT_TRUE(BakedGlyphs::hasCharacter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(BakedGlyphs, HoldPrintableAscii) {
    // Stops at 0x7E, because 0x7F is the control character DEL.
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        EXPECT_TRUE(BakedGlyphs::hasCharacter(c)) << static_cast<char>(c);
    }
}

TEST(BakedGlyphs, ScalesAreOneToFour) {
    EXPECT_EQ(BakedGlyphs::scales(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(BakedGlyphs::hasScale(3));
    // A scale has to match exactly; 1.5 is not rounded to a neighbour.
    EXPECT_FALSE(BakedGlyphs::hasScale(1.5));
    EXPECT_FALSE(BakedGlyphs::hasScale(5));
}

TEST(BakedGlyphs, FillTheirCellAndHaveInk) {
    // The last bound in this loop grows with the square of the scale, as the area does: more than
    // 8 pixels at scale 1, more than 128 at scale 4.
    for (const int scale : BakedGlyphs::scales()) {
        BakedGlyphs glyphs(scale);
        for (std::size_t i = 0; i < baked_glyph_data::kCharacterCount; ++i) {
            const char32_t c = baked_glyph_data::kCharacters[i];
            const GlyphMask& mask = glyphs.glyph(c, columnsOf(c));
            EXPECT_EQ(mask.width, glyphCellWidth(scale, columnsOf(c)));
            EXPECT_EQ(mask.height, glyphCellHeight(scale));
            ASSERT_EQ(mask.ink.size(), static_cast<std::size_t>(mask.width) * mask.height);
            // The two spaces are the only characters allowed to be blank.
            if (c != U' ' && c != U'　') {
                EXPECT_GT(inkOf(mask), 0)
                    << "U+" << std::hex << static_cast<unsigned>(c) << " at scale " << scale;
            }
        }
        // More ink at a larger scale: the records were read at their own size.
        EXPECT_GT(inkOf(glyphs.glyph(U'Ａ', 2)), 8 * scale * scale);
    }
}

TEST(BakedGlyphs, UnknownCharactersAndScalesComeBlank) {
    BakedGlyphs glyphs(2);
    const GlyphMask& dragon = glyphs.glyph(U'龍', 2);
    EXPECT_EQ(dragon.width, 32);
    EXPECT_EQ(dragon.height, 32);
    EXPECT_EQ(inkOf(dragon), 0);
    // A character asked for in the other column width than it was baked.
    EXPECT_EQ(inkOf(glyphs.glyph(U'A', 2)), 0);
    EXPECT_EQ(glyphs.glyph(U'A', 2).width, 32);

    // At a scale that was not baked the mask is blank but still has that scale's cell size, so
    // text keeps its layout.
    glyphs.setScale(1.5);
    const GlyphMask& a = glyphs.glyph(U'A', 1);
    EXPECT_EQ(a.width, glyphCellWidth(1.5, 1));
    EXPECT_EQ(a.height, glyphCellHeight(1.5));
    EXPECT_EQ(inkOf(a), 0);

    // Blank masks made at 1.5 must not be handed out again once a baked scale is back.
    glyphs.setScale(2);
    EXPECT_GT(inkOf(glyphs.glyph(U'A', 1)), 0);
}

TEST(BakedGlyphs, RecordsTheFontTheyCameFrom) {
    EXPECT_STREQ(baked_glyph_data::kFontName, "ipag.ttf");
}

#ifdef TWOCIRCLES_BAKE_FONT
// The whole point: the page's glyphs are the desktop's, pixel for pixel.
TEST(BakedGlyphs, AreFreeTypesGlyphsPixelForPixel) {
    for (const int scale : BakedGlyphs::scales()) {
        BakedGlyphs baked(scale);
        FreeTypeGlyphs freetype(TWOCIRCLES_BAKE_FONT, scale);
        for (std::size_t i = 0; i < baked_glyph_data::kCharacterCount; ++i) {
            const char32_t c = baked_glyph_data::kCharacters[i];
            const GlyphMask& want = freetype.glyph(c, columnsOf(c));
            const GlyphMask& got = baked.glyph(c, columnsOf(c));
            // The sizes come first, since equal ink in another width would be another picture.
            ASSERT_EQ(got.width, want.width);
            ASSERT_EQ(got.height, want.height);
            EXPECT_EQ(got.ink, want.ink) << "U+" << std::hex << static_cast<unsigned>(c)
                                         << " at scale " << std::dec << scale;
        }
    }
}

TEST(BakedGlyphs, AreBakedAtTheConfiguredScales) {
    std::stringstream list(TWOCIRCLES_BAKE_SCALES);
    std::vector<int> configured;
    // The order counts in the comparison below, and an item that is no number makes std::stoi
    // throw, which fails the test.
    for (std::string item; std::getline(list, item, ',');) {
        configured.push_back(std::stoi(item));
    }
    EXPECT_EQ(BakedGlyphs::scales(), configured);
}
#endif

}  // namespace
