// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

// The web page's font, built into it: the desktop's font file cut down to
// the characters the program can show (twocircles-program-characters), its
// hinting kept, so that FreeTypeGlyphs renders from it the desktop's very
// pixels. Written at build time (screen/glyphs/CMakeLists.txt).
namespace web_font {

extern const std::uint8_t kData[];
extern const std::size_t kSize;

}  // namespace web_font
