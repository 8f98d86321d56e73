// SPDX-License-Identifier: MIT
#include "desktop_arguments.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "figure_code.h"
#include "png_file.h"
#include "utf8.h"

namespace {

// Turns the command line into a DesktopStart: either an exit status, with the answer or refusal
// already printed, or no status and the figure keys to start from. answerArguments returns at the
// first accepted form it meets; whatever falls through is wrong, and the last lines only work out
// which argument to blame. Figure codes and pictures share one path, since a picture is first
// reduced to the code it carries.
constexpr int kBadUse = 2;

constexpr const char* kHelp =
    R"(Usage: twocircles [--figure CODE | PICTURE.png | --help | --version]

Opens the two-circles demonstration in a window: two circles cut each
other in A and B, a line runs from P′ on the right circle through A to P
on the left circle, another from Q′ through B to Q. The texts are in
Japanese. Given a figure code or a picture saved by twocircles, its page
or twocircles-snapshot, it opens at that figure.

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
  Ctrl+S       save the picture into the pictures folder (it carries
               the figure's code)
  Ctrl+C       copy the figure's code (as 1R5D3A) to the clipboard
  Ctrl+Z       after 9, はじめに at the quit prompt or a dropped picture:
               bring back the figure just lost (until the next key)
The digits work on the main row and on the numeric keypad. A mouse, a
finger or a pen drags P′, Q′ and the right circle, and taps the commands.
A picture saved by twocircles dropped on the window opens its figure.

Options:
  --figure CODE
               open at the figure of a figure code (Ctrl+C, or the
               page's link after its #)
  PICTURE.png  open at the figure a saved picture carries
  -h, --help   show this help
  --version    show the version

The environment variable TWOCIRCLES_FONT names a font file to use instead
of IPAGothic or the Japanese font fontconfig finds.

Exit status: 0 when the learner quits or closes the window; 1 when no
window can be opened or drawing fails; 2 on a bad argument, a figure code
that is refused, a picture that carries none, or a missing font.
)";

// Standard output through stdio: the program has no iostreams, whose set-up
// alone costs 0.6 MB of memory.
bool written(const char* text) {
    // The flush is part of the test: stdout may be buffered, so a full disk can show only here,
    // after fputs has succeeded.
    return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

DesktopStart answerArguments(int argc, char** argv) {
    // Also covers an argc of 0, and keeps argv[1] from being read when there is no argument.
    if (argc < 2) {
        return {};
    }
    const std::string_view first = argv[1];
    if (argc == 2 && (first == "--help" || first == "-h")) {
        return {written(kHelp) ? 0 : kBadUse, {}};
    }
    if (argc == 2 && first == "--version") {
        return {written("twocircles " TWOCIRCLES_VERSION "\n") ? 0 : kBadUse, {}};
    }
    // Prints and builds the result in one step, so that each bad case can simply return it.
    const auto refuse = [](const std::string& why) {
        std::fputs(("twocircles: " + why + "\n").c_str(), stderr);
        return DesktopStart{kBadUse, {}};
    };
    // A leading dash always means an option: -a.png is refused, ./-a.png is a picture. The ending
    // is case-sensitive, so a.PNG is not taken.
    const bool picture = !first.starts_with('-') && first.ends_with(".png");
    if ((first == "--figure" && argc == 3) || (picture && argc == 2)) {
        // The last argument is argv[2] after --figure and argv[1] for a picture; in the second
        // case this holds a path until the picture's code replaces it.
        std::string code = argv[argc - 1];
        if (picture) {
            const FigureOfPicture read = readFigureOfPicture(code);
            if (!read.error.empty()) {
                return refuse(read.error);
            }
            code = read.code;
        }
        DecodedFigure figure = decodeFigureCode(code);
        if (!figure.error.empty()) {
            // A decoding error is about the code, so for a picture the file's name is put in
            // front.
            return refuse((picture ? quotedForMessage(first) + ": " : std::string()) +
                          figure.error);
        }
        return {std::nullopt, std::move(figure.keys)};
    }
    // Must come before the choice below, which reads argv[3] for --figure.
    if (first == "--figure" && argc == 2) {
        return refuse("--figure needs a figure code (see --help)");
    }
    const bool known = first == "--help" || first == "-h" || first == "--version" ||
                       first == "--figure" || picture;
    // A known first word gets here only with too many arguments, so the index exists: --figure has
    // argc of at least 4, the others at least 3. "--help x" blames x, "--figure A B" blames B, and
    // an unknown first word is blamed itself.
    const std::string_view wrong =
        known ? std::string_view(argv[first == "--figure" ? 3 : 2]) : first;
    return refuse(std::string(wrong.starts_with('-') ? "unknown option " : "unexpected argument ") +
                  quotedForMessage(wrong) + " (see --help)");
}
