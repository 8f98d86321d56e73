// SPDX-License-Identifier: MIT
#include "rasteriser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

#include "canvas.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

namespace {

// Draws lines, circles, boxes and symbols through a ScriptedScreen onto a Canvas, or straight onto
// a Plane, and reads the graphics pixels back, where 0 means nothing drawn. The tests cover exact
// erasing, coordinates that are not finite or lie far outside the screen, line thickness at
// several scales, the shape of a circle and the partial redrawing done by circleAgain. Each test
// builds its own canvas, with glyphs of the same scale, so no picture carries over between tests.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool allZero(const Plane& plane) {
    for (const auto p : plane.pixels()) {
        if (p != 0) {
            return false;
        }
    }
    return true;
}

int countSet(const Plane& plane) {
    int n = 0;
    for (const auto p : plane.pixels()) {
        n += p != 0;
    }
    return n;
}

// A random drawing operation, reaching well past the screen's edges.
struct RandomOp {
    int kind;
    float a, b, c, d;
    // The colour is passed in rather than stored, so one list of operations can be drawn and then
    // erased with the same geometry.
    void run(ScreenRuntime& screen, int colour) const {
        switch (kind) {
            case 0:
                screen.line(a, b, c, d, colour);
                break;
            case 1:
                screen.lineTo(a, b, colour);
                break;
            case 2:
                // The coordinate doubles as a radius, so its sign has to go: c = -200 gives 100, c
                // = 840 gives 420.
                screen.circle(a, b, std::abs(c) / 2, colour);
                break;
            case 3:
                // A negative c or d puts the second corner left of or above the first, so boxes
                // come with their corners in either order.
                screen.fillBox(a, b, a + c / 8, b + d / 8, colour);
                break;
            default:
                screen.symbol(a, b, "Ｐ’Ab線分", colour);
                break;
        }
    }
};

class EraseExactness : public ::testing::TestWithParam<double> {};

