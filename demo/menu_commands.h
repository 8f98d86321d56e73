// SPDX-License-Identifier: MIT
#pragma once

#include "figure_state.h"
#include "screen_runtime.h"

// Where the demonstration is: in its key loop, at the quit prompt, or ended.
enum class DemoMode { loop, prompt, ended };

// What the key loop does after the menu commands have seen a key.
enum class MenuOutcome {
    goOn,       // erase, move and draw as for any key
    startOver,  // back to the starting screen
    stop,       // the program has ended, or its host stopped it
};

// The menu keys 1 (quit), 9 (start over), 3 (hint) and 5 (auxiliary lines),
// checked in that order against A_key.
MenuOutcome runMenuCommands(FigureState& state, ScreenRuntime& screen, DemoMode& mode);

// Asks whether to end; ends the program on 1, starts over on 9.
MenuOutcome ConfirmQuit(FigureState& state, ScreenRuntime& screen, DemoMode& mode);

// Asks the question about the segments PQ and P'Q'.
void ShowHint(ScreenRuntime& screen);
