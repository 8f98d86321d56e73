// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "screen_runtime.h"

// One screen operation as the program called it.
struct ScreenOp {
    using Argument = std::variant<float, int, bool, std::string>;
    std::string name;
    std::vector<Argument> arguments;
    friend bool operator==(const ScreenOp&, const ScreenOp&) = default;

    // Each operation of ScreenRuntime that draws, prints or ends, with its
    // arguments in the forms replay() takes.
    static ScreenOp clearScreen();
    static ScreenOp setWindow(float x1, float y1, float x2, float y2);
    static ScreenOp locate(int column, int row);
    static ScreenOp print(std::string_view text, bool lineBreak);
    static ScreenOp line(float x1, float y1, float x2, float y2, int colour);
    static ScreenOp lineTo(float x, float y, int colour);
    static ScreenOp fillBox(float x1, float y1, float x2, float y2, int colour);
    static ScreenOp circle(float cx, float cy, float radius, int colour);
    static ScreenOp symbol(float x, float y, std::string_view text, int colour);
    static ScreenOp end();
};

// Calls the operation `op` stands for on `screen`. `op` must have as many
// arguments as ScreenOp's function of its name gives; an unknown name
// throws std::invalid_argument, an argument of another type
// std::bad_variant_access.
void replay(const ScreenOp& op, ScreenRuntime& screen);
