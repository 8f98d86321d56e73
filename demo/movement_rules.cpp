// SPDX-License-Identifier: MIT
#include "movement_rules.h"

#include <string>

#include "screen_runtime.h"

namespace {

// Moves first and checks afterwards: a key's step is applied, then a following rule takes it back
// if a limit is broken. The order therefore matters, and each undo must use the same step as the
// move.
float toFloat(double value) {
    return static_cast<float>(value);
}

// B would lie clear of A.
bool clearOfA(const FigureState& s) {
    // Strict, so circles that just touch are not clear.
    return double{s.BX} - s.BH > double{s.AX} + s.AH;
}

}  // namespace

void applyMovementRules(FigureState& s) {
    const auto pressed = [&s](char key) { return s.A_key == std::string(1, key); };
    const double step = s.IN;

    if (pressed(key_code::right)) {
        s.PP1 = toFloat(s.PP1 + step);
    }
    if (pressed(key_code::left)) {
        s.PP1 = toFloat(s.PP1 - step);
    }
    if (pressed(key_code::up)) {
        s.PP2 = toFloat(s.PP2 - step);
    }
    if (pressed(key_code::down)) {
        s.PP2 = toFloat(s.PP2 + step);
    }
    if (pressed('2')) {
        s.BH = toFloat(s.BH - step);
    }
    // With BX 450 and BH 100, shrinking to 95 gives 355 > 350, so BH returns to 100.
    if (pressed('2') && clearOfA(s)) {
        s.BH = toFloat(s.BH + step);
    }
    if (s.BH < 70) {
        s.BH = 70;
    }
    if (pressed('8')) {
        s.BH = toFloat(s.BH + step);
    }
    if (pressed('8') && s.BH > s.AH) {
        s.BH = toFloat(s.BH - step);
    }
    if (pressed('4')) {
        s.BX = toFloat(s.BX - step);
    }
    // Runs for every key, so shrinking B can also push it right: at BX 270, BH 120 to 115 moves BX
    // to 275.
    if (double{s.AX} + s.AH + 40 > double{s.BX} + s.BH) {
        s.BX = toFloat(s.BX + step);
    }
    if (pressed('6')) {
        s.BX = toFloat(s.BX + step);
    }
    if (pressed('6') && clearOfA(s)) {
        s.BX = toFloat(s.BX - step);
    }
}

void setStartingFigure(FigureState& s) {
    s.AX = 200, s.AY = 220, s.AH = 150;
    s.BX = 400, s.BY = 220, s.BH = 120;
    s.IN = 5;
    s.PP1 = -40;
    s.PP2 = 30;
    s.CEK = 0;
}