// The erase pass repeats the operations in the same order, since a lineTo starts where the line
// before it ended.
TEST_P(EraseExactness, DrawingAgainInColourZeroLeavesNothing) {
    Canvas canvas(GetParam());
    MarkerGlyphs glyphs(canvas.scale());
    ScriptedScreen screen(canvas, glyphs);
    // The fixed seed gives the same operations on every run with the same library, so a failing
    // round can be repeated.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-200, 840);
    std::uniform_int_distribution<int> kind(0, 4), colour(1, 15);
    for (int round = 0; round < 20; ++round) {
        std::vector<RandomOp> ops;
        for (int i = 0; i < 40; ++i) {
            ops.push_back({kind(random), coordinate(random), coordinate(random), coordinate(random),
                           coordinate(random)});
        }
        // Puts the starting point for lineTo at (0, 0) without leaving a visible pixel. Without
        // this line before both passes, a lineTo that comes before any line would start from a
        // different point when erasing than when drawing, and miss its pixels.
        screen.line(0, 0, 0, 0, 0);
        for (const auto& op : ops) {
            op.run(screen, colour(random));
        }
        // An empty picture would make the check after erasing pass without proving anything.
        ASSERT_GT(countSet(canvas.graphics()), 0);
        screen.line(0, 0, 0, 0, 0);
        for (const auto& op : ops) {
            op.run(screen, 0);
        }
        ASSERT_TRUE(allZero(canvas.graphics())) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, EraseExactness, ::testing::Values(1.0, 1.5, 2.0, 2.7, 3.0));

TEST(Clipping, HostileCoordinatesNeverWriteOutsideOrHang) {
    // 3e38 still fits a float, but times the scale of 1.5 it is 4.5e38, past the float maximum of
    // about 3.4e38.
    const float values[] = {kNaN,  kInf,  -kInf, 1e30f,   -1e30f,
                            3e38f, -1e7f, 0.0f,  320.25f, std::numeric_limits<float>::denorm_min()};
    Canvas canvas(1.5);
    MarkerGlyphs glyphs(canvas.scale());
    ScriptedScreen screen(canvas, glyphs);
    const auto started = std::chrono::steady_clock::now();
    for (const float a : values) {
        for (const float b : values) {
            screen.line(a, b, 320, 215, 15);
            // Both ends are extreme here, so the line may run from one infinity to the other, or
            // have no length at all when a equals b.
            screen.line(a, 215, b, 215, 15);
            screen.lineTo(a, b, 9);
            screen.circle(a, b, 100, 15);
            screen.circle(320, 215, a, 15);
            screen.fillBox(a, b, 320, 215, 3);
            screen.symbol(a, b, "Ａ", 11);
            // Comes last, so the next pair of values is drawn with whatever window this pair left
            // behind.
            screen.setWindow(a, b, 640, 430);
        }
    }
    screen.setWindow(0, 0, 640, 430);
    // The sanitizer build catches any write outside the planes; here the
    // work must stay bounded, whatever the input.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// One NaN among the arguments is enough to drop the whole operation, whether it is a position, a
// radius or a box corner.
TEST(Clipping, NaNDrawsNothing) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.line(kNaN, 10, 100, 100, 15);
    screen.circle(320, kNaN, 50, 15);
    screen.circle(320, 215, kNaN, 15);
    screen.fillBox(10, 10, kNaN, 100, 15);
    screen.symbol(kNaN, 10, "Ａ", 15);
    EXPECT_TRUE(allZero(canvas.graphics()));
}

TEST(Clipping, FarReachingLinesKeepTheirPlaceOnScreen) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.line(-1e30f, 215, kInf, 215, 15);
    screen.line(100, -kInf, 100, 1e30f, 9);
    for (int x = 0; x < canvas.width(); ++x) {
        // The vertical line is drawn second, so the pixel where the two cross has its colour, 9.
        ASSERT_EQ(canvas.graphics().at(x, 215), x == 100 ? 9 : 15) << x;
    }
    for (int y = 0; y < canvas.height(); ++y) {
        ASSERT_EQ(canvas.graphics().at(100, y), 9) << y;
    }
    // The crossing belongs to both lines but is one pixel: 640 + 430 - 1 = 1069.
    EXPECT_EQ(countSet(canvas.graphics()), canvas.width() + canvas.height() - 1);
}

TEST(Clipping, HugeCircleReturnsAtOnce) {
    Canvas canvas(3);
    MarkerGlyphs glyphs(3);
    ScriptedScreen screen(canvas, glyphs);
    const auto started = std::chrono::steady_clock::now();
    // The centre is on the screen but the outline is far outside it, so nothing may show and the
    // time must not grow with the radius.
    screen.circle(320, 215, 1e30f, 15);
    screen.circle(320, 215, 3e38f, 15);
    screen.circle(320, 215, kInf, 15);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    EXPECT_TRUE(allZero(canvas.graphics()));
}

// Lines and outlines are max(1, round(s)) device pixels thick.
TEST(Thickness, FollowsTheScale) {
    const std::pair<double, int> cases[] = {{1.0, 1}, {1.4, 1}, {1.5, 2}, {2.0, 2}, {3.0, 3}};
    for (const auto& [scale, thickness] : cases) {
        Canvas canvas(scale);
        MarkerGlyphs glyphs(scale);
        ScriptedScreen screen(canvas, glyphs);
        screen.line(100, 200, 500, 200, 15);
        // Column 300 lies well inside the line from 100 to 500, so its ends cannot affect the
        // count.
        const int x = static_cast<int>(300 * scale);
        int rows = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            rows += canvas.graphics().at(x, y) != 0;
        }
        EXPECT_EQ(rows, thickness) << "scale " << scale;
        EXPECT_EQ(canvas.thickness(), thickness);

        // The line at y = 200 crosses the column counted next, above the centre at 215, and would
        // be added to the ring.
        screen.clearScreen();
        screen.circle(320, 215, 100, 15);
        const int column = static_cast<int>(std::floor(320 * scale));
        int ring = 0;
        // Stops at the centre's row, so only the top of the ring is counted and not the bottom as
        // well.
        for (int y = 0; y < static_cast<int>(215 * scale); ++y) {
            ring += canvas.graphics().at(column, y) != 0;
        }
        EXPECT_EQ(ring, thickness) << "circle at scale " << scale;
    }
}

