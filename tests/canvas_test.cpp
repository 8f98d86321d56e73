// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo_run.h"
#include "demonstration.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

namespace {

struct Fixture {
    explicit Fixture(double scale) : canvas(scale), glyphs(scale), screen(canvas, glyphs) {}
    Canvas canvas;
    MarkerGlyphs glyphs;
    ScriptedScreen screen;
};

// A screen that keeps back what the hosts' screens do (a clear of the text
// printed again, an erase of a circle drawn again), settled before it is
// read.
class KeepingScreen : public ScriptedScreen {
public:
    KeepingScreen(Canvas& canvas, GlyphSource& glyphs, bool keep) : ScriptedScreen(canvas, glyphs) {
        if (keep) {
            keepTextOverClears();
            keepCirclesOverErases();
        }
    }
    using ScriptedScreen::settle;
};

TEST(Canvas, DeviceSizeIsTheRoundedScaledScreen) {
    const std::tuple<double, int, int> cases[] = {
        {1.0, 640, 430}, {1.5, 960, 645}, {2.0, 1280, 860}, {1.3, 832, 559}, {0.5, 640, 430}};
    for (const auto& [scale, width, height] : cases) {
        Canvas canvas(scale);
        EXPECT_EQ(canvas.width(), width) << scale;
        EXPECT_EQ(canvas.height(), height) << scale;
    }
}

TEST(Canvas, LineToStartsWhereTheLastLineEnded) {
    Fixture a(2), b(2);
    a.screen.line(10, 20, 300, 40, 15);
    a.screen.lineTo(100, 400, 9);
    a.screen.lineTo(600, 100, 11);
    b.screen.line(10, 20, 300, 40, 15);
    b.screen.line(300, 40, 100, 400, 9);
    b.screen.line(100, 400, 600, 100, 11);
    EXPECT_EQ(a.canvas.graphics(), b.canvas.graphics());
}

TEST(Canvas, FillBoxTakesCornersInAnyOrderInclusive) {
    for (const double scale : {1.0, 2.0, 3.0}) {
        Fixture reference(scale);
        reference.screen.fillBox(10, 20, 12, 23, 4);
        int n = 0;
        for (const auto p : reference.canvas.graphics().pixels()) {
            n += p == 4;
        }
        EXPECT_EQ(n, static_cast<int>(3 * 4 * scale * scale)) << scale;
        EXPECT_EQ(reference.canvas.graphics().at(static_cast<int>(10 * scale),
                                                 static_cast<int>(20 * scale)),
                  4);
        for (const auto& [x1, y1, x2, y2] :
             {std::tuple{12, 23, 10, 20}, {10, 23, 12, 20}, {12, 20, 10, 23}}) {
            Fixture other(scale);
            other.screen.fillBox(x1, y1, x2, y2, 4);
            EXPECT_EQ(other.canvas.graphics(), reference.canvas.graphics());
        }
    }
}

// A window whose corners run right to left and bottom to top mirrors the
// picture; a box then still covers both corners' pen squares, as on an
// upright window mirrored.
TEST(Canvas, FillBoxInAMirroredWindowIsTheUprightBoxMirrored) {
    Fixture upright(2), mirrored(2);
    upright.screen.fillBox(10, 20, 12, 23, 4);
    mirrored.screen.setWindow(640, 430, 0, 0);
    // Logical x maps to device x 2 (640 - x), y to 2 (430 - y): the corners
    // (628, 407) and (630, 410) land on the device pixels of (12, 23) and
    // (10, 20) upright.
    mirrored.screen.fillBox(628, 407, 630, 410, 4);
    int n = 0;
    for (const auto p : mirrored.canvas.graphics().pixels()) {
        n += p == 4;
    }
    EXPECT_EQ(n, 3 * 4 * 2 * 2);
    EXPECT_EQ(mirrored.canvas.graphics(), upright.canvas.graphics());
}

TEST(Canvas, FillBoxCoversWhatIsDrawnOnItsEdges) {
    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
        Fixture f(scale);
        f.screen.line(0, 50, 640, 400, 15);
        f.screen.line(0, 400, 640, 50, 15);
        f.screen.line(0, 50, 640, 50, 15);
        f.screen.line(0, 400, 640, 400, 15);
        f.screen.fillBox(0, 50, 640, 400, 0);
        for (const auto p : f.canvas.graphics().pixels()) {
            ASSERT_EQ(p, 0) << scale;
        }
    }
}

