// SPDX-License-Identifier: MIT
#pragma once

#include "figure_state.h"
#include "screen_runtime.h"

// Works out the construction from the state and draws the figure: in
// colours 15 and 9 when Z is non-zero, in colour 0 (erasing the picture of
// the previous draw pass) when Z is 0.
void FigurePass(FigureState& state, ScreenRuntime& screen);
