// SPDX-License-Identifier: MIT
// Pointer gestures through the whole demonstration, headless: what a tap,
// a press and a drag hand out, and how a drag gives way to the keyboard.

#include "pointer_gestures.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "canvas.h"
#include "demo_run.h"
#include "input_script.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

namespace {

using Kind = PointerAction::Kind;

ScriptInput press(double x, double y) {
    return PointerAction{Kind::press, x, y};
}
ScriptInput move(double x, double y) {
    return PointerAction{Kind::move, x, y};
}
ScriptInput release(double x, double y) {
    return PointerAction{Kind::release, x, y};
}
ScriptInput cancel() {
    return PointerAction{Kind::cancel};
}
ScriptInput key(std::string_view k) {
    return std::string(k);
}

// The demonstration run with a script; `keys` are those it was handed, from
// the script and from the gestures alike.
struct PointerRun {
    PointerRun(std::deque<ScriptInput> inputs, double pixelsPerUnit)
        : canvas(1),
          glyphs(1),
          scripted(canvas, glyphs),
          demo(scripted),
          gestures(demo),
          script(std::move(inputs), gestures) {
        gestures.setPixelsPerUnit(pixelsPerUnit);
        scripted.onIdle([this] {
            if (demo.mode() == DemoMode::ended) {
                return;
            }
            if (auto next = script.next()) {
                keys += *next;
                scripted.pressKeys({*next});
            }
        });
        demo.run();
    }

    Canvas canvas;
    MarkerGlyphs glyphs;
    ScriptedScreen scripted;
    Demonstration demo;
    PointerGestures gestures;
    InputScript script;
    std::string keys;
};

struct GestureCase {
    const char* what;
    std::deque<ScriptInput> script;
    std::string keys;
    // Device pixels to a unit: a window at scale 2, where the slop is its
    // 6 units, unless a case says otherwise.
    double pixelsPerUnit = 2;
};

// CSS pixels to a unit on a 390 x 844 phone: the picture 390 wide.
constexpr double kPhone = 390.0 / 640;

class Gestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, HandOutTheProgramsKeys) {
    const GestureCase& c = GetParam();
    EXPECT_EQ(PointerRun(c.script, c.pixelsPerUnit).keys, c.keys) << c.what;
}

const std::string R(kRight), L(kLeft);

// P' starts at about (491.93, 142.87); the words of the third instruction
// line and of the prompt as in pointer_choice_test.cpp.
INSTANTIATE_TEST_SUITE_P(
    Table, Gestures,
    ::testing::Values(
        GestureCase{"tap 終了＝１", {press(200, 40), release(200, 40)}, "1"},
        GestureCase{"tap 最初へ＝９", {press(280, 40), release(280, 40)}, "9"},
        GestureCase{"tap 助言＝３", {press(370, 40), release(370, 40)}, "3"},
        GestureCase{"tap 補助線＝５", {press(460, 40), release(460, 40)}, "5"},
        GestureCase{"tap between two words", {press(240, 40), release(240, 40)}, ""},
        GestureCase{"tap on nothing", {press(10, 420), release(10, 420)}, ""},
        GestureCase{"a tap that wobbles less than the slop",
                    {press(200, 40), move(203, 43), release(204, 44)},
                    "1"},
        GestureCase{"a press that slides off a word",
                    {press(200, 40), move(200, 46), move(200, 40), release(200, 40)},
                    ""},
        // The slop is 10 CSS pixels: 16.4 units on a phone.
        GestureCase{"a phone's tap that slides 8 CSS pixels",
                    {press(200, 40), move(200 + 8 / kPhone, 40), release(200 + 8 / kPhone, 40)},
                    "1",
                    kPhone},
        GestureCase{"a phone's press that slides 11 CSS pixels",
                    {press(200, 40), move(200 + 11 / kPhone, 40), release(200 + 11 / kPhone, 40)},
                    "",
                    kPhone},
        GestureCase{"a window's tap that slides 8 pixels at scale 1",
                    {press(200, 40), move(208, 40), release(208, 40)},
                    "1",
                    1},
        GestureCase{"a tap on P' moves nothing", {press(492, 143), release(492, 143)}, ""},
        GestureCase{"P' pressed and barely moved",
                    {press(492, 143), move(496, 143), release(496, 143)},
                    ""},
        GestureCase{"P' dragged to 0 degrees",
                    {press(492, 143), move(520, 220), release(520, 220)},
                    repeated(R, 8)},
        GestureCase{"a drag that is cancelled",
                    {press(492, 143), move(520, 220), cancel(), move(400, 400), release(400, 400)},
                    repeated(R, 8)},
        GestureCase{
            "a drag waits after a key, then goes on",
            {press(492, 143), move(520, 220), key(L), key(L), move(521, 220), release(521, 220)},
            repeated(R, 8) + L + L + R + R},
        GestureCase{"inside B counts from where a key left it",
                    {press(400, 220), move(420, 220), key("4"), move(430, 220), release(430, 220)},
                    "6666"
                    "4"
                    "66"},
        GestureCase{"at the prompt a drag does nothing",
                    {key("1"), press(492, 143), move(520, 220), release(520, 220)},
                    "1"},
        GestureCase{
            "at the prompt: はじめに＝９", {key("1"), press(240, 376), release(240, 376)}, "19"},
        GestureCase{"at the prompt: Ｙ＝１ ends",
                    {key("1"), press(150, 376), release(150, 376), key("5")},
                    "11"},
        GestureCase{"Ｙ＝１ without the prompt", {press(150, 376), release(150, 376)}, ""},
        GestureCase{"終了＝１, then Ｙ＝１",
                    {press(200, 40), release(200, 40), press(150, 376), release(150, 376)},
                    "11"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A release ends the drag where the figure is, though it has not reached
// the pointer yet.
TEST(Gestures, ReleaseStopsTheFigure) {
    Canvas canvas(1);
    MarkerGlyphs glyphs(1);
    ScriptedScreen scripted(canvas, glyphs);
    Demonstration demo(scripted);
    PointerGestures gestures(demo);
    std::string keys;
    int idle = 0;
    scripted.onIdle([&] {
        if (++idle == 1) {
            gestures.press(492, 143);
            gestures.move(520, 220);
        } else if (idle == 4) {
            EXPECT_TRUE(gestures.canGrab(0, 0)) << "a drag holds P' wherever the pointer is";
            gestures.release(520, 220);
            EXPECT_FALSE(gestures.canGrab(0, 0));
        }
        if (const std::string key = gestures.takeKey(); !key.empty()) {
            keys += key;
            scripted.pressKeys({key});
        }
    });
    demo.run();
    EXPECT_EQ(keys, repeated(R, 3));
    EXPECT_EQ(demo.state().PP1, -25);
}

}  // namespace