TEST(Canvas, TextShowsOverGraphicsAndClearEmptiesBoth) {
    Fixture f(1);
    f.screen.fillBox(0, 0, 639, 429, 1);
    f.screen.locate(3, 2);
    f.screen.print("A", false);
    EXPECT_EQ(f.canvas.shownAt(24, 32), 15);
    EXPECT_EQ(f.canvas.shownAt(25, 32), 1);
    // Drawing touches only the graphics plane.
    f.screen.fillBox(0, 0, 639, 429, 2);
    EXPECT_EQ(f.canvas.shownAt(24, 32), 15);
    f.screen.clearScreen();
    EXPECT_EQ(f.canvas.shownAt(24, 32), 0);
    EXPECT_EQ(f.canvas.shownAt(25, 32), 0);
}

TEST(Canvas, ColoursOutsideThePaletteWrapAround) {
    Fixture f(1);
    f.screen.fillBox(0, 0, 0, 0, 16 + 9);
    f.screen.fillBox(1, 0, 1, 0, -1);
    EXPECT_EQ(f.canvas.graphics().at(0, 0), 9);
    EXPECT_EQ(f.canvas.graphics().at(1, 0), 15);
}

TEST(Canvas, ComposedColoursAreThePalette) {
    Fixture f(1);
    for (int c = 0; c < 16; ++c) {
        f.screen.fillBox(c, 100, c, 100, c);
    }
    std::vector<std::uint32_t> rgb;
    f.canvas.composeRgb(rgb);
    EXPECT_EQ(rgb[100 * 640 + 0], 0x000000u);
    EXPECT_EQ(rgb[100 * 640 + 9], 0x5555FFu);
    EXPECT_EQ(rgb[100 * 640 + 11], 0x55FFFFu);
    EXPECT_EQ(rgb[100 * 640 + 15], 0xFFFFFFu);
}

TEST(Canvas, WindowMapsLogicalUnitsOntoTheScreen) {
    Fixture f(2);
    f.screen.setWindow(0, 0, 320, 215);
    f.screen.fillBox(10, 10, 10, 10, 15);
    EXPECT_EQ(f.canvas.graphics().at(40, 40), 15);
    EXPECT_EQ(f.canvas.graphics().at(39, 40), 0);
    // A window without area is refused and the previous one stays.
    f.screen.setWindow(5, 5, 5, 5);
    f.screen.fillBox(20, 20, 20, 20, 9);
    EXPECT_EQ(f.canvas.graphics().at(80, 80), 9);
}

// The hosts show again only the tiles written since they last looked, and
// compose there only the columns written in each row: every pixel a key
// changes must lie in both, and a key that moves a little of the figure
// leaves most of the screen alone.
TEST(Canvas, WrittenTilesAndColumnsHoldEveryChangedPixel) {
    for (const auto& [scaleOfRun, keepOfRun] : {std::pair{1.0, false},
                                                {2.2604651162790699, false},
                                                {1.0, true},
                                                {2.2604651162790699, true}}) {
        const double scale = scaleOfRun;  // clang 14 captures no structured bindings
        const bool keep = keepOfRun;
        Canvas canvas(scale);
        MarkerGlyphs glyphs(scale);
        KeepingScreen screen(canvas, glyphs, keep);
        // Arrows, the circle keys, the lines and the hint, the quit prompt
        // refused, a start over (the 13th key).
        const auto keys =
            keysOf(std::string(kRight) + std::string(kRight) + std::string(kDown) + "2468" +
                   std::string(kUp) + "53" + "1x" + "9" + std::string(kLeft));
        std::size_t next = 0;
        Canvas before(scale);
        int arrowTiles = -1;
        int startOverTiles = -1;
        int tiles = 0;
        screen.onIdle([&] {
            screen.settle();
            int written = 0;
            tiles = 0;
            for (int y = 0; y < canvas.height(); y += Plane::kTile) {
                for (int x = 0; x < canvas.width(); x += Plane::kTile) {
                    const int tx = x / Plane::kTile;
                    const int ty = y / Plane::kTile;
                    ++tiles;
                    written +=
                        canvas.graphics().tileChanged(tx, ty) || canvas.text().tileChanged(tx, ty);
                }
            }
            int missed = 0;
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const int tx = x / Plane::kTile;
                    const int ty = y / Plane::kTile;
                    const bool changed = canvas.graphics().at(x, y) != before.graphics().at(x, y) ||
                                         canvas.text().at(x, y) != before.text().at(x, y);
                    const auto within = [&](const Plane& plane) {
                        const Plane::Columns columns = plane.changedColumns(y, tx);
                        return plane.tileChanged(tx, ty) && columns.first <= x && x <= columns.last;
                    };
                    missed += changed && !within(canvas.graphics()) && !within(canvas.text());
                }
            }
            EXPECT_EQ(missed, 0) << "scale " << scale << (keep ? ", kept" : "") << ", after key "
                                 << next;
            if (next == 1) {
                arrowTiles = written;
            } else if (next == 13) {
                startOverTiles = written;
            }
            before = canvas;
            canvas.forgetChanges();
            if (next < keys.size()) {
                screen.pressKeys({keys[next++]});
            }
        });
        Demonstration(screen).run();
        EXPECT_EQ(next, keys.size());
        EXPECT_GT(arrowTiles, 0);
        EXPECT_LT(arrowTiles, tiles / 5) << "scale " << scale;
        // A start over clears a screen that is mostly background: only the
        // tiles that held the picture are written.
        EXPECT_GT(startOverTiles, 0);
        EXPECT_LT(startOverTiles, tiles / 2) << "scale " << scale;
    }
}

}  // namespace

