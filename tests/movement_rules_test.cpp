// SPDX-License-Identifier: MIT
#include "movement_rules.h"

#include <gtest/gtest.h>

#include "demo_run.h"

namespace {

// Feeds single keys to applyMovementRules and checks the figure they leave. Each test starts from
// setStartingFigure; the table then overrides circle B's BX and BH and plays a whole key sequence
// on one state, so every step builds on the limits applied to the step before. The other two tests
// apply one key to a fresh figure, so nothing carries over between keys.
struct LimitCase {
    const char* what;
    float startBX, startBH;
    std::string keys;
    float BX, BH;
};

class MovementLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MovementLimits, KeepCircleBCuttingCircleA) {
    const LimitCase& c = GetParam();
    FigureState s;
    setStartingFigure(s);
    s.BX = c.startBX;
    s.BH = c.startBH;
    for (const char key : c.keys) {
        s.A_key = std::string(1, key);
        applyMovementRules(s);
    }
    EXPECT_EQ(s.BX, c.BX) << c.what;
    EXPECT_EQ(s.BH, c.BH) << c.what;
}

// The expected ends fit BX + BH of at least 390, BX - BH of at most 350 and BH from 70 to 150. Key
// 2 at 270, 120 gives radius 115 and sum 385, so BX rises by 5 to 275; at 470, 120 it would give
// 470 - 115 = 355, so the radius goes back to 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementLimits,
    ::testing::Values(
        LimitCase{"4 stops at 270", 400, 120, repeated("4", 40), 270, 120},
        LimitCase{"4 at 270 is pushed back", 270, 120, "4", 270, 120},
        LimitCase{"6 stops at 470", 400, 120, repeated("6", 40), 470, 120},
        LimitCase{"2 stops at 70", 400, 120, repeated("2", 40), 400, 70},
        LimitCase{"8 stops at 150", 400, 120, repeated("8", 40), 400, 150},
        LimitCase{"2 at the left end shrinks about the right side", 270, 120, "2", 275, 115},
        LimitCase{"2 at the right end is undone", 470, 120, "2", 470, 120},
        LimitCase{"touching position", 400, 120, repeated("2", 10) + repeated("6", 4), 420, 70},
        LimitCase{"past touching is undone", 400, 120, repeated("2", 10) + repeated("6", 5), 420,
                  70},
        LimitCase{"a radius below 70 is raised to it", 400, 60, "x", 400, 70}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MovementRules, ArrowsTurnPPrimeAndQPrime) {
    const std::pair<std::string_view, std::pair<float, float>> cases[] = {
        {kRight, {-35, 30}}, {kLeft, {-45, 30}}, {kUp, {-40, 25}}, {kDown, {-40, 35}}};
    for (const auto& [key, angles] : cases) {
        FigureState s;
        setStartingFigure(s);
        s.A_key = std::string(key);
        applyMovementRules(s);
        EXPECT_EQ(s.PP1, angles.first);
        EXPECT_EQ(s.PP2, angles.second);
    }
}

TEST(MovementRules, OtherKeysChangeNothing) {
    for (int code = 0; code < 256; ++code) {
        // The view leaves out the literal's terminating null, so code 0 is not found here and is
        // tested too.
        if (std::string_view("2468\x1c\x1d\x1e\x1f").find(static_cast<char>(code)) !=
            std::string_view::npos) {
            continue;
        }
        FigureState s;
        setStartingFigure(s);
        s.A_key = std::string(1, static_cast<char>(code));
        applyMovementRules(s);
        FigureState expected;
        setStartingFigure(expected);
        for (const auto& field : kNumericFields) {
            EXPECT_EQ(s.*field.member, expected.*field.member) << field.name << " key " << code;
        }
    }
}

}  // namespace
