// SPDX-License-Identifier: MIT
#include "flood_filter.h"

bool FloodFilter::Rate::flooded(Time time, int limit) {
    if (time == CurrentTime) {
        return false;  // sent by a client with no time (XSendEvent): not placed
    }
    const unsigned long span = time / kSpanMs;
    if (span != span_) {
        previousFlooded_ = span == span_ + 1 && count_ > limit;
        span_ = span;
        count_ = 0;
    }
    ++count_;
    return previousFlooded_ || count_ > limit;
}

bool FloodFilter::keep(const XEvent& event) {
    switch (event.type) {
        case KeyPress: {
            const unsigned code = event.xkey.keycode & 0xFF;
            const bool flooded = keys_.flooded(event.xkey.time, kKeyEvents);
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
        case KeyRelease: {
            const unsigned code = event.xkey.keycode & 0xFF;
            keys_.flooded(event.xkey.time, kKeyEvents);
            const bool dropped = droppedDown_[code];
            droppedDown_[code] = false;
            keptDown_[code] = false;
            return !dropped;
        }
        case MotionNotify:
            return !motions_.flooded(event.xmotion.time, kMotions);
        default:
            return true;
    }
}
