// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

// A text the demonstration prints, and the text cell it starts at.
struct PrintedText {
    int column;
    int row;
    std::string_view text;
};

// The three instruction lines at the top, each followed by a line break.
inline constexpr std::array<PrintedText, 3> kInstructionLines{{
    {6, 0, "２つの円が交わり、その交点Ａ，Ｂを通る直線があります。"},
    {6, 1, "矢印キーと、テンキーの２，４，６，８のキーで図形が動きます。"},
    {6, 2, "　　　   　　（終了＝１、最初へ＝９、助言＝３、補助線＝５）"},
}};

// The question key 1 asks, with no line break after it.
inline constexpr PrintedText kQuitPrompt{0, 23, "終了しますか。（Ｙ＝１，はじめに＝９）"};
