// SPDX-License-Identifier: MIT
#include "screen_op.h"

#include <cstddef>
#include <stdexcept>

// Turns screen calls into values that can be stored and compared, and turns such values back into
// calls. The factory functions pair an operation's name with its arguments in call order, and
// replay() picks the call by that name and reads the arguments by position and type. The two sides
// must change together: a new operation, a renamed one or a changed argument needs the same edit
// in its factory and in its branch of replay().
ScreenOp ScreenOp::clearScreen() {
    return {"clearScreen", {}};
}

ScreenOp ScreenOp::setWindow(float x1, float y1, float x2, float y2) {
    return {"setWindow", {x1, y1, x2, y2}};
}

ScreenOp ScreenOp::locate(int column, int row) {
    return {"locate", {column, row}};
}

// The text is copied out of the view, since the operation may be kept long after the caller's
// buffer is gone.
ScreenOp ScreenOp::print(std::string_view text, bool lineBreak) {
    return {"print", {std::string(text), lineBreak}};
}

ScreenOp ScreenOp::line(float x1, float y1, float x2, float y2, int colour) {
    return {"line", {x1, y1, x2, y2, colour}};
}

// Holds no starting point: replayed, it starts wherever the target screen's previous line ended,
// so its place among the other operations matters.
ScreenOp ScreenOp::lineTo(float x, float y, int colour) {
    return {"lineTo", {x, y, colour}};
}

ScreenOp ScreenOp::fillBox(float x1, float y1, float x2, float y2, int colour) {
    return {"fillBox", {x1, y1, x2, y2, colour}};
}

ScreenOp ScreenOp::circle(float cx, float cy, float radius, int colour) {
    return {"circle", {cx, cy, radius, colour}};
}

ScreenOp ScreenOp::symbol(float x, float y, std::string_view text, int colour) {
    return {"symbol", {x, y, std::string(text), colour}};
}

ScreenOp ScreenOp::end() {
    return {"end", {}};
}

void replay(const ScreenOp& op, ScreenRuntime& screen) {
    // std::get doesn't convert: a coordinate must have been stored as float and a colour as int,
    // or it throws. The index itself is unchecked, hence the need for the full number of
    // arguments.
    const auto number = [&op](std::size_t i) { return std::get<float>(op.arguments[i]); };
    const auto integer = [&op](std::size_t i) { return std::get<int>(op.arguments[i]); };
    const auto text = [&op](std::size_t i) -> const std::string& {
        return std::get<std::string>(op.arguments[i]);
    };
    if (op.name == "clearScreen") {
        screen.clearScreen();
    } else if (op.name == "setWindow") {
        screen.setWindow(number(0), number(1), number(2), number(3));
    } else if (op.name == "locate") {
        screen.locate(integer(0), integer(1));
    } else if (op.name == "print") {
        screen.print(text(0), std::get<bool>(op.arguments[1]));
    } else if (op.name == "line") {
        screen.line(number(0), number(1), number(2), number(3), integer(4));
    } else if (op.name == "lineTo") {
        screen.lineTo(number(0), number(1), integer(2));
    } else if (op.name == "fillBox") {
        screen.fillBox(number(0), number(1), number(2), number(3), integer(4));
    } else if (op.name == "circle") {
        screen.circle(number(0), number(1), number(2), integer(3));
    } else if (op.name == "symbol") {
        screen.symbol(number(0), number(1), text(2), integer(3));
    } else if (op.name == "end") {
        screen.end();
    } else {
        // The exception's message is the bare unknown name.
        throw std::invalid_argument(op.name);
    }
}
