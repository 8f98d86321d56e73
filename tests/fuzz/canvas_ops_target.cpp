// SPDX-License-Identifier: MIT
// The canvas operations under arbitrary input: the bytes are read as a
// device scale and a sequence of drawing and printing calls on a
// CanvasScreen, with floats that include NaN, infinities and 1e30, texts of
// any bytes, and colours, cells and windows of any value. No input may
// fault, and the pictures are judged:
// - every pixel stays a palette index (the text plane: the text colour or
//   transparent);
// - the whole sequence run again in colour 0 leaves the graphics plane
//   clear, as the demonstration's erase passes rely on;
// - each box, line and circle, drawn alone on a clear plane under the same
//   window, inks the pixels pixel_oracles.h says, and only those (so one
//   entirely outside the window inks none).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "canvas_screen.h"
#include "glyph_source.h"
#include "pixel_oracles.h"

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
    explicit PatternGlyphs(double scale) { setScale(scale); }

    const GlyphMask& glyph(char32_t character, int columns) override {
        const std::uint32_t pattern = (static_cast<std::uint32_t>(character) * 2654435761u) >> 29;
        return masks_[columns >= 2 ? 1 : 0][pattern];
    }

    void setScale(double scale) override {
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

// One call on the screen, as read from the input.
struct Op {
    enum Kind { kClear, kWindow, kLocate, kPrint, kLine, kLineTo, kBox, kCircle, kSymbol, kTake };
    Kind kind = kTake;
    float v[4] = {};
    int number[2] = {};  // the colour, or the column and row
    bool lineBreak = false;
    std::string text;
};

std::vector<Op> readOps(Input& in) {
    std::vector<Op> ops;
    while (!in.done()) {
        Op op;
        op.kind = static_cast<Op::Kind>(in.byte() % 10);
        switch (op.kind) {
            case Op::kWindow:
            case Op::kLine:
            case Op::kBox:
                for (float& v : op.v) {
                    v = in.number();
                }
                break;
            case Op::kLocate:
                op.number[0] = in.integer();
                op.number[1] = in.integer();
                break;
            case Op::kPrint:
                op.lineBreak = in.byte() & 1;
                op.text = in.text();
                break;
            case Op::kLineTo:
                op.v[0] = in.number();
                op.v[1] = in.number();
                break;
            case Op::kCircle:
                op.v[0] = in.number();
                op.v[1] = in.number();
                op.v[2] = in.number();
                break;
            case Op::kSymbol:
                op.v[0] = in.number();
                op.v[1] = in.number();
                op.text = in.text();
                break;
            default:
                break;
        }
        if (op.kind == Op::kLine || op.kind == Op::kLineTo || op.kind == Op::kBox ||
            op.kind == Op::kCircle || op.kind == Op::kSymbol) {
            op.number[0] = in.integer();
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

// Runs one call; `colour` replaces the call's own when given.
void run(FuzzScreen& screen, const Op& op, const int* colour = nullptr) {
    const int c = colour ? *colour : op.number[0];
    const float* v = op.v;
    switch (op.kind) {
        case Op::kClear:
            screen.clearScreen();
            break;
        case Op::kWindow:
            screen.setWindow(v[0], v[1], v[2], v[3]);
            break;
        case Op::kLocate:
            screen.locate(op.number[0], op.number[1]);
            break;
        case Op::kPrint:
            screen.print(op.text, op.lineBreak);
            break;
        case Op::kLine:
            screen.line(v[0], v[1], v[2], v[3], c);
            break;
        case Op::kLineTo:
            screen.lineTo(v[0], v[1], c);
            break;
        case Op::kBox:
            screen.fillBox(v[0], v[1], v[2], v[3], c);
            break;
        case Op::kCircle:
            screen.circle(v[0], v[1], v[2], c);
            break;
        case Op::kSymbol:
            screen.symbol(v[0], v[1], op.text, c);
            break;
        case Op::kTake:
            screen.takeChanged();
            break;
    }
}

// Whole and fractional scales, and ones the canvas clamps to 1.
constexpr double kScales[] = {1.0,  1.5,    2.0, 3.0,  1.25,
                              2.75, 1.0001, 0.5, -2.0, std::numeric_limits<double>::quiet_NaN()};

// Canvases and glyphs per scale, kept from input to input (cleared for
// each): making them anew every time would cost more than most inputs do.
// The second canvas is where single operations are judged; every check
// leaves it clear.
struct Stage {
    explicit Stage(double scale) : canvas(scale), alone(scale), glyphs(canvas.scale()) {}
    Canvas canvas;
    Canvas alone;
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

// The window of the canvas where operations are judged, as CanvasScreen
// maps it: device x = (x - left) * scaleX. Only windows that CanvasScreen
// surely takes are given to it, so that the two agree.
struct Window {
    double left = 0.0, top = 0.0, scaleX = 1.0, scaleY = 1.0;
    double x(float v) const { return (v - left) * scaleX; }
    double y(float v) const { return (v - top) * scaleY; }
};

bool takenForSure(const float v[4]) {
    const auto moderate = [](float f) { return std::isfinite(f) && std::abs(f) <= 1e6f; };
    return moderate(v[0]) && moderate(v[1]) && moderate(v[2]) && moderate(v[3]) &&
           std::abs(double{v[2]} - v[0]) >= 1.0 / 16 && std::abs(double{v[3]} - v[1]) >= 1.0 / 16;
}

// Draws the operation alone on the clear judging canvas and judges it.
const char* judgeAlone(FuzzScreen& screen, Window& window, float pen[2], const Op& op,
                       Canvas& canvas) {
    static constexpr int kInk = 1;
    const float* v = op.v;
    Plane& plane = canvas.graphics();
    const int thickness = canvas.thickness();
    switch (op.kind) {
        case Op::kWindow:
            if (takenForSure(v)) {
                screen.setWindow(v[0], v[1], v[2], v[3]);
                window.left = v[0];
                window.top = v[1];
                window.scaleX = canvas.scale() * (Canvas::kLogicalWidth / (double{v[2]} - v[0]));
                window.scaleY = canvas.scale() * (Canvas::kLogicalHeight / (double{v[3]} - v[1]));
            }
            return nullptr;
        case Op::kLine:
        case Op::kLineTo: {
            const float from[2] = {op.kind == Op::kLine ? v[0] : pen[0],
                                   op.kind == Op::kLine ? v[1] : pen[1]};
            const float to[2] = {op.kind == Op::kLine ? v[2] : v[0],
                                 op.kind == Op::kLine ? v[3] : v[1]};
            run(screen, op, &kInk);
            pen[0] = to[0];
            pen[1] = to[1];
            return oracle::checkLine(plane, window.x(from[0]), window.y(from[1]), window.x(to[0]),
                                     window.y(to[1]), thickness);
        }
        case Op::kBox:
            run(screen, op, &kInk);
            return oracle::checkBox(plane, window.x(v[0]), window.y(v[1]), window.x(v[2]),
                                    window.y(v[3]), thickness);
        case Op::kCircle:
            run(screen, op, &kInk);
            return oracle::checkCircle(plane, window.x(v[0]), window.y(v[1]),
                                       double{v[2]} * window.scaleX, thickness);
        default:
            return nullptr;
    }
}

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

[[noreturn]] void report(const char* fault) {
    std::fprintf(stderr, "canvas_ops: %s\n", fault);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Stage& stage = stageFor(in.byte() % std::size(kScales));
    const std::vector<Op> ops = readOps(in);

    FuzzScreen alone(stage.alone, stage.glyphs);
    Window window{0.0, 0.0, stage.alone.scale(), stage.alone.scale()};
    float pen[2] = {0.0f, 0.0f};
    FuzzScreen screen(stage.canvas, stage.glyphs);
    for (const Op& op : ops) {
        run(screen, op);
        if (const char* fault = judgeAlone(alone, window, pen, op, stage.alone)) {
            report(fault);
        }
    }
    if (const char* fault = faultIn(stage.canvas)) {
        report(fault);
    }
    // The same calls in colour 0, from a fresh start, erase every pixel
    // they drew, whatever was drawn over it in between.
    FuzzScreen eraser(stage.canvas, stage.glyphs);
    static constexpr int kErase = 0;
    for (const Op& op : ops) {
        run(eraser, op, &kErase);
    }
    if (oracle::inkedPixels(stage.canvas.graphics()) != 0) {
        report("drawing everything again in colour 0 left a graphics pixel inked");
    }
    return 0;
}
