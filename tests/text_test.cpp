// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "freetype_glyphs.h"
#include "program_characters.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

namespace {

// The device x of every marker pixel on a row of the text plane.
std::vector<int> markersOnRow(const Canvas& canvas, int y) {
    std::vector<int> xs;
    // Going left to right gives the x values in ascending order, as the tests write their lists.
    // The row asked for has to be the top pixel row of a text row, since MarkerGlyphs inks no
    // other.
    for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.text().at(x, y) != Canvas::kTransparent) {
            xs.push_back(x);
        }
    }
    return xs;
}

TEST(Text, FullWidthCharactersTakeTwoColumns) {
    for (const double scale : {1.0, 2.0}) {
        Canvas canvas(scale);
        MarkerGlyphs glyphs(scale);
        ScriptedScreen screen(canvas, glyphs);
        screen.locate(6, 2);
        // From column 6: A takes 6, ２ 7 and 8, つ 9 and 10, B 11, the full-width space 12 and 13,
        // the plain space 14, C 15. MarkerGlyphs leaves only the plain space blank, so the
        // full-width one shows at 12 and nothing shows at 14.
        screen.print("A２つB　 C", false);
        const auto at = [&](int column) { return static_cast<int>(column * 8 * scale); };
        EXPECT_EQ(markersOnRow(canvas, static_cast<int>(32 * scale)),
                  (std::vector<int>{at(6), at(7), at(9), at(11), at(12), at(15)}))
            << scale;
    }
}

// A stands at 78 * 8 = 624 on row 0. あ needs two columns and only one is left, so it moves whole
// to row 1, and the line break after it puts B at the start of row 2.
TEST(Text, LineBreakAndWrapGoToColumnZeroOfTheNextRow) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.locate(78, 0);
    screen.print("Aあ", true);  // あ does not fit into column 79
    screen.print("B", false);
    EXPECT_EQ(markersOnRow(canvas, 0), (std::vector<int>{624}));
    EXPECT_EQ(markersOnRow(canvas, 16), (std::vector<int>{0}));
    EXPECT_EQ(markersOnRow(canvas, 32), (std::vector<int>{0}));
}

TEST(Text, Row23IsNearTheBottomAndRowsZeroToTwoEndAbove50) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.locate(0, 23);
    screen.print("終", false);
    // A row is 16 units high, so row 23 starts at 23 * 16 = 368.
    EXPECT_EQ(markersOnRow(canvas, 368), (std::vector<int>{0}));
    EXPECT_LT(3 * 16, 50);
}

TEST(Text, BadUtf8AndControlCharactersAreHarmless) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.print(std::string("\xff\xfe\x80\n\t\x1b", 6), false);
    // Invalid bytes show as replacement characters (two columns each);
    // control characters take a blank cell.
    EXPECT_EQ(markersOnRow(canvas, 0), (std::vector<int>{0, 16, 32}));
}

// At scale 2 the corner (50, 380) is device pixel (100, 760). The full-width Ｐ moves on by 16
// units, 32 pixels, to 132, and the narrow Q by 8 units, 16 pixels, to 148.
TEST(Text, SymbolPlacesGlyphsOfSixteenUnitsFromItsTopLeftCorner) {
    Canvas canvas(2);
    MarkerGlyphs glyphs(2);
    ScriptedScreen screen(canvas, glyphs);
    screen.symbol(50, 380, "ＰQＱ", 11);
    std::vector<int> xs;
    for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.graphics().at(x, 760)) {
            xs.push_back(x);
        }
    }
    EXPECT_EQ(xs, (std::vector<int>{100, 132, 148}));
    EXPECT_EQ(canvas.graphics().at(100, 760), 11);
    // Past the edges it is clipped.
    screen.symbol(636, 426, "ＡＡ", 15);
    // The second glyph starts at x = -10 + 16 = 6, so it lies partly on the canvas. Nothing is
    // compared after these two calls; they only have to return.
    screen.symbol(-10, -10, "ＡＡ", 15);
}

// A screen whose clears leave the text plane to be settled, as the window's.
class KeepingScreen : public ScriptedScreen {
public:
    KeepingScreen(Canvas& canvas, GlyphSource& glyphs) : ScriptedScreen(canvas, glyphs) {
        // Set in the constructor, so that the very first clear is already one that is kept back.
        keepTextOverClears();
    }
    using CanvasScreen::settle;
};

