// SPDX-License-Identifier: MIT
// The program's own texts: the characters a font must have, and how
// messages show text they echo.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "demo_run.h"
#include "program_characters.h"
#include "utf8.h"

namespace {

// Every text the demonstration prints or draws, on its way through the
// instructions and labels (the start), the hint (3), the auxiliary lines
// (5), a start-over (9), the figure moved about and the quit prompt (1).
TEST(ProgramCharacters, ListEveryCharacterTheDemonstrationShows) {
    const DemoRun run(std::string("35") + std::string(kRight) + "248691");
    std::set<char32_t> shown;
    for (const auto& step : run.steps) {
        for (const ScreenOp& op : step.ops) {
            for (const auto& argument : op.arguments) {
                if (const auto* text = std::get_if<std::string>(&argument)) {
                    const auto characters = decodeUtf8(*text);
                    shown.insert(characters.begin(), characters.end());
                }
            }
        }
    }
    ASSERT_GT(shown.size(), 50u);
    for (const char32_t c : shown) {
        EXPECT_NE(kProgramCharacters.find(c), std::u32string_view::npos)
            << "U+" << std::hex << static_cast<unsigned>(c) << " is shown but not listed";
    }
}

TEST(QuotedForMessage, EscapesWhatCouldBreakTheLineOrDriveTheTerminal) {
    const std::pair<std::string, std::string> cases[] = {
        {"p.png", "'p.png'"},
        {"", "''"},
        {"a b", "'a b'"},
        {"図.png", "'図.png'"},
        {"a\nb", "'a\\nb'"},
        {"a\tb\rc", "'a\\tb\\x0Dc'"},
        {"\x1b[2J", "'\\x1B[2J'"},
        {"\x7f", "'\\x7F'"},
        {"\xc2\x9b"
         "1m",
         "'\\u009B1m'"},
        {"\xff\xfe", "'\\xFF\\xFE'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
    };
    for (const auto& [text, quoted] : cases) {
        EXPECT_EQ(quotedForMessage(text), quoted);
    }
}

}  // namespace
