// SPDX-License-Identifier: MIT
#include "recording_screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>
#include <vector>

#include "demo_run.h"
#include "test_screens.h"

namespace {

// Checks that replay turns a recorded ScreenOp back into the screen call it came from. A list of
// operations is replayed into a RecordingScreen, whose own record must equal the list, so a
// swapped argument or wrong call shows up.
TEST(Replay, CallsTheOperationEachOpStandsFor) {
    const std::vector<ScreenOp> ops = {
        ScreenOp::clearScreen(),
        ScreenOp::setWindow(0.0f, -5.5f, 320.0f, 215.25f),
        ScreenOp::locate(6, 23),
        ScreenOp::print("ＡＢ,", false),
        ScreenOp::print("", true),
        ScreenOp::line(10.0f, 20.0f, 300.5f, 40.0f, 9),
        ScreenOp::lineTo(-3.0f, 400.0f, 15),
        ScreenOp::fillBox(640.0f, 400.0f, 0.0f, 50.0f, 0),
        ScreenOp::circle(400.0f, 220.0f, 120.0f, 14),
        ScreenOp::symbol(50.0f, 380.0f, "Ｐ’", 11),
        ScreenOp::end(),
    };
    NullScreen null;
    RecordingScreen recorder(null);
    for (const ScreenOp& op : ops) {
        replay(op, recorder);
    }
    EXPECT_EQ(recorder.takeOps(), ops);
}

TEST(Replay, RefusesWhatNoOperationTakes) {
    NullScreen null;
    // The arguments would suit a circle; the unknown name alone is refused.
    EXPECT_THROW(replay({"circles", {1.0f, 2.0f, 3.0f, 4}}, null), std::invalid_argument);
    // The name is known, but locate takes integers and the variants hold floats, which are not
    // converted.
    EXPECT_THROW(replay({"locate", {1.0f, 2.0f}}, null), std::bad_variant_access);
}

}  // namespace
