// SPDX-License-Identifier: MIT
#include "figure_code.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "screen_runtime.h"

namespace {

// Turns pressed keys into a short text and back. Encoding goes through FigureRecord::add, which
// rewrites only the tail of the text for each key; figureCodeOf feeds it a whole list.
// decodeFigureCode walks a text once from left to right, expanding letters and counts, and returns
// either keys or an error message. Both directions look up the same table, so changing a letter
// there changes what existing codes mean.
struct Letter {
    char key;
    char letter;
};

constexpr std::array<Letter, 11> kLetters{{
    {key_code::right, 'R'},
    {key_code::left, 'L'},
    {key_code::up, 'U'},
    {key_code::down, 'D'},
    {'4', 'W'},
    {'6', 'E'},
    {'2', 'S'},
    {'8', 'G'},
    {'5', 'A'},
    {'3', 'H'},
    {figure_code::kOtherKey, 'X'},
}};

char letterOf(char key) {
    for (const Letter& l : kLetters) {
        if (l.key == key) {
            return l.letter;
        }
    }
    // Unlisted keys share X, so two different ones in a row merge into a single run, X2, and come
    // back as two kOtherKey.
    return 'X';
}

// The key of a letter in either case; 0 for a character no code has.
char keyOf(char c) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (const Letter& l : kLetters) {
        if (l.letter == upper) {
            return l.key;
        }
    }
    return 0;
}

// A count in decimal. (std::to_string would bring the C library's printf
// into the web page, 5 KB of it.)
std::string decimal(std::size_t n) {
    std::string digits;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n > 0);
    return digits;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character as a message shows it: itself when printable ASCII, else
// its byte's value.
std::string shown(char c) {
    // Plain char may be signed; without this a byte from 0x80 up would be negative and index kHex
    // out of bounds.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F) {
        return std::string("\"") + c + '"';
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

}  // namespace

FigureRecord::FigureRecord() : code_(decimal(figure_code::kVersion)) {}

void FigureRecord::add(char key) {
    const char letter = letterOf(key);
    if (runLength_ > 0 && code_[runStart_] == letter) {
        ++runLength_;
        // Drops the old count but keeps the letter: the tenth R turns "1R9" into "1R", then
        // "1R10".
        code_.resize(runStart_ + 1);
        code_ += decimal(runLength_);
    } else {
        runStart_ = code_.size();
        runLength_ = 1;
        code_ += letter;
    }
    ++keys_;
}

void FigureRecord::clear() {
    *this = FigureRecord();
}

std::string figureCodeOf(std::string_view keys) {
    FigureRecord record;
    for (const char key : keys) {
        record.add(key);
    }
    return record.code();
}

namespace {

// A refusal, its message put together from its parts.
DecodedFigure refused(std::initializer_list<std::string_view> parts) {
    DecodedFigure out;
    out.error = "figure code: ";
    for (const std::string_view part : parts) {
        out.error += part;
    }
    return out;
}

}  // namespace

DecodedFigure decodeFigureCode(std::string_view code) {
    if (code.empty()) {
        return refused({"it is empty"});
    }
    std::size_t i = 0;
    while (i < code.size() && isDigit(code[i])) {
        ++i;
    }
    if (i == 0) {
        return refused({"it does not start with its version number, as 1R5D3 does"});
    }
    const std::string version = decimal(figure_code::kVersion);
    // Compared as text, so a leading zero as in "01" is refused too, and a long digit string
    // cannot overflow.
    if (code.substr(0, i) != version) {
        return refused({"version ", code.substr(0, std::min<std::size_t>(i, 12)),
                        i > 12 ? "..." : "", " is not one this program reads (it reads version ",
                        version, ")"});
    }
    DecodedFigure out;
    while (i < code.size()) {
        const char key = keyOf(code[i]);
        if (key == 0) {
            return refused({shown(code[i]), " at character ", decimal(i + 1),
                            " is no key letter (R L U D W E S G A H X) nor a count"});
        }
        ++i;
        std::size_t count = 1;
        if (i < code.size() && isDigit(code[i])) {
            if (code[i] == '0') {
                return refused({"the count at character ", decimal(i + 1), " starts with 0"});
            }
            count = 0;
            // Stopping once past kMaxKeys keeps count at 1000009 or less, so it cannot overflow;
            // digits left unread don't matter, as the next check refuses the code.
            while (i < code.size() && isDigit(code[i]) && count <= figure_code::kMaxKeys) {
                count = count * 10 + static_cast<std::size_t>(code[i++] - '0');
            }
        }
        // Subtracting from the limit cannot wrap, because this check has kept out.keys within
        // kMaxKeys on each earlier round.
        if (count > figure_code::kMaxKeys - out.keys.size()) {
            return refused({"it holds more than ", decimal(figure_code::kMaxKeys), " keys"});
        }
        out.keys.append(count, key);
    }
    return out;
}
