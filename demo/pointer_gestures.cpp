// SPDX-License-Identifier: MIT
#include "pointer_gestures.h"

#include <cmath>
#include <utility>

#include "movement_rules.h"

// Takes a press from pressed to dragging or spent and back to idle, and chooses drag keys only
// when takeKey is called. press fixes the hold and the slop that later moves are measured with;
// move just stores the pointer's place, which takeKey sets against the current figure. A tap's key
// stays after the release until it is taken.
void PointerGestures::press(double x, double y) {
    const FigureState& s = demo_.state();
    hit_ = hitTest(s, demo_.mode(), x, y, pixelsPerUnit_);
    slop_ = kTapSlop.at(pixelsPerUnit_);
    phase_ = Phase::pressed;
    pressX_ = x;
    pressY_ = y;
    drag_ = {hit_.hold, x, y, x, s.BX};
    seen_ = inputsOf(s);
    waiting_ = false;
}

void PointerGestures::move(double x, double y) {
    if (phase_ == Phase::idle) {
        return;
    }
    drag_.x = x;
    drag_.y = y;
    waiting_ = false;
    if (phase_ == Phase::pressed && std::hypot(x - pressX_, y - pressY_) >= slop_) {
        // A press on a word or on nothing that travels this far is spent: it can no longer tap,
        // even if the pointer comes back.
        const bool draggable = hit_.hold != Hold::nothing && hit_.hold != Hold::word;
        phase_ = draggable ? Phase::dragging : Phase::spent;
    }
}

void PointerGestures::release(double x, double y) {
    if (phase_ == Phase::pressed && hit_.hold == Hold::word &&
        std::hypot(x - pressX_, y - pressY_) < slop_) {
        tapKey_ = std::string(1, hit_.key);
    }
    phase_ = Phase::idle;
}

void PointerGestures::cancel() {
    phase_ = Phase::idle;
}

std::string PointerGestures::takeKey() {
    if (!tapKey_.empty()) {
        return std::exchange(tapKey_, {});
    }
    if (phase_ != Phase::dragging || demo_.mode() != DemoMode::loop) {
        return {};
    }
    const FigureState& s = demo_.state();
    if (inputsOf(s) != seen_) {
        seen_ = inputsOf(s);
        waiting_ = true;
        drag_.fromX = drag_.x;
        drag_.fromBX = s.BX;
    }
    if (waiting_) {
        return {};
    }
    const char key = dragKey(s, drag_);
    if (key == 0) {
        return {};
    }
    // The rules run on a copy to foretell the fields this key will leave, so that its own effect
    // is not taken for a change by other means at the next call.
    FigureState next = s;
    next.A_key = std::string(1, key);
    applyMovementRules(next);
    seen_ = inputsOf(next);
    return next.A_key;
}

bool PointerGestures::canGrab(double x, double y) const {
    if (phase_ == Phase::dragging) {
        return true;
    }
    return hitTest(demo_.state(), demo_.mode(), x, y, pixelsPerUnit_).hold != Hold::nothing;
}
