// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "demonstration.h"
#include "pointer_choice.h"
#include "pointer_input.h"

// Turns one pointer's presses, moves and releases into the demonstration's
// own keys, one at a time, chosen from the figure as it is when the host
// asks (pointer_choice.h).
//
// A press only takes hold; the figure follows once the pointer has moved
// the tap slop (kTapSlop at the host's pixels per unit) or more from where
// it was pressed, and stops at the release. A
// press and release closer together than that is a tap: on a word it hands
// out the word's key once, anywhere else nothing. When the figure changes
// under a drag by other means (a key from the keyboard, a start-over), the
// drag waits for the pointer to move again before it hands out another key,
// so that it does not undo the key at once; a drag inside circle B then
// counts the pointer's movement from there.
class PointerGestures : public PointerInput {
public:
    explicit PointerGestures(const Demonstration& demonstration) : demo_(demonstration) {}

    void press(double x, double y) override;
    void move(double x, double y) override;
    void release(double x, double y) override;
    void cancel() override;
    void setPixelsPerUnit(double pixels) override { pixelsPerUnit_ = pixels; }
    std::string takeKey() override;
    bool canGrab(double x, double y) const override;

private:
    // The fields the movement keys change.
    struct Inputs {
        float BX, BH, PP1, PP2;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs inputsOf(const FigureState& s) { return {s.BX, s.BH, s.PP1, s.PP2}; }

    enum class Phase { idle, pressed, dragging, spent };

    const Demonstration& demo_;
    double pixelsPerUnit_ = 1;
    double slop_ = 0;  // of the press being held
    Phase phase_ = Phase::idle;
    PointerHit hit_;
    double pressX_ = 0, pressY_ = 0;
    Drag drag_;
    Inputs seen_{};         // the figure as the drag last left it
    bool waiting_ = false;  // for the pointer to move, after a change by other means
    std::string tapKey_;
};
