// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "glyph_source.h"
#include "screen_runtime.h"

// The drawing and printing operations of the runtime, carried out on a
// Canvas. Hosts derive from it and add keys, events and presenting.
class CanvasScreen : public ScreenRuntime {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 27;  // the last one only partly visible

    CanvasScreen(Canvas& canvas, GlyphSource& glyphs) : canvas_(canvas), glyphs_(glyphs) {}

    void clearScreen() override;
    void setWindow(float x1, float y1, float x2, float y2) override;
    void locate(int column, int row) override;
    void print(std::string_view text, bool lineBreak) override;
    void line(float x1, float y1, float x2, float y2, int colour) override;
    void lineTo(float x, float y, int colour) override;
    void fillBox(float x1, float y1, float x2, float y2, int colour) override;
    void circle(float cx, float cy, float radius, int colour) override;
    void symbol(float x, float y, std::string_view text, int colour) override;

    // True once since the canvas last changed.
    bool takeChanged();

protected:
    // For hosts: the canvas to show, and to make anew at another scale
    // (RedrawingScreen), and the glyphs drawn on it.
    Canvas& canvas() { return canvas_; }
    GlyphSource& glyphs() { return glyphs_; }
    // From now on a clear leaves the text plane as it is, as long as what is
    // printed after it is what was printed after the clear before, cell for
    // cell: a start over prints its instructions again where they are.
    void keepTextOverClears() { keepText_ = true; }
    // From now on a circle erased (drawn in colour 0 where it was drawn) is
    // left standing while only colour 0 is drawn after it, which erases in
    // any order to the same pixels; drawn again as it was, it is then drawn
    // only where something else wrote since (circleAgain): a key's erase
    // pass and draw pass leave a circle that stays where it was nearly
    // untouched, and the host nothing of it to show. Anything else drawn
    // first draws the erase.
    void keepCirclesOverErases() { keepCircles_ = true; }
    // A host that keeps either calls settle() before it reads the planes: it
    // draws what was kept back where it parts from what an eager drawing
    // would have left (the erases, the clear of the text plane and the text
    // printed since).
    void settle();

private:
    // A circle as drawn on the graphics plane, and when: drawn again with
    // the same values, only the tiles written since need it.
    struct DrawnCircle {
        double cx, cy, radius;
        int thickness;
        std::uint8_t colour;
        Plane::Stamp at;
        bool erased = false;  // its erase kept back: the plane still holds it
    };
    // Draws the erases kept back, but that of `except`.
    void drawErases(const DrawnCircle* except = nullptr);
    // Draws the erases kept back before `colour` is drawn, unless it is 0.
    void beforeDrawing(std::uint8_t colour) {
        if (colour != 0) {
            drawErases();
        }
    }
    void settleText();

    // A glyph cell printed on the text plane since the last clear.
    struct Printed {
        char32_t character;
        int columns;
        double x, y;
        friend bool operator==(const Printed&, const Printed&) = default;
    };
    void printCell(const Printed& cell);
    bool textAsPrinted();

    double deviceX(double x) const { return (x - windowX_) * scaleX_; }
    double deviceY(double y) const { return (y - windowY_) * scaleY_; }

    Canvas& canvas_;
    GlyphSource& glyphs_;
    double windowX_ = 0.0;
    double windowY_ = 0.0;
    double scaleX_ = canvas_.scale();
    double scaleY_ = canvas_.scale();
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    int column_ = 0;
    int row_ = 0;
    bool changed_ = true;
    // The circles drawn last (the figure has two), each at its place, the
    // oldest replaced first.
    std::array<DrawnCircle, 4> circles_{};
    std::size_t nextCircle_ = 0;
    // The cells printed since the last clear, and the moment of the last,
    // after which nothing else may have written the text plane for them to
    // tell what it holds.
    bool keepText_ = false;
    bool keepCircles_ = false;
    std::vector<Printed> printed_;
    Plane::Stamp printedAt_{};
    // While a clear is kept back, the plane holds `before_`, printed after
    // the clear before, and printed_ matches its beginning.
    bool clearKept_ = false;
    std::vector<Printed> before_;
};
