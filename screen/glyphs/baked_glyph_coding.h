#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyph_source.h"

// How the baked glyphs are packed: twocircles-bake-glyphs writes, and
// BakedGlyphs reads, with these same pieces (codeGlyph serves both), so the
// two cannot disagree.
//
// An adaptive binary range coder codes, for every cell, the bounding box of
// its ink and then each pixel inside the box, predicted from ten pixels
// coded before it and three of the same character's cell at a smaller baked
// scale. Glyph bitmaps are that regular: 168 glyphs at scales 1-4 take about
// 11 KB, where gzip of the bare bits takes 25 KB (and more once base64
// inlines it in the page).
namespace glyph_coding {

// Contexts: 2^13 for pixels (codeCell), then 256 for each byte of the box.
inline constexpr unsigned kPixelContexts = 1u << 13;
inline constexpr unsigned kContexts = kPixelContexts + 4 * 256;

// Adaptive counts per context; the chance of "no ink" in 1/65536, about
// (5 blank + 2) / (5 (blank + ink) + 4), through a table of reciprocals
// rather than a division per pixel.
class Model {
public:
    Model() : counts_(2 * kContexts, 0) {
        for (std::uint32_t total = 0; total <= kMaxTotal; ++total) {
            reciprocal_[total] =
                static_cast<std::uint32_t>((std::uint64_t{1} << 32) / (5 * total + 4));
        }
    }
    std::uint32_t chanceOfBlank(unsigned context) const {
        const std::uint32_t blank = counts_[2 * context], ink = counts_[2 * context + 1];
        const auto p = static_cast<std::uint32_t>(
            (std::uint64_t{5 * blank + 2} * reciprocal_[blank + ink]) >> 16);
        return p < 1 ? 1 : p > 65535 ? 65535 : p;
    }
    void update(unsigned context, int bit) {
        std::uint16_t* c = &counts_[2 * context];
        ++c[bit];
        if (c[0] + c[1] > kMaxTotal - 1) {
            c[0] = static_cast<std::uint16_t>(c[0] / 2);
            c[1] = static_cast<std::uint16_t>(c[1] / 2);
        }
    }

private:
    static constexpr std::uint32_t kMaxTotal = 256;
    std::vector<std::uint16_t> counts_;
    std::uint32_t reciprocal_[kMaxTotal + 1];
};

// A carry-propagating range coder, as in LZMA, with 16-bit probabilities.
class Encoder {
public:
    explicit Encoder(std::vector<std::uint8_t>& out) : out_(out) {}
    void encode(int bit, std::uint32_t chanceOfBlank) {
        const std::uint32_t bound = (range_ >> 16) * chanceOfBlank;
        if (bit == 0) {
            range_ = bound;
        } else {
            low_ += bound;
            range_ -= bound;
        }
        while (range_ < (1u << 24)) {
            range_ <<= 8;
            shiftLow();
        }
    }
    void finish() {
        for (int i = 0; i < 5; ++i) {
            shiftLow();
        }
    }

private:
    void shiftLow() {
        if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            const auto carry = static_cast<std::uint8_t>(low_ >> 32);
            std::uint8_t byte = cache_;
            do {
                out_.push_back(static_cast<std::uint8_t>(byte + carry));
                byte = 0xFF;
            } while (--pending_ != 0);
            cache_ = static_cast<std::uint8_t>(low_ >> 24);
        }
        ++pending_;
        low_ = (low_ & 0x00FFFFFFu) << 8;
    }

    std::vector<std::uint8_t>& out_;
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t pending_ = 1;
};

// Reads what Encoder wrote; past the end of the data it reads zeros.
class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        for (int i = 0; i < 5; ++i) {
            code_ = code_ << 8 | next();
        }
    }
    int decode(std::uint32_t chanceOfBlank) {
        const std::uint32_t bound = (range_ >> 16) * chanceOfBlank;
        int bit;
        if (code_ < bound) {
            range_ = bound;
            bit = 0;
        } else {
            code_ -= bound;
            range_ -= bound;
            bit = 1;
        }
        while (range_ < (1u << 24)) {
            range_ <<= 8;
            code_ = code_ << 8 | next();
        }
        return bit;
    }

private:
    std::uint32_t next() { return at_ < size_ ? data_[at_++] : 0; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::uint32_t code_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
};

// The two ends of one stream: bit(context, b) codes b and returns it, or
// reads a bit and returns that (ignoring b); `encoding` tells which.
struct Writing {
    static constexpr bool encoding = true;
    Encoder& encoder;
    Model& model;
    int bit(unsigned context, int b) {
        encoder.encode(b, model.chanceOfBlank(context));
        model.update(context, b);
        return b;
    }
};
struct Reading {
    static constexpr bool encoding = false;
    Decoder& decoder;
    Model& model;
    int bit(unsigned context, int) {
        const int b = decoder.decode(model.chanceOfBlank(context));
        model.update(context, b);
        return b;
    }
};

// A byte, high bit first, each bit in the context of those before it.
template <typename Coder>
int codeByte(Coder& coder, unsigned base, int value) {
    unsigned node = 1;
    for (int i = 7; i >= 0; --i) {
        const int b = coder.bit(base + node - 1, (value >> i) & 1);
        node = node << 1 | static_cast<unsigned>(b);
    }
    return static_cast<int>(node & 0xFF);
}

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// The smallest box around the ink; width 0 when there is none.
inline Box inkBox(const GlyphMask& cell) {
    int left = cell.width, top = cell.height, right = -1, bottom = -1;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            if (cell.ink[static_cast<std::size_t>(y) * cell.width + x]) {
                left = x < left ? x : left;
                right = x > right ? x : right;
                top = y < top ? y : top;
                bottom = y > bottom ? y : bottom;
            }
        }
    }
    return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
}