namespace {

// A circle drawn again where it was draws only in the tiles written since,
// and one erased and drawn again is, with its erase kept back, left
// standing; the pictures must be those of drawing every circle whole. The run that
// draws whole gets a plane that is another after every key (a copy), so
// that no circle of it counts as drawn before. (The pictures are compared
// by a hash of their pixels, which keeps a hundred of them small.)
TEST(Canvas, CirclesDrawnAgainGiveThePicturesOfDrawingThemWhole) {
    // Arrows both ways, P' round past the chord ends, the circles moved and
    // resized, the lines and the hint, a start over.
    const std::string keys = repeated(kRight, 40) + repeated(kUp, 9) + "2468" +
                             repeated(kLeft, 12) + "6666" + repeated(kDown, 5) + "53" + "1x" +
                             "44" + repeated(kRight, 8) + "9" + repeated(kLeft, 3);
    for (const double scale : {1.0, 2.0, 2.2604651162790699}) {
        struct Run {
            Run(double scale, bool keep)
                : canvas(scale), glyphs(scale), screen(canvas, glyphs, keep) {}
            Canvas canvas;
            MarkerGlyphs glyphs;
            KeepingScreen screen;
            std::vector<std::size_t> pictures;
        };
        Run again(scale, false), whole(scale, false), kept(scale, true);
        for (Run* run : {&again, &whole, &kept}) {
            run->screen.pressKeys({});
            std::size_t next = 0;
            const auto sequence = keysOf(keys);
            run->screen.onIdle([&, run] {
                run->screen.settle();
                const auto hashOf = [](const Plane& plane) {
                    return std::hash<std::string_view>{}(
                        std::string_view(reinterpret_cast<const char*>(plane.pixels().data()),
                                         plane.pixels().size()));
                };
                run->pictures.push_back(hashOf(run->canvas.graphics()) * 31 +
                                        hashOf(run->canvas.text()));
                if (run == &whole) {
                    const Plane fresh = run->canvas.graphics();
                    run->canvas.graphics() = fresh;
                }
                if (next < sequence.size()) {
                    run->screen.pressKeys({sequence[next++]});
                }
            });
            Demonstration(run->screen).run();
        }
        ASSERT_EQ(again.pictures.size(), keys.size() + 1) << "scale " << scale;
        ASSERT_EQ(whole.pictures.size(), again.pictures.size()) << "scale " << scale;
        ASSERT_EQ(kept.pictures.size(), again.pictures.size()) << "scale " << scale;
        for (std::size_t i = 0; i < again.pictures.size(); ++i) {
            EXPECT_EQ(again.pictures[i], whole.pictures[i])
                << "scale " << scale << ", after key " << i;
            EXPECT_EQ(kept.pictures[i], whole.pictures[i])
                << "scale " << scale << ", erases kept, after key " << i;
        }
    }
}

}  // namespace

