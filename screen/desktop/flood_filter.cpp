// SPDX-License-Identifier: MIT
#include "flood_filter.h"

// Decides for each event whether it passes, counting by kind in spans of server or client time.
// keep() passes the event to keepOrNot(), which picks the Rate that counts it; for keys and
// buttons a Held then pairs each release with the fate of its press. A drop of any kind feeds back
// through calmFrom_, which holds off crossings and focus changes.
bool FloodFilter::Rate::flooded(Time time, int limit) {
    if (time == CurrentTime) {
        return false;  // sent by a client with no time (XSendEvent): not placed
    }
    const unsigned long span = time / kSpanMs;
    if (span != span_) {
        // Must run before count_ is cleared. With a limit of 200, 201 events in span 12 flood all
        // of span 13, but a jump from 12 to 14 starts clean.
        previousFlooded_ = span == span_ + 1 && count_ > limit;
        span_ = span;
        count_ = 0;
    }
    ++count_;
    return previousFlooded_ || count_ > limit;
}

bool FloodFilter::Held::keepPress(unsigned code, bool flooded) {
    // Repeats of a kept key are dropped in a flood without marking droppedDown_, so its release
    // still passes.
    if (droppedDown_[code] || (flooded && keptDown_[code])) {
        return false;  // a repeat of a key held down
    }
    if (flooded) {
        droppedDown_[code] = true;
        return false;
    }
    keptDown_[code] = true;
    return true;
}

bool FloodFilter::Held::keepRelease(unsigned code) {
    const bool dropped = droppedDown_[code];
    droppedDown_[code] = false;
    keptDown_[code] = false;
    return !dropped;
}

bool FloodFilter::keepKey(const XKeyEvent& key) {
    const unsigned code = key.keycode & 0xFF;
    Rate& rate = modifiers_[code] ? modifierKeys_ : keys_;
    const bool flooded = rate.flooded(key.time, kKeyEvents);
    return key.type == KeyPress ? heldKeys_.keepPress(code, flooded) : heldKeys_.keepRelease(code);
}

bool FloodFilter::keep(const XEvent& event, Time now) {
    const bool kept = keepOrNot(event, now);
    if (!kept) {
        // Each drop pushes this on: one at 5000 blocks crossings until 5200, and a crossing
        // dropped at 5100 extends that to 5300.
        calmFrom_ = now + kCalmMs;
    }
    return kept;
}

bool FloodFilter::keepOrNot(const XEvent& event, Time now) {
    // SDL answers a crossing or a focus change with round trips to the
    // server, which in a flood of anything wait behind all of it.
    const bool calm = now >= calmFrom_;
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            return keepKey(event.xkey);
        case ButtonPress:
        case ButtonRelease: {
            const unsigned button = event.xbutton.button & 0xFF;
            const bool flooded = buttons_.flooded(event.xbutton.time, kButtonEvents);
            return event.type == ButtonPress ? heldButtons_.keepPress(button, flooded)
                                             : heldButtons_.keepRelease(button);
        }
        case MotionNotify:
            return !motions_.flooded(event.xmotion.time, kMotions);
        case EnterNotify:
        case LeaveNotify: {
            // flooded() stands first so that a crossing is counted even when calm is false.
            const bool kept = !crossings_.flooded(event.xcrossing.time, kCrossings) && calm;
            droppedEntry_ = event.type == EnterNotify && !kept;
            return kept;
        }
        case FocusIn:
        case FocusOut: {
            const bool kept = !focus_.flooded(now, kFocusChanges) && calm;
            droppedEntry_ = event.type == FocusIn && !kept;
            return kept;
        }
        case KeymapNotify: {
            const bool kept = !droppedEntry_;
            droppedEntry_ = false;
            return kept;
        }
        default:
            return true;
    }
}
