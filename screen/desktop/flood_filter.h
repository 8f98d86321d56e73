// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>

#include <array>

// Tells, event by event as Xlib reads them, which key and pointer motion
// events of a flood to let through: more in a tenth of a second (of the X
// server's clock) than any person or device makes. No one types 1,000 keys
// a second, nor moves a mouse 20,000 times a second; a script, a stuck
// driver or a storm of XTEST events does. While the flood lasts and a tenth
// of a second after, key presses and pointer motion go: the demonstration
// would have thrown those keys away while it drew the first one, and later
// motion replaces earlier. A release goes exactly when its press went, so
// that the keyboard's state (the modifiers, a key held) stays as SDL saw
// it. Every other event stays, and so does an event without a time (one a
// client sent with XSendEvent and CurrentTime), which cannot be placed.
class FloodFilter {
public:
    // Whether the event (KeyPress, KeyRelease or MotionNotify) is kept.
    bool keep(const XEvent& event);

    static constexpr unsigned long kSpanMs = 100;
    static constexpr int kKeyEvents = 200;  // presses and releases in a span
    static constexpr int kMotions = 2000;   // motions in a span

private:
    // The events in the current span of the server's clock.
    class Rate {
    public:
        // Counts an event at `time`; whether the span, or the one before,
        // holds more than `limit`.
        bool flooded(Time time, int limit);

    private:
        unsigned long span_ = 0;
        int count_ = 0;
        bool previousFlooded_ = false;
    };

    Rate keys_;
    Rate motions_;
    std::array<bool, 256> keptDown_{};     // pressed, and its press kept
    std::array<bool, 256> droppedDown_{};  // pressed, and its press dropped
};