namespace {

// An erase kept back is drawn before whatever it must come before: the
// planes are then those of drawing every step as it comes, and every pixel
// changed lies in the columns written. Circles A and B cross each other and
// the line.
TEST(Canvas, ErasesKeptBackGiveThePicturesOfErasingAtOnce) {
    using Step = std::function<void(ScreenRuntime&)>;
    const Step a = [](ScreenRuntime& s) { s.circle(200, 220, 150, 15); };
    const Step b = [](ScreenRuntime& s) { s.circle(400, 220, 120, 15); };
    const Step eraseA = [](ScreenRuntime& s) { s.circle(200, 220, 150, 0); };
    const Step eraseB = [](ScreenRuntime& s) { s.circle(400, 220, 120, 0); };
    const Step movedB = [](ScreenRuntime& s) { s.circle(404, 220, 120, 15); };
    const Step line = [](ScreenRuntime& s) { s.line(0, 200, 640, 260, 9); };
    const Step eraseLine = [](ScreenRuntime& s) { s.line(0, 200, 640, 260, 0); };
    const Step others = [](ScreenRuntime& s) {
        for (int i = 0; i < 5; ++i) {
            s.circle(100 + 10 * i, 100, 40, 0);  // circles the screen has not kept
        }
    };
    const Step otherColour = [](ScreenRuntime& s) { s.circle(200, 220, 150, 12); };
    const Step box = [](ScreenRuntime& s) { s.fillBox(150, 60, 260, 90, 4); };
    const Step label = [](ScreenRuntime& s) { s.symbol(60, 210, "Ａ", 15); };
    const Step clear = [](ScreenRuntime& s) { s.clearScreen(); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    for (const Case& c : std::vector<Case>{
             {"erased and drawn again", {eraseA, a}},
             {"both erased, one moved", {eraseA, eraseB, eraseLine, a, movedB, line}},
             {"the moved one first", {eraseA, eraseB, eraseLine, movedB, a, line}},
             {"a line over it before", {eraseA, line, a}},
             {"a box and a label before", {eraseA, box, label, a}},
             {"left erased", {eraseA, eraseB}},
             {"erased twice", {eraseA, eraseA, a}},
             {"drawn in another colour", {eraseA, otherColour}},
             {"put out of the screen's list", {eraseA, others, line}},
             {"a clear between", {eraseA, clear, a, b}},
         }) {
        for (const double scale : {1.0, 2.2604651162790699}) {
            Fixture eager(scale);
            Canvas canvas(scale);
            MarkerGlyphs glyphs(scale);
            KeepingScreen kept(canvas, glyphs, true);
            for (ScreenRuntime* screen :
                 {static_cast<ScreenRuntime*>(&eager.screen), static_cast<ScreenRuntime*>(&kept)}) {
                for (const Step& step : {a, b, line, label}) {
                    step(*screen);
                }
            }
            kept.settle();
            const Canvas before = canvas;
            canvas.forgetChanges();
            for (const Step& step : c.steps) {
                step(eager.screen);
                step(kept);
            }
            kept.settle();
            EXPECT_TRUE(canvas.graphics() == eager.canvas.graphics())
                << c.what << " at scale " << scale;
            int missed = 0;
            const Plane& plane = canvas.graphics();
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const Plane::Columns columns = plane.changedColumns(y, x / Plane::kTile);
                    missed += plane.at(x, y) != before.graphics().at(x, y) &&
                              !(plane.tileChanged(x / Plane::kTile, y / Plane::kTile) &&
                                columns.first <= x && x <= columns.last);
                }
            }
            EXPECT_EQ(missed, 0) << c.what << " at scale " << scale;
        }
    }
}

// A circle erased and drawn again where it was, with nothing drawn across
// it, leaves the host nothing to show.
TEST(Canvas, ACircleErasedAndDrawnAgainIsNotWritten) {
    Canvas canvas(2);
    MarkerGlyphs glyphs(2);
    KeepingScreen screen(canvas, glyphs, true);
    screen.circle(200, 220, 150, 15);
    canvas.forgetChanges();
    screen.circle(200, 220, 150, 0);
    screen.circle(200, 220, 150, 15);
    screen.settle();
    for (int ty = 0; ty * Plane::kTile < canvas.height(); ++ty) {
        for (int tx = 0; tx * Plane::kTile < canvas.width(); ++tx) {
            EXPECT_FALSE(canvas.graphics().tileChanged(tx, ty)) << tx << ", " << ty;
        }
    }
}

}  // namespace

