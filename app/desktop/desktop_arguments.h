// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// What the command line asks of twocircles: nothing, --figure CODE or a
// PNG picture saved by twocircles opens the window (at that figure);
// --help and --version are answered on standard output; anything else,
// and a code or picture that gives no figure, is refused with one line on
// standard error.
struct DesktopStart {
    std::optional<int> status;  // the exit status, when the program is to stop
    std::string figureKeys;     // the keys of the figure to start at
};
DesktopStart answerArguments(int argc, char** argv);