// Codes a cell: its ink's box (predicted from the smaller cell's), then the
// pixels inside the box in rows from the top. Writing, `cell` holds the glyph; reading, it must be
// blank, and receives the glyph. A pixel's context is made of ten pixels coded before it, above and
// to the left,
//   . X X X .       (row y - 2)
//   X X X X X       (row y - 1)
//   X X o           (row y)
// and, from `smaller` (the same character's cell at a smaller scale, or
// none), the pixel at the same place with those right of and below it.
// Pixels outside the box or the cell count as blank.
template <typename Coder>
void codeGlyph(Coder& coder, GlyphMask& cell, const GlyphMask* smaller) {
    const int width = cell.width, height = cell.height;
    // The box, as its difference (mod 256) from the smaller cell's box
    // scaled up to this cell.
    Box guess;
    if (smaller && smaller->width > 0 && smaller->height > 0) {
        const Box small = inkBox(*smaller);
        const auto scaled = [](int value, int to, int from) {
            return (value * to + from / 2) / from;
        };
        guess = {scaled(small.left, width, smaller->width),
                 scaled(small.top, height, smaller->height),
                 scaled(small.width, width, smaller->width),
                 scaled(small.height, height, smaller->height)};
    }
    Box box = Coder::encoding ? inkBox(cell) : Box{};
    const auto field = [&](int which, int value, int guessed) {
        return (codeByte(coder, kPixelContexts + 256 * which, (value - guessed) & 0xFF) + guessed) &
               0xFF;
    };
    box.width = field(0, box.width, guess.width);
    if (box.width == 0) {
        return;
    }
    box.left = field(1, box.left, guess.left);
    box.top = field(2, box.top, guess.top);
    box.height = field(3, box.height, guess.height);
    if (box.left + box.width > width || box.top + box.height > height) {
        return;  // not a box of this cell: a table of another build
    }

    // The cell with two blank rows above it, two blank columns left of it
    // and three right of it, so that no look-up needs a bounds check.
    const int stride = width + 5;
    std::vector<std::uint8_t> pad(static_cast<std::size_t>(stride) * (height + 2), 0);
    const auto at = [&](int x, int y) -> std::uint8_t& {
        return pad[static_cast<std::size_t>(y + 2) * stride + (x + 2)];
    };
    // The smaller cell with a blank column right of it and a blank row below.
    const int smallWidth = smaller ? smaller->width : 0;
    const int smallHeight = smaller ? smaller->height : 0;
    const int smallStride = smallWidth + 1;
    std::vector<std::uint8_t> small(static_cast<std::size_t>(smallStride) * (smallHeight + 1), 0);
    std::vector<int> smallX(static_cast<std::size_t>(width), 0);
    if (smaller) {
        for (int y = 0; y < smallHeight; ++y) {
            for (int x = 0; x < smallWidth; ++x) {
                small[static_cast<std::size_t>(y) * smallStride + x] =
                    smaller->ink[static_cast<std::size_t>(y) * smallWidth + x] ? 1 : 0;
            }
        }
        for (int x = 0; x < width; ++x) {
            smallX[static_cast<std::size_t>(x)] = x * smallWidth / width;
        }
    }
    const int right = box.left + box.width;
    for (int y = box.top; y < box.top + box.height; ++y) {
        const int x0 = box.left;
        unsigned above2 = at(x0 - 1, y - 2) << 2 | at(x0, y - 2) << 1 | at(x0 + 1, y - 2);
        unsigned above1 = at(x0 - 2, y - 1) << 4 | at(x0 - 1, y - 1) << 3 | at(x0, y - 1) << 2 |
                          at(x0 + 1, y - 1) << 1 | at(x0 + 2, y - 1);
        unsigned left = 0;
        const std::uint8_t* smallRow =
            smaller ? &small[static_cast<std::size_t>(y * smallHeight / height) * smallStride]
                    : nullptr;
        std::uint8_t* ink = &cell.ink[static_cast<std::size_t>(y) * width];
        for (int x = x0; x < right; ++x) {
            unsigned context = (above2 << 7 | above1 << 2 | left) << 3;
            if (smallRow) {
                const std::uint8_t* s = smallRow + smallX[static_cast<std::size_t>(x)];
                context |= static_cast<unsigned>(s[0] << 2 | s[1] << 1 | s[smallStride]);
            }
            const int bit = coder.bit(context, Coder::encoding && ink[x] ? 1 : 0);
            at(x, y) = static_cast<std::uint8_t>(bit);
            ink[x] = static_cast<std::uint8_t>(bit);
            above2 = (above2 << 1 | at(x + 2, y - 2)) & 7u;
            above1 = (above1 << 1 | at(x + 3, y - 1)) & 31u;
            left = (left << 1 | static_cast<unsigned>(bit)) & 3u;
        }
    }
}

// The cell of a character at a scale: glyphCellWidth x glyphCellHeight.
inline GlyphMask emptyCell(double scale, int columns) {
    GlyphMask cell;
    cell.width = glyphCellWidth(scale, columns);
    cell.height = glyphCellHeight(scale);
    cell.ink.assign(static_cast<std::size_t>(cell.width) * cell.height, 0);
    return cell;
}

// The baked scale that a scale's cells are predicted from: the largest one
// up to half of it, so that reading any scale reads few others (4 from 2,
// 2 and 3 from 1). -1: none. `scales` ascending.
inline int referenceOf(const std::vector<int>& scales, std::size_t index) {
    int reference = -1;
    for (std::size_t i = 0; i < index; ++i) {
        if (2 * scales[i] <= scales[index]) {
            reference = static_cast<int>(i);
        }
    }
    return reference;
}

}  // namespace glyph_coding
