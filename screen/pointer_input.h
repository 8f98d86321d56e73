// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A pointer (mouse, finger or pen) as hosts report it to whatever turns its
// gestures into the program's keys. Positions are logical units of the
// 640 x 430 screen, x to the right and y downward; the host maps device
// pixels through its letterbox and scale. One pointer at a time: a second
// finger, a cancelled touch or the pointer leaving the window is cancel().
class PointerInput {
public:
    virtual ~PointerInput() = default;

    virtual void press(double x, double y) = 0;
    virtual void move(double x, double y) = 0;
    virtual void release(double x, double y) = 0;
    virtual void cancel() = 0;
    // How many of the device's pixels a logical unit is across now (CSS
    // pixels in a web page, the window's pixels on the desktop): how far a
    // finger may be off is set in those, so that a small picture is as easy
    // to hit as a large one. Hosts set it before the press it applies to.
    virtual void setPixelsPerUnit(double pixels) = 0;

    // The next key the gesture hands out, "" when it has none now. Hosts
    // ask only on a poll that follows an empty one, so that each key is
    // taken once the program has finished with the previous one, and keys
    // from the keyboard go first.
    virtual std::string takeKey() = 0;
    // Whether something under the point can be dragged or tapped, or a
    // drag is holding something: the host shows the hand cursor then.
    virtual bool canGrab(double x, double y) const = 0;
};

// One thing a pointer does, at logical coordinates where it has a place:
// how hosts that queue their pointer's events (a script, a web page) hand
// them on.
struct PointerAction {
    enum class Kind { press, move, release, cancel };
    Kind kind;
    double x = 0, y = 0;
};

inline void deliver(const PointerAction& action, PointerInput& input) {
    switch (action.kind) {
        case PointerAction::Kind::press:
            input.press(action.x, action.y);
            break;
        case PointerAction::Kind::move:
            input.move(action.x, action.y);
            break;
        case PointerAction::Kind::release:
            input.release(action.x, action.y);
            break;
        case PointerAction::Kind::cancel:
            input.cancel();
            break;
    }
}
