// The canvas operations under arbitrary input: the bytes are read as a
// device scale and a sequence of drawing and printing calls on a
// CanvasScreen, with floats that include NaN, infinities and 1e30, texts of
// any bytes, and colours, cells and windows of any value. No input may
// fault, and every pixel must stay a palette index (the text plane: the
// text colour or transparent).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "canvas.h"
#include "canvas_screen.h"
#include "glyph_source.h"

namespace {

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return next_ >= size_; }

    std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }

    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= std::uint32_t{byte()} << (8 * i);
        }
        return value;
    }

    // Often a value at an edge of the float range or of the screen, else
    // any float at all, else a coordinate in reach of the screen.
    float number() {
        static constexpr float kInf = std::numeric_limits<float>::infinity();
        static constexpr float kEdges[] = {
            std::numeric_limits<float>::quiet_NaN(),
            -std::numeric_limits<float>::quiet_NaN(),
            kInf,
            -kInf,
            1e30f,
            -1e30f,
            std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(),
            std::numeric_limits<float>::min(),
            std::numeric_limits<float>::denorm_min(),
            0.0f,
            -0.0f,
            0.5f,
            -0.5f,
            640.0f,
            430.0f,
            639.99994f,
            1e15f,
            -1e15f,
            1e9f,
            2147483648.0f,
            16777216.0f,
        };
        const std::uint8_t kind = byte();
        switch (kind % 4) {
            case 0:
                return kEdges[(kind / 4) % std::size(kEdges)];
            case 1: {
                const std::uint32_t bits = word();
                float value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
            case 2:
                return static_cast<std::int16_t>(word() & 0xFFFF) / 16.0f;
            default:
                return static_cast<std::int16_t>(word() & 0xFFFF);
        }
    }

    int integer() {
        static constexpr int kEdges[] = {std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max(),
                                         -1,
                                         0,
                                         15,
                                         16,
                                         255,
                                         256,
                                         CanvasScreen::kColumns - 1,
                                         CanvasScreen::kColumns,
                                         CanvasScreen::kRows - 1,
                                         CanvasScreen::kRows};
        const std::uint8_t kind = byte();
        switch (kind % 3) {
            case 0:
                return kEdges[(kind / 3) % std::size(kEdges)];
            case 1:
                return static_cast<int>(word());
            default:
                return static_cast<std::int8_t>(byte());
        }
    }

    std::string text() {
        const std::size_t length = byte();
        std::string value;
        while (value.size() < length && !done()) {
            value.push_back(static_cast<char>(byte()));
        }
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// Glyphs of the right cell size for every character, inked in one of a
// few patterns, so that glyph edges and clipping are exercised without a
// font.
class PatternGlyphs : public GlyphSource {
public:
    explicit PatternGlyphs(double scale) {
        std::uint32_t bits = 1;
        for (int columns = 0; columns < 2; ++columns) {
            for (GlyphMask& mask : masks_[columns]) {
                mask.width = glyphCellWidth(scale, columns + 1);
                mask.height = glyphCellHeight(scale);
                mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
                for (auto& pixel : mask.ink) {
                    bits = bits * 1103515245u + 12345u;
                    pixel = (bits >> 29) < 3 ? static_cast<std::uint8_t>((bits >> 24) | 1) : 0;
                }
            }
        }
    }

    const GlyphMask& glyph(char32_t character, int columns) override {
        const std::uint32_t pattern = (static_cast<std::uint32_t>(character) * 2654435761u) >> 29;
        return masks_[columns >= 2 ? 1 : 0][pattern];
    }

private:
    GlyphMask masks_[2][8];
};

class FuzzScreen : public CanvasScreen {
public:
    using CanvasScreen::CanvasScreen;
    std::string inkey() override { return {}; }
    void end() override {}
    bool pumpEvents() override { return true; }
};

// Whole and fractional scales, and ones the canvas clamps to 1.
constexpr double kScales[] = {1.0,  1.5,    2.0, 3.0,  1.25,
                              2.75, 1.0001, 0.5, -2.0, std::numeric_limits<double>::quiet_NaN()};

// A canvas and glyphs per scale, kept from input to input (the canvas
// cleared for each): making them anew every time would cost more than most
// inputs do.
struct Stage {
    explicit Stage(double scale) : canvas(scale), glyphs(canvas.scale()) {}
    Canvas canvas;
    PatternGlyphs glyphs;
};

Stage& stageFor(std::size_t scaleIndex) {
    static std::unique_ptr<Stage> stages[std::size(kScales)];
    auto& stage = stages[scaleIndex];
    if (!stage) {
        stage = std::make_unique<Stage>(kScales[scaleIndex]);
    }
    stage->canvas.clear();
    return *stage;
}

// The fuzzer traces every comparison the code makes, to steer by, and the
// sanitizers check every load and every step of a pointer; these checks
// read megabytes and would cost more than all the drawing, so they go
// unwatched (what they read is the planes' own memory, in bounds).
#if defined(__clang__)
#define TWOCIRCLES_UNTRACED __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define TWOCIRCLES_UNTRACED
#endif

// What is wrong with the picture, or nullptr: every pixel must be a
// palette index, every text pixel the text colour or transparent. Plain
// pointers, as the vectors' own functions are not inlined into an
// unwatched function, and no early return, so that the loop vectorises.
TWOCIRCLES_UNTRACED const char* faultIn(const Canvas& canvas) {
    const std::size_t size = canvas.graphics().pixels().size();
    const std::uint8_t* graphics = canvas.graphics().pixels().data();
    const std::uint8_t* text = canvas.text().pixels().data();
    bool badGraphics = false;
    bool badText = false;
    for (std::size_t i = 0; i < size; ++i) {
        badGraphics |= graphics[i] > 15;
        badText |= text[i] != 15 && text[i] != Canvas::kTransparent;
    }
    if (badGraphics) {
        return "a graphics pixel is not a palette index";
    }
    if (badText) {
        return "a text pixel is neither the text colour nor transparent";
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Stage& stage = stageFor(in.byte() % std::size(kScales));
    Canvas& canvas = stage.canvas;
    FuzzScreen screen(canvas, stage.glyphs);
    while (!in.done()) {
        switch (in.byte() % 10) {
            case 0:
                screen.clearScreen();
                break;
            case 1: {
                const float x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
                screen.setWindow(x1, y1, x2, y2);
                break;
            }
            case 2: {
                const int column = in.integer();
                screen.locate(column, in.integer());
                break;
            }
            case 3: {
                const bool lineBreak = in.byte() & 1;
                screen.print(in.text(), lineBreak);
                break;
            }
            case 4: {
                const float x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
                screen.line(x1, y1, x2, y2, in.integer());
                break;
            }
            case 5: {
                const float x = in.number(), y = in.number();
                screen.lineTo(x, y, in.integer());
                break;
            }
            case 6: {
                const float x1 = in.number(), y1 = in.number(), x2 = in.number(), y2 = in.number();
                screen.fillBox(x1, y1, x2, y2, in.integer());
                break;
            }
            case 7: {
                const float x = in.number(), y = in.number(), radius = in.number();
                screen.circle(x, y, radius, in.integer());
                break;
            }
            case 8: {
                const float x = in.number(), y = in.number();
                const std::string text = in.text();
                screen.symbol(x, y, text, in.integer());
                break;
            }
            default:
                screen.takeChanged();
        }
    }
    if (const char* fault = faultIn(canvas)) {
        std::fprintf(stderr, "canvas_ops: %s\n", fault);
        std::abort();
    }
    return 0;
}
