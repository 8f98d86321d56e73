// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The figure code: the keys the demonstration took since its last start,
// as a short text that is safe in an address, fits a QR code's
// alphanumeric mode and can be read aloud. Replaying those keys gives the
// very picture, the erase passes' overpainting included, which no state
// alone would.
//
// A code is the version number, then one letter per run of a key, each
// followed by how many times the key was pressed in a row when that is
// more than once: "1R5D3A" is → five times, ↓ three times, then 5.
//
//   R →   L ←   U ↑   D ↓   (P′ and Q′)
//   W 4   E 6               (circle B left and right)
//   S 2   G 8               (circle B smaller and larger)
//   A 5   H 3               (auxiliary lines, hint)
//   X any other key, which every face gives the same erase and draw pass
//
// Codes are written in capitals and read in either case. The start figure
// is "1". Keys 1 and 9 never stay in the key loop, so no code holds them.
namespace figure_code {

inline constexpr int kVersion = 1;
// Beyond this many keys a code is refused: replaying it would keep a face
// busy for minutes.
inline constexpr std::size_t kMaxKeys = 100000;
// The key a code's X is replayed as.
inline constexpr char kOtherKey = '0';

}  // namespace figure_code

// The figure's record as it grows one key at a time, kept as its code: a
// key pressed again only counts up its run, so that the code costs the
// same however long the session.
class FigureRecord {
public:
    FigureRecord();
    // A key the key loop took (any but 1 and 9).
    void add(char key);
    void clear();

    bool empty() const { return keys_ == 0; }
    std::size_t keys() const { return keys_; }
    // Whether the record is short enough for a code (kMaxKeys).
    bool codable() const { return keys_ <= figure_code::kMaxKeys; }
    // The code; valid only while codable().
    const std::string& code() const { return code_; }

private:
    std::string code_;
    std::size_t keys_ = 0;
    std::size_t runStart_ = 0;  // where the last run's letter is in code_
    std::size_t runLength_ = 0;
};

// The code of a list of keys, one byte each.
std::string figureCodeOf(std::string_view keys);

struct DecodedFigure {
    std::string keys;   // one byte each, X as kOtherKey
    std::string error;  // non-empty: the code is refused, and why (one line)
};

// The keys of a code. A code of another version, with a character no code
// has, with a count of 0 or one that starts with 0, or of more than
// kMaxKeys keys is refused, never read in part.
DecodedFigure decodeFigureCode(std::string_view code);