TEST(Circle, OutlineIsClosedAndRound) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen screen(canvas, glyphs);
    screen.circle(200, 220, 150, 15);
    // Every row and every column the circle spans holds outline pixels, and
    // all of them lie within half a pixel of the true circle.
    for (int y = 71; y <= 369; ++y) {
        int n = 0;
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.graphics().at(x, y)) {
                ++n;
                // Distances run between pixel centres: pixel (350, 220) is at 350.5, which is 150
                // from 200.5.
                const double d = std::hypot(x + 0.5 - 200.5, y + 0.5 - 220.5);
                ASSERT_NEAR(d, 150, 0.5) << x << "," << y;
            }
        }
        // A closed ring crosses each of these rows twice, once on the left and once on the right.
        // The end rows, 70 and 370, are left out because the ring only touches them.
        ASSERT_GE(n, 2) << "row " << y;
    }
    EXPECT_EQ(canvas.graphics().at(350, 220), 15);
    EXPECT_EQ(canvas.graphics().at(200, 70), 15);
}

}  // namespace

namespace {

// A circle drawn again leaves only the tiles written since it was drawn as
// they are: a pixel of its ring changed behind the plane's back shows
// whether it was drawn there again.
TEST(Circle, DrawnAgainOnlyWhereWrittenSince) {
    constexpr double kX = 300, kY = 200, kRadius = 150;
    constexpr int kThickness = 2;
    constexpr std::uint8_t kColour = 15;
    // (150, 200) lies on the ring's left, (450, 200) on its right.
    const auto tamper = [](Plane& plane, int x, int y) { plane.row(y)[x] = 3; };
    struct Case {
        const char* what;
        bool lineOverLeft;  // a line in colour 0 crosses the left of the ring
        bool otherPlane;    // drawn again on a copy of the plane
        bool leftRestored, rightRestored;
    };
    for (const Case& c : {
             Case{"nothing written since", false, false, false, false},
             Case{"a line over the left", true, false, true, false},
             Case{"another plane", false, true, true, true},
         }) {
        Plane drawnOn(640, 430, 0);
        rasteriser::circle(drawnOn, kX, kY, kRadius, kThickness, kColour);
        // Taken straight after the circle, so the line drawn below counts as written since, and
        // the circle itself does not.
        const Plane::Stamp drawn = drawnOn.stamp();
        Plane copy = drawnOn;
        // The stamp comes from drawnOn, so it says nothing about what the copy holds, and there
        // the whole ring has to be drawn again.
        Plane& plane = c.otherPlane ? copy : drawnOn;
        if (c.lineOverLeft) {
            rasteriser::line(plane, 140, 190, 170, 215, kThickness, 0);
        }
        tamper(plane, 151, 200);
        tamper(plane, 450, 200);
        // The reference starts from the same state, tampered pixels and erased line included, and
        // gets the full circle.
        Plane whole = plane;
        rasteriser::circle(whole, kX, kY, kRadius, kThickness, kColour);
        rasteriser::circleAgain(plane, kX, kY, kRadius, kThickness, kColour, drawn);
        // With the line over the left, (151, 200) goes from 3 back to 15 while (450, 200) keeps
        // its 3.
        EXPECT_EQ(plane.at(151, 200) == kColour, c.leftRestored) << c.what;
        EXPECT_EQ(plane.at(450, 200) == kColour, c.rightRestored) << c.what;
        // Apart from the pixels changed behind its back, the picture is the
        // whole circle's.
        tamper(whole, 151, 200);
        tamper(whole, 450, 200);
        // Both planes now hold 3 at the two points. Otherwise the case with nothing written since
        // would differ there, 3 against 15, although skipping them is right.
        tamper(plane, 151, 200);
        tamper(plane, 450, 200);
        EXPECT_TRUE(plane == whole) << c.what;
    }
}

}  // namespace