namespace {

// A fill reads only the rows of a tile written since the last fill with the
// same value: a pixel changed behind the plane's back (not marked) shows
// whether its row was read.
TEST(Plane, FillReadsOnlyTheRowsWrittenSinceTheLastFillWithItsValue) {
    struct Case {
        const char* what;
        int writeY, writeX0, writeX1;  // a marked write (none: y < 0)
        std::uint8_t first, second;    // the fills before and after
        bool tamperSurvives;
    };
    for (const Case& c : {
             Case{"nothing written since", -1, 0, 0, 0, 0, true},
             Case{"a write over its column", 41, 66, 80, 0, 0, false},
             Case{"a write in another row of its tile", 40, 66, 80, 0, 0, true},
             Case{"a write elsewhere in its row", 41, 72, 90, 0, 0, false},
             Case{"a write in its row in the next tile", 41, 96, 100, 0, 0, true},
             Case{"another value", -1, 0, 0, 0, 7, false},
         }) {
        Plane plane(200, 100, 0);
        plane.fill(c.first);
        if (c.writeY >= 0) {
            plane.fillSpan(c.writeY, c.writeX0, c.writeX1, 5);
        }
        plane.row(41)[71] = 3;  // tile (2, 1), not marked
        plane.fill(c.second);
        EXPECT_EQ(plane.at(71, 41) == 3, c.tamperSurvives) << c.what;
        for (int x = 60; x < 100; ++x) {
            if (x != 71) {
                EXPECT_EQ(plane.at(x, 41), c.second) << c.what << ", x " << x;
                EXPECT_EQ(plane.at(x, 40), c.second) << c.what << ", x " << x;
            }
        }
        EXPECT_EQ(plane.at(150, 90), c.second) << c.what;
    }
}

TEST(Plane, ColumnsWrittenAreKeptTileByTile) {
    // 200 pixels: tiles of 32 columns, the last one 8 wide.
    Plane plane(200, 100, 0);
    const auto columns = [&](int y, int tx) {
        const Plane::Columns c = plane.changedColumns(y, tx);
        return c.first > c.last ? std::pair{-1, -1} : std::pair{c.first, c.last};
    };
    EXPECT_EQ(columns(99, 6), std::pair(192, 199)) << "a new plane is written throughout";
    plane.forgetChanges();
    plane.fillSpan(40, 30, 100, 5);
    plane.set(3, 40, 5);
    plane.set(150, 41, 5);
    struct Case {
        int y, tx;
        std::pair<int, int> written;
    };
    for (const Case& c : {
             Case{40, 0, {3, 31}},  // the span's start and a pixel apart
             Case{40, 1, {32, 63}},
             Case{40, 3, {96, 100}},
             Case{40, 4, {-1, -1}},  // past the span
             Case{41, 4, {150, 150}},
             Case{41, 0, {-1, -1}},
         }) {
        EXPECT_EQ(columns(c.y, c.tx), c.written) << "row " << c.y << ", tile column " << c.tx;
    }
    plane.forgetChanges();
    EXPECT_EQ(columns(40, 0), std::pair(-1, -1));
    EXPECT_EQ(columns(41, 4), std::pair(-1, -1));
    // A clear writes, in each row of a tile, the columns from the first to
    // the last that held something else.
    plane.set(199, 60, 5);  // in the last tile, 8 wide
    plane.set(64, 61, 5);
    plane.set(71, 61, 5);
    plane.forgetChanges();
    plane.fill(0);
    EXPECT_TRUE(plane == Plane(200, 100, 0));
    EXPECT_EQ(columns(60, 6), std::pair(199, 199));
    EXPECT_EQ(columns(61, 2), std::pair(64, 71));
    EXPECT_EQ(columns(40, 3), std::pair(96, 100));
    EXPECT_EQ(columns(40, 0), std::pair(3, 31));
    EXPECT_EQ(columns(41, 4), std::pair(150, 150));
    EXPECT_EQ(columns(42, 3), std::pair(-1, -1)) << "held the background already";
    EXPECT_EQ(columns(40, 5), std::pair(-1, -1));
}

}  // namespace
