// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure_state.h"
#include "menu_commands.h"
#include "screen_op.h"

// The shortest decimal that reads back as the same float; null where JSON
// has no number for it.
std::string jsonNumber(float value);
// A JSON string; bytes that are not UTF-8 count as Latin-1 characters.
std::string jsonString(const std::string& text);

// One line of the trace: the key that caused this step (none for the
// start), the mode the demonstration is in, its state and, when given, the
// screen operations of the step and the figure's code.
std::string traceLine(std::optional<unsigned char> key, DemoMode mode, const FigureState& state,
                      const std::vector<ScreenOp>* ops, const std::string* figure = nullptr);
