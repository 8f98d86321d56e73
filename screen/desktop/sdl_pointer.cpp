// SPDX-License-Identifier: MIT
#include "sdl_pointer.h"

// Merges mouse and finger events into one gesture at a time for input_, in logical units. held_
// names the device that owns the gesture: a press sets it, moves and releases from anything else
// are ignored, and end() clears it. Window positions pass through fromWindow(), which can fail,
// and a failed mapping means no press, no move, or a cancel in place of a release. Mouse motion
// also picks the cursor; the two cursors are created on first need, kept for reuse and freed here.
SdlPointer::~SdlPointer() {
    if (hand_) {
        SDL_FreeCursor(hand_);
    }
    if (arrow_) {
        SDL_FreeCursor(arrow_);
    }
}

bool SdlPointer::handle(const SDL_Event& event) {
    // The private methods that use input_ do so unchecked, relying on this test.
    if (!input_) {
        return false;
    }
    double x = 0, y = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return true;
            }
            // A press that maps to no logical point leaves held_ at none, so the motion and
            // release that follow it do nothing to the input.
            if (held_ == Held::none && fromWindow(event.button.x, event.button.y, x, y)) {
                held_ = Held::mouse;
                input_->setPixelsPerUnit(pixelsPerUnit());
                input_->press(x, y);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            if (held_ == Held::mouse && fromWindow(event.motion.x, event.motion.y, x, y)) {
                input_->move(x, y);
            }
            showCursorFor(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return true;
            }
            if (held_ == Held::mouse) {
                const bool placed = fromWindow(event.button.x, event.button.y, x, y);
                end(!placed, x, y);
                showCursorFor(event.button.x, event.button.y);
            }
            return true;
        case SDL_FINGERDOWN:
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                fingerDown(event.tfinger);
            }
            return true;
        case SDL_FINGERMOTION:
            if (held_ == Held::finger && event.tfinger.fingerId == finger_ &&
                fromFinger(event.tfinger, x, y)) {
                input_->move(x, y);
            }
            return true;
        case SDL_FINGERUP:
            if (held_ == Held::finger && event.tfinger.fingerId == finger_) {
                const bool placed = fromFinger(event.tfinger, x, y);
                end(!placed, x, y);
            }
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && held_ != Held::none) {
                end(true);
            }
            // False even after a cancel, so that the caller still handles the window event.
            return false;
        default:
            return false;
    }
}

void SdlPointer::fingerDown(const SDL_TouchFingerEvent& finger) {
    if (held_ != Held::none) {
        // A second finger (or a finger while the mouse drags): a pinch or a
        // slip, not a gesture of this program.
        end(true);
        // The new finger does not take over: with held_ back at none, both fingers are ignored
        // until another one goes down.
        return;
    }
    double x = 0, y = 0;
    if (fromFinger(finger, x, y)) {
        held_ = Held::finger;
        finger_ = finger.fingerId;
        input_->setPixelsPerUnit(pixelsPerUnit());
        input_->press(x, y);
    }
}

void SdlPointer::end(bool cancelled, double x, double y) {
    if (cancelled) {
        input_->cancel();
    } else {
        input_->release(x, y);
    }
    held_ = Held::none;
}

bool SdlPointer::fromWindow(double windowX, double windowY, double& x, double& y) const {
    return window_.logicalPoint(windowX, windowY, x, y);
}

// A finger's place comes as a share of the window's width and height.
bool SdlPointer::fromFinger(const SDL_TouchFingerEvent& finger, double& x, double& y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_.window(), &width, &height);
    // A finger at 0.25 across a window 800 wide is at x = 200.
    return fromWindow(double{finger.x} * width, double{finger.y} * height, x, y);
}

// The window's pixels (its coordinates, as the mouse gives them) a logical
// unit is across, as the picture is shown now.
double SdlPointer::pixelsPerUnit() const {
    double x0 = 0, x1 = 0, y = 0;
    // Maps two points 1000 window pixels apart: if they land 500 logical units apart, a unit is 2
    // pixels across. Falls back to 1 when either point fails to map or the distance is not
    // positive, which also rules out dividing by zero.
    if (!fromWindow(0, 0, x0, y) || !fromWindow(1000, 0, x1, y) || x1 <= x0) {
        return 1;
    }
    return 1000 / (x1 - x0);
}

void SdlPointer::showCursorFor(double windowX, double windowY) {
    double x = 0, y = 0;
    // Set before canGrab() is asked, so that the input answers for the scale shown now.
    input_->setPixelsPerUnit(pixelsPerUnit());
    const bool hand = fromWindow(windowX, windowY, x, y) && input_->canGrab(x, y);
    if (hand == handShown_) {
        return;
    }
    // A reference to the member, so that a cursor created below is stored for the next time and
    // for the destructor.
    SDL_Cursor*& cursor = hand ? hand_ : arrow_;
    if (!cursor) {
        cursor = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    }
    if (cursor) {
        SDL_SetCursor(cursor);
    }
    // Recorded even if no cursor could be made, so creation is tried again only after the
    // pointer's state has changed, not at each motion.
    handShown_ = hand;
}
