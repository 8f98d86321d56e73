// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "figure_state.h"
#include "menu_commands.h"

// What a pointer gesture asks of the figure, worked out from the state
// alone: a press takes hold of P', Q', circle B's outline, the inside of
// circle B or one of the printed commands; a drag hands out the movement
// key that brings the figure strictly nearer to where the pointer asks.
// Positions and distances are logical units of the 640 x 430 screen.

enum class Hold { nothing, pPrime, qPrime, outline, inside, word };

struct PointerHit {
    Hold hold = Hold::nothing;
    char key = 0;  // the key a word stands for
};

// How far a finger may be off, set in the device's own pixels (CSS px in a
// page, the window's pixels on the desktop), so that a phone's small
// picture is as easy to hit as a board's; never less than the reach in
// logical units. The factor everywhere below is how many device pixels a
// logical unit is across.
struct Reach {
    double units;   // at least this many logical units
    double pixels;  // and at least this many device pixels
    double at(double pixelsPerUnit) const;
};
// A press this near P' or Q' takes hold of the nearer of the two.
inline constexpr Reach kPointReach{20, 24};
// A press this near circle B's outline, either side, takes hold of it.
inline constexpr Reach kOutlineReach{12, 16};
// A press and release that moves less than this is a tap.
inline constexpr Reach kTapSlop{6, 10};
// A word is hit within its cells padded, above and below alike, to at
// least this height.
inline constexpr Reach kWordHeight{16, 24};

// The text cells a word of the screen's texts occupies, and its key.
struct WordArea {
    double left, top, right, bottom;  // right and bottom exclusive
    char key;
};

// The words that can be tapped: those of the third instruction line in the
// key loop, only the two answers while the quit prompt waits, none after
// the end.
std::span<const WordArea> wordAreas(DemoMode mode);

// What a press at (x, y) takes hold of, with the reaches above at
// `pixelsPerUnit` device pixels to a unit.
PointerHit hitTest(const FigureState& s, DemoMode mode, double x, double y, double pixelsPerUnit);

// A drag as the choice sees it.
struct Drag {
    Hold hold = Hold::nothing;
    double x = 0, y = 0;  // the pointer now
    // Inside circle B: the pointer's x when B's centre was at fromBX; the
    // centre follows the pointer's horizontal movement since then.
    double fromX = 0, fromBX = 0;
};

// The key among the two the hold moves by (→ ←, ↓ ↑, 8 2 or 6 4) that,
// applied with the movement rules to a copy of the state, brings the figure
// strictly nearer to where the drag asks; 0 when neither does. So a drag
// against a limit, where the rules undo the step, stops instead of shaking.
char dragKey(const FigureState& s, const Drag& drag);
