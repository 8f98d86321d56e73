// twocircles-bake-glyphs: renders, with the desktop's own FreeTypeGlyphs, the
// glyphs the web page needs and writes them out as a C++ table (see
// screen/glyphs/baked_glyph_data.h), so that the page draws the desktop's pixels
// without carrying FreeType or the font.
//
//   twocircles-bake-glyphs --font FILE --scales 1,2,3,4 --output FILE.cpp SOURCE...
//
// The characters are those of the string and character literals in the
// SOURCE files (the program's texts), plus printable ASCII.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "baked_glyph_coding.h"
#include "freetype_glyphs.h"
#include "utf8.h"

namespace {

constexpr const char* kUsage =
    "usage: twocircles-bake-glyphs --font FILE --scales N[,N...] --output FILE.cpp SOURCE...\n";

// A quote inside a number, as in 1'000, rather than one opening a literal
// (u8'a' is a literal: its token does not start with a digit).
bool isDigitSeparator(const std::string& source, std::size_t quote) {
    std::size_t start = quote;
    while (start > 0) {
        const auto c = static_cast<unsigned char>(source[start - 1]);
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '\'') {
            break;
        }
        --start;
    }
    return start < quote && std::isdigit(static_cast<unsigned char>(source[start]));
}

// The characters inside the string and character literals of C++ source,
// comments skipped. Raw strings are taken as ordinary ones, which is close
// enough for gathering characters.
void gatherLiteralCharacters(const std::string& source, std::set<char32_t>& out) {
    enum class In { code, lineComment, blockComment, literal };
    In in = In::code;
    char quote = 0;
    std::string literal;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (in) {
            case In::code:
                if (c == '/' && next == '/') {
                    in = In::lineComment;
                } else if (c == '/' && next == '*') {
                    in = In::blockComment;
                    ++i;
                } else if (c == '"' || (c == '\'' && !isDigitSeparator(source, i))) {
                    in = In::literal;
                    quote = c;
                    literal.clear();
                }
                break;
            case In::lineComment:
                if (c == '\n') {
                    in = In::code;
                }
                break;
            case In::blockComment:
                if (c == '*' && next == '/') {
                    in = In::code;
                    ++i;
                }
                break;
            case In::literal:
                if (c == '\\') {
                    ++i;  // escapes stand for ASCII, which is baked anyway
                } else if (c == quote || c == '\n') {
                    for (const char32_t ch : decodeUtf8(literal)) {
                        if (ch >= 0x80 && ch != 0xFFFD) {
                            out.insert(ch);
                        }
                    }
                    in = In::code;
                } else {
                    literal += c;
                }
                break;
        }
    }
}

std::vector<int> parseScales(const std::string& text) {
    std::vector<int> scales;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::size_t used = 0;
        const int scale = std::stoi(item, &used);
        if (used != item.size() || scale < 1 || scale > 15) {
            throw std::invalid_argument("--scales: " + item + " is not a scale from 1 to 15");
        }
        scales.push_back(scale);
    }
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end()), scales.end());
    if (scales.empty()) {
        throw std::invalid_argument("--scales: no scale given");
    }
    return scales;
}

// One scale's stream: every cell, predicted also from `smaller` (the same
// characters' cells at the reference scale), or from nothing when empty.
std::vector<std::uint8_t> encodeScale(const std::vector<GlyphMask>& cells,
                                      const std::vector<GlyphMask>& smaller) {
    std::vector<std::uint8_t> out;
    glyph_coding::Encoder encoder(out);
    glyph_coding::Model model;
    glyph_coding::Writing writing{encoder, model};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GlyphMask cell = cells[i];
        glyph_coding::codeGlyph(writing, cell, smaller.empty() ? nullptr : &smaller[i]);
    }
    encoder.finish();
    return out;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeTable(const std::string& path, const std::string& font,
                const std::vector<char32_t>& characters, const std::vector<int>& scales,
                const std::vector<std::uint32_t>& offsets, const std::vector<int>& references,
                const std::vector<std::uint8_t>& data) {
    std::ostringstream out;
    out << "// Generated by twocircles-bake-glyphs from " << baseName(font)
        << ". Do not edit.\n"
           "#include \"baked_glyph_data.h\"\n\n"
           "namespace baked_glyph_data {\n\n"
           "const char* const kFontName = \""
        << baseName(font) << "\";\n\nconst char32_t kCharacters[] = {";
    for (std::size_t i = 0; i < characters.size(); ++i) {
        out << (i % 12 == 0 ? "\n   " : "") << " 0x" << std::hex
            << static_cast<unsigned long>(characters[i]) << std::dec << ",";
    }
    out << "\n};\nconst std::size_t kCharacterCount = " << characters.size()
        << ";\n\nconst Scale kScales[] = {\n";
    for (std::size_t i = 0; i < scales.size(); ++i) {
        out << "    {" << scales[i] << ", " << offsets[i] << ", " << references[i] << "},\n";
    }
    out << "};\nconst std::size_t kScaleCount = " << scales.size()
        << ";\n\nconst std::uint8_t kData[] = {";
    for (std::size_t i = 0; i < data.size(); ++i) {
        out << (i % 24 == 0 ? "\n   " : "") << " " << static_cast<int>(data[i]) << ",";
    }
    out << "\n};\nconst std::size_t kDataSize = " << data.size()
        << ";\n\n}  // namespace baked_glyph_data\n";

    // Write beside and rename, so that a failed run leaves no half table.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string font, output, scaleList;
    std::vector<std::string> sources;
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
            } else if (argument == "--output") {
                output = value();
            } else if (argument == "--scales") {
                scaleList = value();
            } else if (argument == "--help" || argument == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (!argument.empty() && argument[0] == '-') {
                throw std::invalid_argument("unknown option " + argument);
            } else {
                sources.push_back(argument);
            }
        }
        if (font.empty() || output.empty() || scaleList.empty()) {
            throw std::invalid_argument("--font, --scales and --output are needed");
        }
        const std::vector<int> scales = parseScales(scaleList);

        std::set<char32_t> wanted;
        for (char32_t c = 0x20; c < 0x7F; ++c) {
            wanted.insert(c);
        }
        for (const std::string& source : sources) {
            gatherLiteralCharacters(readFile(source), wanted);
        }
        const std::vector<char32_t> characters(wanted.begin(), wanted.end());

        std::vector<std::uint32_t> offsets;
        std::vector<int> references;
        std::vector<std::uint8_t> data;
        std::vector<std::vector<GlyphMask>> cellsOf;
        for (std::size_t k = 0; k < scales.size(); ++k) {
            offsets.push_back(static_cast<std::uint32_t>(data.size()));
            references.push_back(glyph_coding::referenceOf(scales, k));
            FreeTypeGlyphs glyphs(font, scales[k]);
            std::vector<GlyphMask> cells;
            for (const char32_t c : characters) {
                cells.push_back(glyphs.glyph(c, c < 0x80 ? 1 : 2));
            }
            const std::vector<std::uint8_t> stream = encodeScale(
                cells, references[k] < 0 ? std::vector<GlyphMask>{}
                                         : cellsOf[static_cast<std::size_t>(references[k])]);
            data.insert(data.end(), stream.begin(), stream.end());
            cellsOf.push_back(std::move(cells));
        }
        writeTable(output, font, characters, scales, offsets, references, data);
    } catch (const std::exception& e) {
        std::cerr << "twocircles-bake-glyphs: " << e.what() << '\n' << kUsage;
        return 2;
    }
    return 0;
}
