// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The font file for the Japanese texts: the file named by the environment
// variable TWOCIRCLES_FONT when it is set (tests pin their font this way),
// else Debian's IPAGothic file where it is installed, else what fontconfig
// finds: IPAGothic, else any font that covers Japanese; from fontconfig,
// only fonts that have every character of `characters`.
// Returns "" when there is none.
std::string findJapaneseFont(std::u32string_view characters);
// What findJapaneseFont() finds without asking fontconfig: the pinned file
// or the packaged one; "" when it would have to ask.
std::string fontWithoutSearch();

// Where Debian's fonts-ipafont-gothic puts IPAGothic.
inline constexpr const char* kPackagedFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The one line to show when findJapaneseFont() finds nothing.
inline constexpr const char* kNoFontMessage =
    "no Japanese font is installed; install one with: sudo apt-get install fonts-ipafont-gothic";
