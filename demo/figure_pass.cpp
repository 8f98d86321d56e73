// SPDX-License-Identifier: MIT
#include "figure_pass.h"

#include <cmath>
#include <string>

namespace {

// Degrees to radians and back, with the constants the figure was built on.
constexpr double kRadiansPerDegree = 0.017453292222222222;
constexpr double kPi = 3.1415926;

// Minimum distance on both axes below which P' (or Q') counts as sitting on
// its chord end, where the secant's direction is not to be trusted.
constexpr double kNearChordEnd = 12;

float toFloat(double value) {
    return static_cast<float>(value);
}

// A true comparison counts -1, a false one 0.
double truth(bool condition) {
    return condition ? -1.0 : 0.0;
}

// n in a draw pass, 0 in an erase pass.
int passColour(const FigureState& s, double n) {
    return static_cast<int>(std::lround(truth(s.Z == 0) * n + n));
}

bool isArrowKey(const std::string& key) {
    return key > std::string(1, '\x1b') && key < std::string(1, '\x20');
}

void drawCircles(const FigureState& s, ScreenRuntime& screen) {
    if (s.Z == 0 && isArrowKey(s.A_key)) {
        return;  // an arrow moves only P' and Q': the circles stay as drawn
    }
    const int c15 = passColour(s, 15);
    screen.circle(s.AX, s.AY, s.AH, c15);
    screen.circle(s.BX, s.BY, s.BH, c15);
}

void workOutCommonChord(FigureState& s) {
    const double ah = s.AH, bh = s.BH, ax = s.AX, bx = s.BX;
    s.XX = toFloat((ah * ah - bh * bh) / ((bx - ax) * 2) + (ax + bx) / 2);
    const double offset = double{s.XX} - s.AX;
    s.YYYY = toFloat(std::sqrt(ah * ah - offset * offset));
    s.Y1 = toFloat(double{s.AY} - std::floor(s.YYYY));
    s.Y2 = toFloat(double{s.AY} + std::floor(s.YYYY));
}

// The fields of one secant: P'-A-P, or Q'-B-Q.
struct Secant {
    float angle;   // of P' (Q') on circle B, degrees
    float chordY;  // y of A (B)
    float& onB_X;
    float& onB_Y;
    float& onB_drawY;
    float& angleOnA;  // KAKUDOA (KAKUDOB)
    float& onA_X;
    float& onA_Y;
    float& onA_drawY;
};

void workOutSecant(FigureState& s, Secant secant, ScreenRuntime& screen) {
    s.PAI = toFloat(kRadiansPerDegree * secant.angle);
    secant.onB_X = toFloat(s.BH * std::cos(double{s.PAI}) + s.BX);
    secant.onB_Y = toFloat(s.BH * std::sin(double{s.PAI}) + s.BY);
    secant.onB_drawY = secant.onB_Y;

    s.YG = secant.chordY;
    s.KAKU1 = toFloat(std::atan((double{s.YG} - s.AY) / (double{s.XX} - s.AX)));
    s.KAKUDO1 = toFloat(double{s.KAKU1} * 180 / kPi);
    if (secant.onB_X == s.XX) {
        s.KAKU2 = 0;
    } else {
        s.KAKU2 = toFloat(std::atan((double{s.YG} - secant.onB_Y) / (double{secant.onB_X} - s.XX)));
    }
    s.KAKUDO2 = toFloat(double{s.KAKU2} * 180 / kPi);
    s.KAKUDO3 = toFloat(180 - (double{s.KAKUDO1} + s.KAKUDO2) * 2);

    // Touching circles have a single chord end, which P' never leaves far
    // behind; otherwise, right at the chord end, P keeps its last place.
    const bool touching = double{s.BX} - s.AX == double{s.AH} + s.BH;
    const bool nearChordEnd = std::abs(double{secant.onB_X} - s.XX) < kNearChordEnd &&
                              std::abs(double{secant.onB_Y} - secant.chordY) < kNearChordEnd;
    if (touching || !nearChordEnd) {
        secant.angleOnA = toFloat(double{s.KAKUDO1} + s.KAKUDO3);
    }

    s.PAI = toFloat(kRadiansPerDegree * secant.angleOnA);
    secant.onA_X = toFloat(s.AH * std::cos(double{s.PAI}) + s.AX);
    secant.onA_Y = toFloat(s.AH * std::sin(double{s.PAI}) + s.AY);
    secant.onA_drawY = secant.onA_Y;

    if (s.KAKU2 == 0) {
        secant.onA_X = secant.onB_X;
        return;
    }
    const int c9 = passColour(s, 9);
    screen.line(secant.onA_X, secant.onA_drawY, s.XX, secant.chordY, c9);
    screen.lineTo(secant.onB_X, secant.onB_drawY, c9);
}

// The segments P'Q', PQ and AB.
void DrawAuxLines(const FigureState& s, ScreenRuntime& screen) {
    const int c15 = passColour(s, 15);
    screen.line(s.PBX, s.PGY, s.QBX, s.QGY, c15);
    screen.line(s.PAX, s.PGAY, s.QAX, s.QGAY, c15);
    screen.line(s.XX, s.Y1, s.XX, s.Y2, c15);
}

void drawLabel(ScreenRuntime& screen, const char* text, double x, double y, int colour) {
    screen.symbol(toFloat(x), toFloat(y), text, colour);
}

void drawLabels(const FigureState& s, ScreenRuntime& screen) {
    const int c15 = passColour(s, 15);
    drawLabel(screen, "Ａ", double{s.XX} - 8, double{s.Y1} - 22, c15);
    drawLabel(screen, "Ｂ", double{s.XX} - 8, double{s.Y2} + 10, c15);
    drawLabel(screen, "Ｐ’", double{s.PBX} + 10, double{s.PGY} - 8, c15);
    drawLabel(screen, "Ｐ", double{s.PAX} - 18, double{s.PGAY} - 8, c15);
    drawLabel(screen, "Ｑ’", double{s.QBX} + 10, double{s.QGY} - 8, c15);
    drawLabel(screen, "Ｑ", double{s.QAX} - 18, double{s.QGAY} - 8, c15);
}

}  // namespace

void FigurePass(FigureState& s, ScreenRuntime& screen) {
    drawCircles(s, screen);
    workOutCommonChord(s);
    workOutSecant(s, {s.PP1, s.Y1, s.PBX, s.PBY, s.PGY, s.KAKUDOA, s.PAX, s.PAY, s.PGAY}, screen);
    workOutSecant(s, {s.PP2, s.Y2, s.QBX, s.QBY, s.QGY, s.KAKUDOB, s.QAX, s.QAY, s.QGAY}, screen);
    if (s.CEK == 1) {
        DrawAuxLines(s, screen);
    }
    drawLabels(s, screen);
}