// Two screens get the same steps, one keeping its text over clears and one clearing at once. After
// settle() their planes must be equal, whatever was or was not printed since the clear.
TEST(Text, AClearKeptBackLeavesThePlanesAsAClearWould) {
    // Steps: "c" a clear, "=" the planes compared, else text printed at
    // column 3 of row 1 (cells overlap by a pixel at scale 2.2605).
    struct Case {
        const char* what;
        std::vector<std::string> steps;
    };
    const std::string instructions = "移動 Ａ ←→ 4/6 円 ９ はじめから";
    for (const Case& c : std::vector<Case>{
             {"printed again", {instructions, "c", instructions, "="}},
             {"less printed", {instructions, "c", "移動 Ａ", "="}},
             {"other text", {instructions, "c", "移動 B ←→", "="}},
             {"more printed", {instructions, "c", instructions + "ＱＱ", "="}},
             {"two clears", {instructions, "c", "移動", "c", instructions, "=", "c", "="}},
             {"nothing printed", {instructions, "c", "="}},
             {"read between", {instructions, "c", "移動", "=", "移動 Ａ", "="}},
         }) {
        for (const double scale : {1.0, 2.2605}) {
            // Both screens draw from the same glyphs, so a difference between the planes can only
            // come from how the clears are handled.
            FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, scale);
            Canvas kept(scale);
            Canvas cleared(scale);
            KeepingScreen keeping(kept, glyphs);
            ScriptedScreen plain(cleared, glyphs);
            keeping.clearScreen();
            plain.clearScreen();
            for (const std::string& step : c.steps) {
                if (step == "c") {
                    keeping.clearScreen();
                    plain.clearScreen();
                } else if (step == "=") {
                    // Only the keeping screen has anything to settle. Without this call, text from
                    // before the clear could still stand in its plane when the two are compared.
                    keeping.settle();
                    EXPECT_TRUE(kept.text() == cleared.text() &&
                                kept.graphics() == cleared.graphics())
                        << c.what << " at scale " << scale;
                } else {
                    // Each print starts from the same cell, so text printed after a clear falls on
                    // the cells of the text before it, which is where old and new have to be told
                    // apart.
                    keeping.locate(3, 1);
                    plain.locate(3, 1);
                    keeping.print(step, false);
                    plain.print(step, false);
                }
            }
        }
    }
}

TEST(Text, TextPrintedAgainAfterAClearKeptBackIsNotWritten) {
    FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, 2.0);
    Canvas canvas(2.0);
    KeepingScreen screen(canvas, glyphs);
    screen.clearScreen();
    screen.print("はじめから", true);
    // Forgets the tiles marked by the first printing, so that the check below sees only what the
    // clear and the second printing write.
    canvas.forgetChanges();
    screen.clearScreen();
    screen.print("はじめから", true);
    // Settled before the tiles are looked at, so that a write left until then is counted too.
    screen.settle();
    for (int tx = 0; tx < 3; ++tx) {
        EXPECT_FALSE(canvas.text().tileChanged(tx, 0)) << tx;
    }
}

TEST(Glyphs, FontGlyphsAreMonochromeAndFitTheirCell) {
    for (const double scale : {1.0, 2.0, 1.5}) {
        FreeTypeGlyphs glyphs(TWOCIRCLES_TEST_FONT, scale);
        // This reference is used again after glyph() has been called for another character, so the
        // cache must not move the masks it has handed out.
        const GlyphMask& wide = glyphs.glyph(U'Ｑ', 2);
        EXPECT_EQ(wide.width, glyphCellWidth(scale, 2));
        EXPECT_EQ(wide.height, glyphCellHeight(scale));
        const GlyphMask& narrow = glyphs.glyph(U'A', 1);
        EXPECT_EQ(narrow.width, glyphCellWidth(scale, 1));
        // With each value checked to be 0 or 1, the sum is the number of inked pixels. It guards
        // against a blank mask, which would pass the other checks.
        int inked = 0;
        for (const auto bit : wide.ink) {
            EXPECT_TRUE(bit == 0 || bit == 1);
            inked += bit;
        }
        EXPECT_GT(inked, 10) << scale;
        // Cached: the same mask comes back.
        EXPECT_EQ(&glyphs.glyph(U'Ｑ', 2), &wide);
    }
}

// The constructor itself must throw, so a missing file shows at once and not at the first glyph.
TEST(Glyphs, AMissingFontFileIsReported) {
    EXPECT_THROW(FreeTypeGlyphs("/nonexistent/font.ttf", 1), FontError);
}

TEST(Glyphs, TheFontMustHaveEveryRequiredCharacter) {
    EXPECT_NO_THROW(FreeTypeGlyphs(TWOCIRCLES_TEST_FONT, 1, kProgramCharacters));
    try {
        // The text pairs an ordinary letter with U+10FFFD, a private-use character, and the
        // message must name that one by its code.
        FreeTypeGlyphs(TWOCIRCLES_TEST_FONT, 1, U"Ａ\U0010FFFD");
        FAIL() << "a character the font lacks was not reported";
    } catch (const FontError& error) {
        EXPECT_NE(std::string(error.what()).find("U+10FFFD"), std::string::npos) << error.what();
    }
}

}  // namespace
