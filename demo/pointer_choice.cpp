// SPDX-License-Identifier: MIT
#include "pointer_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "movement_rules.h"
#include "screen_runtime.h"
#include "screen_texts.h"

namespace {

struct Word {
    const PrintedText& line;
    std::string_view text;
};

constexpr std::array<Word, 4> kMenuWords{{
    {kInstructionLines[2], "終了＝１"},
    {kInstructionLines[2], "最初へ＝９"},
    {kInstructionLines[2], "助言＝３"},
    {kInstructionLines[2], "補助線＝５"},
}};
constexpr std::array<Word, 2> kPromptWords{{
    {kQuitPrompt, "Ｙ＝１"},
    {kQuitPrompt, "はじめに＝９"},
}};

constexpr bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// As print() lays text on the grid: an ASCII character takes one cell, any
// other two, and a character that would pass the last column starts the
// next row.
struct Cell {
    int column, row;
};

constexpr Cell advance(Cell at, std::string_view text) {
    for (const char byte : text) {
        if (!startsCharacter(byte)) {
            continue;
        }
        const int columns = static_cast<unsigned char>(byte) < 0x80 ? 1 : 2;
        if (at.column + columns > text_grid::columns) {
            at = {0, at.row + 1};
        }
        at.column += columns;
    }
    return at;
}

// Each word ends in the full-width digit of its key: U+FF10 + d, which is
// EF BC 90+d in UTF-8.
constexpr char keyOf(std::string_view word) {
    return static_cast<char>('0' + (static_cast<unsigned char>(word.back()) - 0x90));
}

// Worked out while compiling, so that the page carries only the numbers.
template <std::size_t n>
constexpr std::array<WordArea, n> areasOf(const std::array<Word, n>& words) {
    std::array<WordArea, n> areas{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view line = words[i].line.text;
        const Cell start = advance({words[i].line.column, words[i].line.row},
                                   line.substr(0, line.find(words[i].text)));
        const int width = advance({0, 0}, words[i].text).column;
        areas[i] = {start.column * text_grid::cellWidth, start.row * text_grid::cellHeight,
                    (start.column + width) * text_grid::cellWidth,
                    (start.row + 1) * text_grid::cellHeight, keyOf(words[i].text)};
    }
    return areas;
}

constexpr std::array<WordArea, 4> kMenuAreas = areasOf(kMenuWords);
constexpr std::array<WordArea, 2> kPromptAreas = areasOf(kPromptWords);

double distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x1 - x2, y1 - y2);
}

// The angle between two directions in degrees, 0 to 180.
double angleGap(double a, double b) {
    return std::abs(std::remainder(a - b, 360.0));
}

// How far the figure is from where the drag asks it to be.
double gap(const FigureState& s, const Drag& d) {
    const double towards = std::atan2(d.y - s.BY, d.x - s.BX) * 180 / std::numbers::pi;
    switch (d.hold) {
        case Hold::pPrime:
            return angleGap(s.PP1, towards);
        case Hold::qPrime:
            return angleGap(s.PP2, towards);
        case Hold::outline:
            return std::abs(distance(d.x, d.y, s.BX, s.BY) - s.BH);
        case Hold::inside:
            return std::abs(s.BX - (d.fromBX + (d.x - d.fromX)));
        case Hold::nothing:
        case Hold::word:
            break;
    }
    return 0;
}

}  // namespace

std::span<const WordArea> wordAreas(DemoMode mode) {
    switch (mode) {
        case DemoMode::loop:
            return kMenuAreas;
        case DemoMode::prompt:
            return kPromptAreas;
        case DemoMode::ended:
            break;
    }
    return {};
}

double Reach::at(double pixelsPerUnit) const {
    return pixelsPerUnit > 0 ? std::max(units, pixels / pixelsPerUnit) : units;
}

namespace {

// What the figure takes hold of at (x, y), and how far that is from the
// point (P' or Q', the outline; 0 inside circle B).
struct FigureHit {
    Hold hold = Hold::nothing;
    double gap = 0;
};

FigureHit figureHit(const FigureState& s, double x, double y, double pixelsPerUnit) {
    const double toP = distance(x, y, s.PBX, s.PBY);
    const double toQ = distance(x, y, s.QBX, s.QBY);
    if (std::min(toP, toQ) <= kPointReach.at(pixelsPerUnit)) {
        return {toP <= toQ ? Hold::pPrime : Hold::qPrime, std::min(toP, toQ)};
    }
    const double fromCentre = distance(x, y, s.BX, s.BY);
    if (std::abs(fromCentre - s.BH) <= kOutlineReach.at(pixelsPerUnit)) {
        return {Hold::outline, std::abs(fromCentre - s.BH)};
    }
    if (fromCentre < s.BH) {
        return {Hold::inside};
    }
    return {};
}

}  // namespace

PointerHit hitTest(const FigureState& s, DemoMode mode, double x, double y, double pixelsPerUnit) {
    // A word's cells are 16 units high: padded evenly above and below to
    // the word height. The words of a mode share one row and lie side by
    // side, so their padded areas never overlap one another; in a word's
    // padding, P', Q' or the outline wins where it is nearer than the
    // word's cells (a large circle B reaches up to the menu's row).
    const double pad = std::max(0.0, (kWordHeight.at(pixelsPerUnit) - text_grid::cellHeight) / 2);
    const WordArea* word = nullptr;
    double wordGap = 0;
    for (const WordArea& area : wordAreas(mode)) {
        if (x >= area.left && x < area.right && y >= area.top - pad && y < area.bottom + pad) {
            word = &area;
            wordGap = y < area.top ? area.top - y : std::max(0.0, y - area.bottom);
        }
    }
    if (mode != DemoMode::loop) {
        return word ? PointerHit{Hold::word, word->key} : PointerHit{};
    }
    const FigureHit figure = word && wordGap == 0 ? FigureHit{} : figureHit(s, x, y, pixelsPerUnit);
    const bool figureNearer =
        figure.hold != Hold::nothing && figure.hold != Hold::inside && figure.gap < wordGap;
    if (word && !figureNearer) {
        return {Hold::word, word->key};
    }
    return {figure.hold};
}

char dragKey(const FigureState& s, const Drag& drag) {
    std::array<char, 2> keys{};
    switch (drag.hold) {
        case Hold::pPrime:
            keys = {key_code::right, key_code::left};
            break;
        case Hold::qPrime:
            keys = {key_code::down, key_code::up};
            break;
        case Hold::outline:
            keys = {'8', '2'};
            break;
        case Hold::inside:
            keys = {'6', '4'};
            break;
        case Hold::nothing:
        case Hold::word:
            return 0;
    }
    double nearest = gap(s, drag);
    char chosen = 0;
    for (const char key : keys) {
        FigureState next = s;
        next.A_key = std::string(1, key);
        applyMovementRules(next);
        if (const double g = gap(next, drag); g < nearest) {
            nearest = g;
            chosen = key;
        }
    }
    return chosen;
}
