// SPDX-License-Identifier: MIT
// The choice of keys for pointer gestures, as tables: where a press takes
// hold, and which keys a drag hands out from a given figure until it stops.

#include "pointer_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "demo_run.h"
#include "figure_pass.h"
#include "movement_rules.h"
#include "test_screens.h"

namespace {

// The figure with circle B and P', Q' where given, worked out by a draw
// pass as the program would have it on the screen.
FigureState figure(float BX = 400, float BH = 120, float PP1 = -40, float PP2 = 30) {
    FigureState s;
    setStartingFigure(s);
    s.BX = BX;
    s.BH = BH;
    s.PP1 = PP1;
    s.PP2 = PP2;
    s.Z = 1;
    NullScreen screen;
    FigurePass(s, screen);
    return s;
}

// The point in direction `degrees` from circle B's centre, `reach` away.
std::pair<double, double> around(const FigureState& s, double degrees, double reach) {
    const double a = degrees * std::numbers::pi / 180;
    return {s.BX + reach * std::cos(a), s.BY + reach * std::sin(a)};
}

struct HitCase {
    const char* what;
    FigureState state;
    DemoMode mode;
    double x, y;
    Hold hold;
    char key = 0;
    // Device pixels to a unit: a window at scale 2, where the reaches are
    // their units, unless a case says otherwise.
    double pixelsPerUnit = 2;
};

// CSS pixels (or a window's pixels) to a unit: a 390 x 844 phone, its
// picture 390 wide; a 1024 x 768 tablet, 1024 wide; a 1920 x 1200 projector
// at density 1, 1200 high.
constexpr double kPhone = 390.0 / 640, kTablet = 1024.0 / 640, kProjector = 1200.0 / 430;

class PointerHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(PointerHits, TakeHoldOfWhatIsUnderThePress) {
    const HitCase& c = GetParam();
    const PointerHit hit = hitTest(c.state, c.mode, c.x, c.y, c.pixelsPerUnit);
    EXPECT_EQ(static_cast<int>(hit.hold), static_cast<int>(c.hold)) << c.what;
    EXPECT_EQ(hit.key, c.key) << c.what;
}

constexpr auto loop = DemoMode::loop, prompt = DemoMode::prompt, ended = DemoMode::ended;

// The start figure: P' at about (491.93, 142.87), Q' at (503.92, 280.00),
// circle B about (400, 220) with radius 120. The third instruction line
// starts at column 6 of row 2 (y 32 to 48): 6 + 3 + 4 cells of spaces,
// "（" at column 19, then 終了＝１ in columns 21-28 (x 168-232), 最初へ＝９
// in 31-40 (x 248-328), 助言＝３ in 43-50 (x 344-408), 補助線＝５ in 53-62
// (x 424-504). The prompt starts at column 0 of row 23 (y 368 to 384):
// Ｙ＝１ in columns 16-21 (x 128-176), はじめに＝９ in 24-35 (x 192-288).
INSTANTIATE_TEST_SUITE_P(
    Table, PointerHits,
    ::testing::Values(
        HitCase{"on P'", figure(), loop, 492, 143, Hold::pPrime},
        HitCase{"19 units off P'", figure(), loop, 492 + 19, 143, Hold::pPrime},
        HitCase{"21 units off P'", figure(), loop, 492 + 21, 143, Hold::nothing},
        HitCase{"on Q'", figure(), loop, 504, 280, Hold::qPrime},
        HitCase{"between P' and Q', nearer P'", figure(400, 120, 0, 10), loop, 521, 226,
                Hold::pPrime},
        HitCase{"between P' and Q', nearer Q'", figure(400, 120, 0, 10), loop, 520, 236,
                Hold::qPrime},
        HitCase{"on B's outline", figure(), loop, 400, 100, Hold::outline},
        HitCase{"12 units outside the outline", figure(), loop, 400, 88, Hold::outline},
        HitCase{"13 units outside the outline", figure(), loop, 400, 87, Hold::nothing},
        HitCase{"12 units inside the outline", figure(), loop, 400, 112, Hold::outline},
        HitCase{"13 units inside the outline", figure(), loop, 400, 113, Hold::inside},
        HitCase{"B's centre", figure(), loop, 400, 220, Hold::inside},
        HitCase{"circle A's outline", figure(), loop, 50, 220, Hold::nothing},
        HitCase{"an empty corner", figure(), loop, 10, 420, Hold::nothing},
        HitCase{"終了＝１, first unit", figure(), loop, 168, 32, Hold::word, '1'},
        HitCase{"終了＝１, last unit", figure(), loop, 231.9, 47.9, Hold::word, '1'},
        HitCase{"the 、 after 終了＝１", figure(), loop, 232, 40, Hold::nothing},
        HitCase{"最初へ＝９", figure(), loop, 248, 40, Hold::word, '9'},
        HitCase{"最初へ＝９, last unit", figure(), loop, 327.9, 40, Hold::word, '9'},
        HitCase{"助言＝３", figure(), loop, 344, 40, Hold::word, '3'},
        HitCase{"補助線＝５", figure(), loop, 503, 33, Hold::word, '5'},
        HitCase{"the ） after 補助線＝５", figure(), loop, 504, 40, Hold::nothing},
        HitCase{"the （ before 終了＝１", figure(), loop, 167.9, 40, Hold::nothing},
        HitCase{"row 1 above 終了＝１", figure(), loop, 200, 31.9, Hold::nothing},
        HitCase{"below 終了＝１", figure(), loop, 200, 48, Hold::nothing},
        HitCase{"the prompt's place, no prompt", figure(), loop, 130, 370, Hold::nothing},
        HitCase{"Ｙ＝１", figure(), prompt, 128, 368, Hold::word, '1'},
        HitCase{"Ｙ＝１, last unit", figure(), prompt, 175.9, 383.9, Hold::word, '1'},
        HitCase{"the ， between the answers", figure(), prompt, 180, 370, Hold::nothing},
        HitCase{"はじめに＝９", figure(), prompt, 192, 376, Hold::word, '9'},
        HitCase{"はじめに＝９, last unit", figure(), prompt, 287.9, 376, Hold::word, '9'},
        HitCase{"終了しますか at the prompt", figure(), prompt, 10, 376, Hold::nothing},
        HitCase{"P' at the prompt", figure(), prompt, 492, 143, Hold::nothing},
        HitCase{"inside B at the prompt", figure(), prompt, 400, 220, Hold::nothing},
        HitCase{"終了＝１ at the prompt", figure(), prompt, 200, 40, Hold::nothing},
        HitCase{"P' after the end", figure(), ended, 492, 143, Hold::nothing},
        HitCase{"Ｙ＝１ after the end", figure(), ended, 130, 370, Hold::nothing},
        // In device pixels: P' within 24, the outline within 16 either
        // side, a word's cells padded to 24 high, never less than the units
        // above. Outward from P' (angle -40) and up from the outline's top.
        HitCase{"phone: 38 units beyond P'", figure(), loop, 400 + 158 * 0.76604,
                220 - 158 * 0.64279, Hold::pPrime, 0, kPhone},
        HitCase{"phone: 41 units beyond P'", figure(), loop, 400 + 161 * 0.76604,
                220 - 161 * 0.64279, Hold::nothing, 0, kPhone},
        HitCase{"tablet: 19 units beyond P'", figure(), loop, 400 + 139 * 0.76604,
                220 - 139 * 0.64279, Hold::pPrime, 0, kTablet},
        HitCase{"tablet: 21 units beyond P'", figure(), loop, 400 + 141 * 0.76604,
                220 - 141 * 0.64279, Hold::nothing, 0, kTablet},
        HitCase{"projector: 21 units beyond P'", figure(), loop, 400 + 141 * 0.76604,
                220 - 141 * 0.64279, Hold::nothing, 0, kProjector},
        HitCase{"phone: 26 units outside the outline", figure(), loop, 400, 74, Hold::outline, 0,
                kPhone},
        HitCase{"phone: 27 units outside the outline", figure(), loop, 400, 73, Hold::nothing, 0,
                kPhone},
        HitCase{"phone: 26 units inside the outline", figure(), loop, 400, 126, Hold::outline, 0,
                kPhone},
        HitCase{"tablet: 13 units outside the outline", figure(), loop, 400, 87, Hold::nothing, 0,
                kTablet},
        HitCase{"projector: 12 units outside the outline", figure(), loop, 400, 88, Hold::outline,
                0, kProjector},
        // On a phone 24 CSS pixels are 39.4 units: 11.7 above and below.
        HitCase{"phone: 10 CSS pixels below 終了＝１'s middle", figure(), loop, 200,
                40 + 10 / kPhone, Hold::word, '1', kPhone},
        HitCase{"phone: 11 units below 終了＝１", figure(), loop, 200, 59, Hold::word, '1', kPhone},
        HitCase{"phone: 12 units below 終了＝１", figure(), loop, 200, 60, Hold::nothing, 0,
                kPhone},
        HitCase{"phone: 11 units above 終了＝１", figure(), loop, 200, 21, Hold::word, '1', kPhone},
        HitCase{"phone: between two words", figure(), loop, 240, 40, Hold::nothing, 0, kPhone},
        // P' at the top of a large circle B, (400, 70): in 助言＝３'s padding
        // the nearer of the two wins.
        HitCase{"phone: 9 units below 助言＝３, 13 from P'", figure(400, 150, -90), loop, 400, 57,
                Hold::word, '3', kPhone},
        HitCase{"phone: 11.5 units below 助言＝３, 10.5 from P'", figure(400, 150, -90), loop, 400,
                59.5, Hold::pPrime, 0, kPhone},
        HitCase{"phone: on 助言＝３, 23 from P'", figure(400, 150, -90), loop, 400, 47, Hold::word,
                '3', kPhone},
        HitCase{"phone: 11 units below 助言＝３, 13.8 from the outline", figure(400, 150, -90),
                loop, 370, 59, Hold::word, '3', kPhone},
        HitCase{"phone: 11 units below Ｙ＝１", figure(), prompt, 150, 395, Hold::word, '1',
                kPhone},
        HitCase{"tablet: 10 CSS pixels below 終了＝１'s middle", figure(), loop, 200,
                40 + 10 / kTablet, Hold::word, '1', kTablet},
        HitCase{"tablet: just below 終了＝１", figure(), loop, 200, 48, Hold::nothing, 0, kTablet},
        HitCase{"projector: 10 CSS pixels below 終了＝１'s middle", figure(), loop, 200,
                40 + 10 / kProjector, Hold::word, '1', kProjector}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct DragCase {
    const char* what;
    FigureState state;
    Drag drag;
    std::string keys;        // handed out, each applied as the program does, until none
    float BX, BH, PP1, PP2;  // the figure then
};

class PointerDrags : public ::testing::TestWithParam<DragCase> {};

TEST_P(PointerDrags, HandOutKeysUntilTheFigureIsNearest) {
    const DragCase& c = GetParam();
    FigureState s = c.state;
    std::string keys;
    while (const char key = dragKey(s, c.drag)) {
        ASSERT_LT(keys.size(), 200u) << c.what << ": the drag does not stop";
        keys += key;
        s.A_key = std::string(1, key);
        applyMovementRules(s);
    }
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(s.BX, c.BX) << c.what;
    EXPECT_EQ(s.BH, c.BH) << c.what;
    EXPECT_EQ(s.PP1, c.PP1) << c.what;
    EXPECT_EQ(s.PP2, c.PP2) << c.what;
}

Drag towards(Hold hold, const FigureState& s, double degrees, double reach) {
    const auto [x, y] = around(s, degrees, reach);
    return {hold, x, y};
}

Drag inside(double fromX, double fromBX, double x) {
    return {Hold::inside, x, 220, fromX, fromBX};
}

const std::string R(kRight), L(kLeft), U(kUp), D(kDown);

INSTANTIATE_TEST_SUITE_P(
    Table, PointerDrags,
    ::testing::Values(
        DragCase{"P' to 0 degrees", figure(), towards(Hold::pPrime, figure(), 0, 80),
                 repeated(R, 8), 400, 120, 0, 30},
        DragCase{"P' to -42: -40 is the nearest step", figure(),
                 towards(Hold::pPrime, figure(), -42, 150), "", 400, 120, -40, 30},
        DragCase{"P' to -37.4: -35 is nearer", figure(),
                 towards(Hold::pPrime, figure(), -37.4, 150), R, 400, 120, -35, 30},
        DragCase{"P' to -62.4: -60 is nearer", figure(), towards(Hold::pPrime, figure(), -62.4, 50),
                 repeated(L, 4), 400, 120, -60, 30},
        DragCase{"P' the shorter way across 180", figure(400, 120, 170),
                 towards(Hold::pPrime, figure(), -170, 100), repeated(R, 4), 400, 120, 190, 30},
        DragCase{"P' the shorter way back across 180", figure(400, 120, -170),
                 towards(Hold::pPrime, figure(), 170, 100), repeated(L, 4), 400, 120, -190, 30},
        DragCase{"P' after two turns", figure(400, 120, 730),
                 towards(Hold::pPrime, figure(), 0, 100), repeated(L, 2), 400, 120, 720, 30},
        DragCase{"P' straight across goes clockwise", figure(400, 120, 0),
                 towards(Hold::pPrime, figure(), 180, 100), repeated(R, 36), 400, 120, 180, 30},
        DragCase{"Q' to 90 degrees", figure(), towards(Hold::qPrime, figure(), 90, 100),
                 repeated(D, 12), 400, 120, -40, 90},
        DragCase{"Q' to -90, the shorter way", figure(), towards(Hold::qPrime, figure(), -90, 100),
                 repeated(U, 24), 400, 120, -40, -90},
        DragCase{"the outline out to 150", figure(), towards(Hold::outline, figure(), 10, 150),
                 "888888", 400, 150, -40, 30},
        DragCase{"the outline past 150 stops there", figure(),
                 towards(Hold::outline, figure(), 10, 190), "888888", 400, 150, -40, 30},
        DragCase{"the outline at 150, pulled further", figure(400, 150),
                 towards(Hold::outline, figure(), 10, 190), "", 400, 150, -40, 30},
        DragCase{"the outline in to 92: 90 is nearer", figure(),
                 towards(Hold::outline, figure(), 200, 92), "222222", 400, 90, -40, 30},
        DragCase{"the outline past 70 stops there", figure(),
                 towards(Hold::outline, figure(), 90, 20), repeated("2", 10), 400, 70, -40, 30},
        DragCase{"the outline where B would lie clear of A", figure(470),
                 towards(Hold::outline, figure(470), 0, 60), "", 470, 120, -40, 30},
        // At BX 270 the shrinking circle is pushed right by rule 11: its
        // right-hand side stays, its left-hand side follows twice as fast.
        DragCase{"the pushed outline's left side", figure(270),
                 towards(Hold::outline, figure(270), 180, 100), "22", 280, 110, -40, 30},
        DragCase{"the pushed outline's right side stays", figure(270),
                 towards(Hold::outline, figure(270), 0, 100), "", 270, 120, -40, 30},
        DragCase{"inside B, 37 to the right", figure(), inside(400, 400, 437), repeated("6", 7),
                 435, 120, -40, 30},
        DragCase{"inside B, 12.4 to the left", figure(), inside(420, 400, 407.6), repeated("4", 2),
                 390, 120, -40, 30},
        DragCase{"inside B, past the right limit", figure(), inside(400, 400, 700),
                 repeated("6", 14), 470, 120, -40, 30},
        DragCase{"inside B, past the left limit", figure(), inside(400, 400, 0), repeated("4", 26),
                 270, 120, -40, 30},
        DragCase{"inside a small B, to the touching position", figure(400, 70),
                 inside(400, 400, 500), repeated("6", 4), 420, 70, -40, 30},
        DragCase{"inside B, held at the press", figure(), inside(400, 400, 400), "", 400, 120, -40,
                 30},
        DragCase{"holding nothing", figure(), Drag{Hold::nothing, 0, 0}, "", 400, 120, -40, 30},
        DragCase{"holding a word", figure(), Drag{Hold::word, 200, 40}, "", 400, 120, -40, 30}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
