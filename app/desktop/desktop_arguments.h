// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// The command line of twocircles: nothing opens the window; --help and
// --version are answered on standard output; anything else is refused with
// one line on standard error. Returns the exit status when the program has
// answered and should stop, nothing when the window is to open.
std::optional<int> answerArguments(int argc, char** argv);
