// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

// The one record of the demonstration. Every number is a 32-bit float, and
// every assignment to it rounds once from an expression evaluated in double.
struct FigureState {
    // Circle A (left) and circle B (right): centres and radii.
    float AX = 0, AY = 0, AH = 0;
    float BX = 0, BY = 0, BH = 0;
    // Angles of P' and Q' on circle B, in degrees.
    float PP1 = 0, PP2 = 0;

    // The common chord AB: its x, half its length, the y of A and of B.
    float XX = 0, YYYY = 0, Y1 = 0, Y2 = 0;
    // The chord end of the secant being worked out, and the working angle.
    float YG = 0, PAI = 0;
    // P' and Q' on circle B, P and Q on circle A.
    float PBX = 0, PBY = 0, QBX = 0, QBY = 0;
    float PAX = 0, PAY = 0, QAX = 0, QAY = 0;
    // The y used to draw P', Q', P and Q.
    float PGY = 0, QGY = 0, PGAY = 0, QGAY = 0;
    // Angles of the construction; KAKUDOA and KAKUDOB (P and Q on circle A)
    // carry over from one pass to the next.
    float KAKU1 = 0, KAKUDO1 = 0, KAKU2 = 0, KAKUDO2 = 0, KAKUDO3 = 0;
    float KAKUDOA = 0, KAKUDOB = 0;

    // Pass flag (1 draw, 0 erase), auxiliary lines switch, movement step.
    float Z = 0, CEK = 0, IN = 0;

    // The key of the current loop iteration, and the answer at the quit prompt.
    std::string A_key;
    std::string P_key;
};

struct NumericField {
    std::string_view name;
    float FigureState::*member;
};

// The numeric fields by name, in the order traces list them.
inline constexpr std::array<NumericField, 36> kNumericFields{{
    {"AX", &FigureState::AX},           {"AY", &FigureState::AY},
    {"AH", &FigureState::AH},           {"BX", &FigureState::BX},
    {"BY", &FigureState::BY},           {"BH", &FigureState::BH},
    {"PP1", &FigureState::PP1},         {"PP2", &FigureState::PP2},
    {"XX", &FigureState::XX},           {"YYYY", &FigureState::YYYY},
    {"Y1", &FigureState::Y1},           {"Y2", &FigureState::Y2},
    {"YG", &FigureState::YG},           {"PAI", &FigureState::PAI},
    {"PBX", &FigureState::PBX},         {"PBY", &FigureState::PBY},
    {"QBX", &FigureState::QBX},         {"QBY", &FigureState::QBY},
    {"PAX", &FigureState::PAX},         {"PAY", &FigureState::PAY},
    {"QAX", &FigureState::QAX},         {"QAY", &FigureState::QAY},
    {"PGY", &FigureState::PGY},         {"QGY", &FigureState::QGY},
    {"PGAY", &FigureState::PGAY},       {"QGAY", &FigureState::QGAY},
    {"KAKU1", &FigureState::KAKU1},     {"KAKUDO1", &FigureState::KAKUDO1},
    {"KAKU2", &FigureState::KAKU2},     {"KAKUDO2", &FigureState::KAKUDO2},
    {"KAKUDO3", &FigureState::KAKUDO3}, {"KAKUDOA", &FigureState::KAKUDOA},
    {"KAKUDOB", &FigureState::KAKUDOB}, {"Z", &FigureState::Z},
    {"CEK", &FigureState::CEK},         {"IN", &FigureState::IN},
}};
