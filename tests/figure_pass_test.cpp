// SPDX-License-Identifier: MIT
#include "figure_pass.h"

#include <gtest/gtest.h>

#include "movement_rules.h"
#include "recording_screen.h"
#include "test_screens.h"

namespace {

// Pins the numbers one figure pass leaves in its state: a fresh state gets its starting values,
// then Z = 1, goes through the pass once, and is compared field by field.
FigureState startingFigure() {
    FigureState s;
    setStartingFigure(s);
    s.Z = 1;
    return s;
}

TEST(FigurePass, StartingFigureMatchesTheConstruction) {
    FigureState s = startingFigure();
    NullScreen screen;
    FigurePass(s, screen);

    EXPECT_FLOAT_EQ(s.XX, 320.25f);
    EXPECT_NEAR(s.YYYY, 89.666, 1e-3);
    EXPECT_EQ(s.Y1, 131);
    EXPECT_EQ(s.Y2, 309);
    EXPECT_NEAR(s.PBX, 491.93, 0.01);
    EXPECT_NEAR(s.PBY, 142.87, 0.01);
    EXPECT_NEAR(s.KAKUDOA, 224.41, 0.01);
    EXPECT_NEAR(s.PAX, 92.85, 0.01);
    EXPECT_NEAR(s.PAY, 115.03, 0.01);
    EXPECT_NEAR(s.QBX, 503.92, 0.01);
    EXPECT_NEAR(s.QBY, 280.00, 0.01);
    EXPECT_NEAR(s.KAKUDOB, 125.55, 0.01);
    EXPECT_NEAR(s.QAX, 112.79, 0.01);
    EXPECT_NEAR(s.QAY, 342.04, 0.01);
    // The two segments the learner is asked about are (nearly) parallel.
    EXPECT_NEAR((s.QAY - s.PAY) / (s.QAX - s.PAX), 11.39, 0.01);
    // The run here is only about 503.92 - 491.93 = 11.99, so a 0.01 shift in either X moves this
    // slope by nearly the whole tolerance.
    EXPECT_NEAR((s.QGY - s.PGY) / (s.QBX - s.PBX), 11.43, 0.01);
}
}  // namespace
