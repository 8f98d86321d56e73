// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "canvas_screen.h"
#include "redraw_log.h"

// A CanvasScreen that can draw its picture anew on a canvas of another
// scale, as a run at that scale would have drawn it: it keeps what it draws
// and prints in a RedrawLog. The hosts derive from it.
class RedrawingScreen : public CanvasScreen {
public:
    RedrawingScreen(Canvas& canvas, GlyphSource& glyphs) : CanvasScreen(canvas, glyphs) {}

    void clearScreen() override;
    void setWindow(float x1, float y1, float x2, float y2) override;
    void locate(int column, int row) override;
    void print(std::string_view text, bool lineBreak) override;
    void line(float x1, float y1, float x2, float y2, int colour) override;
    void lineTo(float x, float y, int colour) override;
    void fillBox(float x1, float y1, float x2, float y2, int colour) override;
    void circle(float cx, float cy, float radius, int colour) override;
    void symbol(float x, float y, std::string_view text, int colour) override;

    const RedrawLog& redrawLog() const { return log_; }
    // Draws the kept picture afresh on `canvas` with `glyphs` (of the
    // canvas's scale), this screen left as it is: the pixels a run at that
    // scale would have. False, and `canvas` untouched, when the log cannot
    // draw the whole picture.
    bool drawOnto(Canvas& canvas, GlyphSource& glyphs) const;

protected:
    // Whether redrawAt() can draw the whole picture.
    bool canRedraw() const { return log_.complete(); }
    // Makes the canvas anew at `scale`, with glyphs of that scale, and draws
    // the kept picture on it: a fresh screen, then everything kept.
    void redrawAt(double scale);

private:
    RedrawLog log_;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
};
