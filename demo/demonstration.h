// SPDX-License-Identifier: MIT
#pragma once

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

private:
    void startUp();
    MenuOutcome keyLoop();

    ScreenRuntime& screen_;
    FigureState state_;
    DemoMode mode_ = DemoMode::loop;
};
