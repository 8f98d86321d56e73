// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

// Every character the demonstration prints or draws (its instructions,
// labels, hint and quit prompt; tests/program_characters_test.cpp keeps the
// list complete). A font must have a glyph for each of them.
inline constexpr std::u32string_view kProgramCharacters =
    U" ’　、。あいうえかがきこしじすそつてでとなにのはへまめょりるわをキテンー了交何円分初助動印図"
    U"形最"
    U"点直矢終線補言通（），１２３４５６８９＝ＡＢＰＱＹ";
