// SPDX-License-Identifier: MIT
#pragma once

#include "figure_code.h"
#include "figure_state.h"
#include "menu_commands.h"
#include "screen_runtime.h"

// The demonstration's main routine and the state it owns for the whole run.
class Demonstration {
public:
    explicit Demonstration(ScreenRuntime& screen) : screen_(screen) {}

    // Start-up, then one erase pass, movement and draw pass per key, until
    // the quit command ends the program or the host stops it.
    void run();

    const FigureState& state() const { return state_; }
    DemoMode mode() const { return mode_; }

    // The figure's record: the keys the key loop took since the last start
    // (not those it discarded, nor 1 and 9, which leave the loop, nor the
    // quit prompt's answers). Replayed from a start, they give this very
    // picture.
    const FigureRecord& figure() const { return figure_; }
    // The figure the last start-over threw away (key 9, or 9 at the quit
    // prompt), until the next key is taken; empty otherwise.
    const FigureRecord& lostFigure() const { return lost_; }
    // Offers a figure back as if a start-over had just thrown it away: a
    // page started again after its end keeps the figure it ended with.
    void setLostFigure(const FigureRecord& figure) { lost_ = figure; }

private:
    void startUp();
    MenuOutcome keyLoop();

    ScreenRuntime& screen_;
    FigureState state_;
    DemoMode mode_ = DemoMode::loop;
    FigureRecord figure_;
    FigureRecord lost_;
};
