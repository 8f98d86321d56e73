// SPDX-License-Identifier: MIT
#include "utf8.h"

#include <cstdio>

namespace {

// Converts between UTF-8 bytes and code points, and makes arbitrary bytes printable in messages.
// Decoding, validation and quoting all walk the text with sequenceAt(), so they agree on what is
// well formed; they differ in their answer to a bad byte, which is replaced, refused or escaped.
// Where they go on after a bad byte, they advance by one, so the walk ends on any input.
constexpr char32_t kReplacement = 0xFFFD;

// Length of the well-formed sequence at text[i], or 0.
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& out) {
    // Plain char may be signed; the comparisons and shifts below need values from 0 to 255.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the length, its low bits the start of the value. `minimum` is
    // the smallest code point that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 AF would give 0x2F, below 0x80), values past the end of Unicode,
    // and surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    out = value;
    return length;
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> characters;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        const std::size_t length = sequenceAt(text, i, c);
        characters.push_back(length ? c : kReplacement);
        // After a bad byte the next one gets its own try: E3 81 41 decodes to U+FFFD, U+FFFD, 'A'.
        i += length ? length : 1;
    }
    return characters;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        const std::size_t length = sequenceAt(text, i, c);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Expects a valid code point and doesn't check: a surrogate would come out as three bytes that
// isValidUtf8() refuses. U+00E9 becomes C3 A9.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string quotedForMessage(std::string_view text) {
    std::string out = "'";
    const auto escape = [&](unsigned value) {
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", value);
        out += code;
    };
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        const std::size_t length = sequenceAt(text, i, c);
        if (length == 0) {
            escape(static_cast<unsigned char>(text[i]));
            i += 1;
            continue;
        }
        // Escaping the backslash keeps a literal \n in the text distinct from an escaped line
        // break.
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c >= 0x80 && c < 0xA0) {
            // C1 controls: a terminal reads U+009B as the start of a command.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += '\'';
    return out;
}
