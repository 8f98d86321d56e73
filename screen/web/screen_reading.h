// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts a screen shows, in the order they were put there, for a reader
// that cannot see the picture (a screen reader's live region): what
// print() wrote on the text plane, which stays until the screen is
// cleared, and the sentences symbol() drew, until they are painted over.
// A drawn text of one or two characters is a label of the figure (Ａ, Ｐ’),
// drawn and erased with every step: the description of the figure tells of
// those, not the reading. Places are units of the coordinate window, which
// the program sets once after a clear.
class ScreenReading {
public:
    void cleared();
    void printed(std::string_view text);
    // A symbol() in `colour`: colour 0 erases the same text drawn there.
    void drew(double x, double y, std::string_view text, int colour);
    // A fillBox(): the drawn texts wholly inside it are painted over.
    void filled(double x1, double y1, double x2, double y2);

    // The texts, one to a line; trimmed of the spaces that place them.
    std::string text() const;

private:
    struct Shown {
        std::string text;
        bool drawn = false;  // by symbol(), with its box
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    std::vector<Shown> shown_;
};
