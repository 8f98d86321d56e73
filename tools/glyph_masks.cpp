// SPDX-License-Identifier: MIT
// twocircles-glyph-masks: the desktop's glyphs (FreeTypeGlyphs, from a font
// file) of the characters the program shows at a list of cell heights, for
// the test that the web page, with its own FreeType and its cut-down font,
// draws the very same pixels.
//
//   twocircles-glyph-masks --font FILE --heights 16,17,... --output FILE
//
// The output holds, for each height in turn and each character in the order
// of kProgramCharacters, a record:
// the code point (four bytes), the cell's height and width (two bytes
// each; numbers low byte first), then one byte a pixel, 1 where inked, in
// rows from the top. Characters below U+0080 take one column, the rest two,
// as the canvas prints them.

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "freetype_glyphs.h"
#include "program_characters.h"

namespace {

constexpr const char* kUsage =
    "usage: twocircles-glyph-masks --font FILE --heights N[,N...] --output FILE\n";

std::vector<int> parseHeights(const std::string& text) {
    std::vector<int> heights;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::size_t used = 0;
        const int height = std::stoi(item, &used);
        if (used != item.size() || height < 1 || height > 1024) {
            throw std::invalid_argument("--heights: " + item + " is not a cell height");
        }
        heights.push_back(height);
    }
    return heights;
}

void put(std::string& out, unsigned long value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string font, heightList, output;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string argument = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc) {
                    throw std::invalid_argument(argument + " needs a value");
                }
                return argv[++i];
            };
            if (argument == "--font") {
                font = value();
            } else if (argument == "--heights") {
                heightList = value();
            } else if (argument == "--output") {
                output = value();
            } else if (argument == "--help" || argument == "-h") {
                std::cout << kUsage;
                return 0;
            } else {
                throw std::invalid_argument("unknown argument " + argument);
            }
        }
        if (font.empty() || heightList.empty() || output.empty()) {
            throw std::invalid_argument("--font, --heights and --output are needed");
        }
        std::string out;
        for (const int height : parseHeights(heightList)) {
            FreeTypeGlyphs glyphs(font, height / 16.0);
            for (const char32_t c : kProgramCharacters) {
                const GlyphMask& mask = glyphs.glyph(c, c < 0x80 ? 1 : 2);
                put(out, c, 4);
                put(out, static_cast<unsigned long>(mask.height), 2);
                put(out, static_cast<unsigned long>(mask.width), 2);
                for (const std::uint8_t ink : mask.ink) {
                    out += static_cast<char>(ink ? 1 : 0);
                }
            }
        }
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file << out;
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + output);
        }
    } catch (const std::exception& e) {
        std::cerr << "twocircles-glyph-masks: " << e.what() << '\n' << kUsage;
        return 2;
    }
    return 0;
}
