// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

private:
    // A circle as drawn on the graphics plane, and when: drawn again with
    // the same values, only the tiles written since need it.
    struct DrawnCircle {
        double cx, cy, radius;
        int thickness;
        std::uint8_t colour;
        Plane::Stamp at;
    };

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
};
