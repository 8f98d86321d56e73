#pragma once

#include <string>

// The font file for the Japanese texts: the file named by the environment
// variable TWOCIRCLES_FONT when it is set (tests pin their font this way),
// else IPAGothic, else any installed font that covers Japanese.
// Returns "" when there is none.
std::string findJapaneseFont();

// The one line to show when findJapaneseFont() finds nothing.
inline constexpr const char* kNoFontMessage =
    "no Japanese font is installed; install one with: sudo apt-get install fonts-ipafont-gothic";
