// SPDX-License-Identifier: MIT
#include "desktop_arguments.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "utf8.h"

namespace {

constexpr int kBadUse = 2;

constexpr const char* kHelp = R"(Usage: twocircles [--help | --version]

Opens the two-circles demonstration in a window: two circles cut each
other in A and B, a line runs from P′ on the right circle through A to P
on the left circle, another from Q′ through B to Q. The texts are in
Japanese.

Keys:
  → ←          move P′ around the right circle
  ↑ ↓          move Q′ around the right circle
  4 6          move the right circle left and right
  2 8          shrink and grow the right circle
  5            show or hide the segments PQ, P′Q′ and AB
  3            ask the question about PQ and P′Q′
  9            start over
  1            quit (asks first: 1 quits, 9 starts over)
  F11, Alt+Enter
               full screen on and off
  Ctrl+S       save the picture into the pictures folder
The digits work on the main row and on the numeric keypad. A mouse, a
finger or a pen drags P′, Q′ and the right circle, and taps the commands.

Options:
  -h, --help   show this help
  --version    show the version

The environment variable TWOCIRCLES_FONT names a font file to use instead
of IPAGothic or the Japanese font fontconfig finds.

Exit status: 0 when the learner quits or closes the window; 1 when no
window can be opened or drawing fails; 2 on a bad argument or a missing
font.
)";

// Standard output through stdio: the program has no iostreams, whose set-up
// alone costs 0.6 MB of memory.
bool written(const char* text) {
    return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

std::optional<int> answerArguments(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    if (argc == 2 && (first == "--help" || first == "-h")) {
        return written(kHelp) ? 0 : kBadUse;
    }
    if (argc == 2 && first == "--version") {
        return written("twocircles " TWOCIRCLES_VERSION "\n") ? 0 : kBadUse;
    }
    const bool known = first == "--help" || first == "-h" || first == "--version";
    const std::string_view wrong = known ? std::string_view(argv[2]) : first;
    const std::string line = std::string("twocircles: ") +
                             (wrong.starts_with('-') ? "unknown option " : "unexpected argument ") +
                             quotedForMessage(wrong) + " (see --help)\n";
    std::fputs(line.c_str(), stderr);
    return kBadUse;
}
