// SPDX-License-Identifier: MIT
#pragma once

#include "figure_state.h"

// Applies the thirteen movement rules for the key in A_key, in order: the
// arrows turn P' and Q' around circle B, 2 and 8 shrink and grow circle B,
// 4 and 6 move it left and right, and the rules without a key keep circle B
// cutting circle A and reaching 40 units past its right-hand side.
void applyMovementRules(FigureState& state);

// Sets the figure's starting values.
void setStartingFigure(FigureState& state);
