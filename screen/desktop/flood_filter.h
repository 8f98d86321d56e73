// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>

#include <array>

// Tells, event by event as Xlib reads them, which input events of a flood
// to let through: more in a tenth of a second (of the X server's clock)
// than any person or device makes. No one types 1,000 keys a second,
// clicks 1,000 times a second, moves a mouse 20,000 times a second or in
// and out of a window 200 times; a script, a stuck driver or a storm of
// XTEST events does. While a flood lasts and a tenth of a second after,
// that kind of event goes: key presses, button presses, core pointer
// motion, the pointer crossing the window's edge, the keyboard focus
// coming and going; and while any flood lasts, and a fifth of a second
// after, no crossing and no focus change is let through (SDL answers each
// with round trips to the server). The demonstration would have thrown
// those keys away while it drew the first one, later motion replaces
// earlier, and the next motion or crossing tells SDL again where the
// pointer is. A release goes exactly when its press went, so that the
// keyboard's and the buttons' state (a key held, its repeats) stays as SDL
// saw it; the modifier keys (Shift, Control, Alt, the locks) are counted
// apart, so that one pressed in a flood of other keys stays. Every other
// event stays, and so does an event without a time (one a client sent
// with XSendEvent and CurrentTime), which cannot be placed; focus changes,
// which carry no time, are counted on the client's clock (`now`).
class FloodFilter {
public:
    // `modifiers`: which key codes are modifier keys.
    explicit FloodFilter(const std::array<bool, 256>& modifiers = {}) : modifiers_(modifiers) {}

    // Whether the event is kept; `now` is the client's clock in ms.
    bool keep(const XEvent& event, Time now);

    static constexpr unsigned long kSpanMs = 100;
    static constexpr int kKeyEvents = 200;     // presses and releases in a span
    static constexpr int kButtonEvents = 200;  // presses and releases in a span
    static constexpr int kMotions = 2000;      // motions in a span
    static constexpr int kCrossings = 20;      // entries and exits in a span
    static constexpr int kFocusChanges = 20;   // focus gained and lost in a span
    // How long after any event of a flood went no crossing and no focus
    // change is let through, on the client's clock.
    static constexpr Time kCalmMs = 2 * kSpanMs;

private:
    // The events in the current span of a clock.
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

    // What is held down of keys or buttons, by whether its press was kept.
    class Held {
    public:
        bool keepPress(unsigned code, bool flooded);
        bool keepRelease(unsigned code);

    private:
        std::array<bool, 256> keptDown_{};     // pressed, and its press kept
        std::array<bool, 256> droppedDown_{};  // pressed, and its press dropped
    };

    bool keepOrNot(const XEvent& event, Time now);
    bool keepKey(const XKeyEvent& key);

    std::array<bool, 256> modifiers_;
    Rate keys_;
    Rate modifierKeys_;
    Rate buttons_;
    Rate motions_;
    Rate crossings_;
    Rate focus_;
    Held heldKeys_;
    Held heldButtons_;
    // Whether the last EnterNotify or FocusIn went: the KeymapNotify that
    // the server sends right after each goes with it.
    bool droppedEntry_ = false;
    Time calmFrom_ = 0;  // the client's clock when no flood has been seen for kCalmMs
};
