// SPDX-License-Identifier: MIT
#include "canvas_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "palette.h"
#include "rasteriser.h"
#include "utf8.h"

namespace {

// Carries out the runtime's operations on the canvas: figures go through the window mapping to the
// graphics plane, printed text goes by character cells to the text plane. Two kinds of work can be
// kept back. A clear may leave the text standing while printed_ repeats before_, and a circle's
// erase may wait in circles_ while only colour 0 is drawn. Plane stamps tell whether something was
// written since. Drawing in another colour therefore deals with the waiting erases first, and
// settle brings both planes up to date.
constexpr int kTextColour = 15;

// ASCII takes one column and everything from U+0080 up takes two: "A円" is 1 + 2 = 3 columns wide.
int columnsOf(char32_t c) {
    return c < 0x80 ? 1 : 2;
}

}  // namespace

void CanvasScreen::clearScreen() {
    // The clear erases what the erases kept back would have.
    for (DrawnCircle& c : circles_) {
        c.erased = false;
    }
    if (keepText_ && textAsPrinted()) {
        canvas_.graphics().fill(0);
        // If a clear is already kept back, the plane still holds before_ and printed_ has only the
        // part matched so far, so before_ must stay as it is.
        if (!clearKept_) {
            before_.swap(printed_);
            clearKept_ = true;
        }
        printed_.clear();
    } else {
        canvas_.clear();
        clearKept_ = false;
        printed_.clear();
        if (keepText_) {
            printedAt_ = canvas_.text().stamp();
        }
    }
    column_ = 0;
    row_ = 0;
    changed_ = true;
}

void CanvasScreen::setWindow(float x1, float y1, float x2, float y2) {
    const double width = double{x2} - x1;
    const double height = double{y2} - y1;
    // Device pixels per window unit: at scale 2, a window 320 wide gives 2 * 640 / 320 = 4. A
    // mirrored window gives a negative factor, which is accepted.
    const double scaleX = canvas_.scale() * (Canvas::kLogicalWidth / width);
    const double scaleY = canvas_.scale() * (Canvas::kLogicalHeight / height);
    // A window without area or beyond the range of floats maps nothing;
    // keep the previous one.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0.0 || scaleY == 0.0 ||
        !std::isfinite(x1) || !std::isfinite(y1)) {
        return;
    }
    windowX_ = x1;
    windowY_ = y1;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void CanvasScreen::locate(int column, int row) {
    column_ = std::clamp(column, 0, kColumns - 1);
    row_ = std::clamp(row, 0, kRows - 1);
}

void CanvasScreen::print(std::string_view text, bool lineBreak) {
    const double scale = canvas_.scale();
    for (const char32_t c : decodeUtf8(text)) {
        const int columns = columnsOf(c);
        // A full-width character at column 79 would end at 81, so it moves whole to the next row.
        // Nothing scrolls: row_ stops at 27, whose cells begin at 27 * 16 = 432 at scale 1, below
        // the 430 rows of the picture.
        if (column_ + columns > kColumns) {
            column_ = 0;
            row_ = std::min(row_ + 1, kRows);
        }
        const bool visible = c >= 0x20 && c != 0x7F;
        printCell({visible ? c : U' ', columns, std::floor(column_ * 8 * scale),
                   std::floor(row_ * 16 * scale)});
        column_ += columns;
    }
    if (keepText_) {
        printedAt_ = canvas_.text().stamp();
    }
    if (lineBreak) {
        column_ = 0;
        row_ = std::min(row_ + 1, kRows);
    }
    changed_ = true;
}

void CanvasScreen::printCell(const Printed& cell) {
    // While each new cell equals the one at the same index in before_, nothing is drawn. If the
    // third of five differs, settleText clears the plane and draws the first two again, and then
    // this one is drawn.
    if (clearKept_) {
        const std::size_t next = printed_.size();
        if (next < before_.size() && before_[next] == cell) {
            printed_.push_back(cell);  // there already
            return;
        }
        if (next == before_.size()) {
            clearKept_ = false;  // the plane holds what the clear and printed_ would have left
        } else {
            settleText();
        }
    }
    rasteriser::glyphCell(canvas_.text(), cell.x, cell.y,
                          glyphs_.glyph(cell.character, cell.columns), paletteIndex(kTextColour),
                          Canvas::kTransparent);
    if (keepText_) {
        printed_.push_back(cell);
    }
}

void CanvasScreen::settle() {
    drawErases();
    settleText();
}

void CanvasScreen::drawErases(const DrawnCircle* except) {
    Plane& plane = canvas_.graphics();
    for (DrawnCircle& c : circles_) {
        if (c.erased && &c != except) {
            rasteriser::circle(plane, c.cx, c.cy, c.radius, c.thickness, 0);
            // With colour 0 recorded, a later circle here in the old colour is drawn in full, not
            // patched as if its pixels still stood.
            c.colour = 0;
            c.erased = false;
            c.at = plane.stamp();
        }
    }
}

void CanvasScreen::settleText() {
    if (!clearKept_) {
        return;
    }
    clearKept_ = false;
    // Equal sizes mean a full match, since printed_ takes in only matching cells while the clear
    // is kept back.
    if (printed_.size() == before_.size()) {
        return;  // all printed again
    }
    canvas_.text().fill(Canvas::kTransparent);
    for (const Printed& cell : printed_) {
        rasteriser::glyphCell(canvas_.text(), cell.x, cell.y,
                              glyphs_.glyph(cell.character, cell.columns),
                              paletteIndex(kTextColour), Canvas::kTransparent);
    }
    printedAt_ = canvas_.text().stamp();
}

bool CanvasScreen::textAsPrinted() {
    const Plane& text = canvas_.text();
    const int columns = (text.width() + Plane::kTile - 1) >> Plane::kTileShift;
    const int rows = (text.height() + Plane::kTile - 1) >> Plane::kTileShift;
    for (int ty = 0; ty < rows; ++ty) {
        if (text.writtenSince(printedAt_, 0, columns - 1, ty)) {
            return false;
        }
    }
    return true;
}

void CanvasScreen::line(float x1, float y1, float x2, float y2, int colour) {
    beforeDrawing(paletteIndex(colour));
    rasteriser::line(canvas_.graphics(), deviceX(x1), deviceY(y1), deviceX(x2), deviceY(y2),
                     canvas_.thickness(), paletteIndex(colour));
    // The pen is kept in window units, so a lineTo after setWindow starts where the new window
    // puts this point.
    penX_ = x2;
    penY_ = y2;
    changed_ = true;
}

void CanvasScreen::lineTo(float x, float y, int colour) {
    line(penX_, penY_, x, y, colour);
}

void CanvasScreen::fillBox(float x1, float y1, float x2, float y2, int colour) {
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        return;
    }
    // Both corners are inclusive: the far one takes its whole pen square.
    // Near and far are those on the device, which a window whose corners
    // are given right to left (or bottom to top) mirrors.
    const double reach = canvas_.thickness() - 1;
    const double deviceX1 = std::floor(deviceX(x1));
    const double deviceX2 = std::floor(deviceX(x2));
    const double deviceY1 = std::floor(deviceY(y1));
    const double deviceY2 = std::floor(deviceY(y2));
    const double left = std::min(deviceX1, deviceX2);
    // At scale 2 in the default window, corners 10 and 20 give left 20 and right 40 + 1 = 41: 22
    // pixels, which is 11 units of 2.
    const double right = std::max(deviceX1, deviceX2) + reach;
    const double top = std::min(deviceY1, deviceY2);
    const double bottom = std::max(deviceY1, deviceY2) + reach;
    beforeDrawing(paletteIndex(colour));
    rasteriser::box(canvas_.graphics(), left, top, right, bottom, paletteIndex(colour));
    changed_ = true;
}

void CanvasScreen::circle(float cx, float cy, float radius, int colour) {
    Plane& plane = canvas_.graphics();
    const DrawnCircle drawing{deviceX(cx),         deviceY(cy),          double{radius} * scaleX_,
                              canvas_.thickness(), paletteIndex(colour), {}};
    // The comparison is exact and in device units. A slot not yet used has thickness 0 and never
    // matches, as the canvas's thickness is at least 1.
    const auto samePlace = [&](const DrawnCircle& c) {
        return c.cx == drawing.cx && c.cy == drawing.cy && c.radius == drawing.radius &&
               c.thickness == drawing.thickness;
    };
    auto kept = std::find_if(circles_.begin(), circles_.end(), samePlace);
    changed_ = true;
    if (kept != circles_.end() && keepCircles_ && drawing.colour == 0 &&
        (kept->erased || kept->colour != 0)) {
        kept->erased = true;
        return;
    }
    // The same circle in the same colour cancels its waiting erase: its pixels still stand, so
    // drawErases passes it over and circleAgain mends only what other writes touched. In a
    // different colour the erase is drawn first and the circle then in full.
    const bool takenBack = kept != circles_.end() && kept->erased && kept->colour == drawing.colour;
    if (drawing.colour != 0) {
        // Erases crossing it must go first, as they came first.
        drawErases(takenBack ? &*kept : nullptr);
    }
    if (kept != circles_.end() && kept->colour == drawing.colour) {
        rasteriser::circleAgain(plane, drawing.cx, drawing.cy, drawing.radius, drawing.thickness,
                                drawing.colour, kept->at);
    } else {
        rasteriser::circle(plane, drawing.cx, drawing.cy, drawing.radius, drawing.thickness,
                           drawing.colour);
    }
    if (kept == circles_.end()) {
        kept = circles_.begin() + static_cast<std::ptrdiff_t>(nextCircle_);
        nextCircle_ = (nextCircle_ + 1) % circles_.size();
        if (kept->erased) {
            // Only colour 0 was drawn since it was kept back.
            rasteriser::circle(plane, kept->cx, kept->cy, kept->radius, kept->thickness, 0);
        }
    }
    *kept = drawing;
    kept->at = plane.stamp();
}

void CanvasScreen::symbol(float x, float y, std::string_view text, int colour) {
    double offset = 0.0;
    for (const char32_t c : decodeUtf8(text)) {
        const int columns = columnsOf(c);
        const bool visible = c >= 0x20 && c != 0x7F;
        if (visible) {
            beforeDrawing(paletteIndex(colour));
            rasteriser::glyph(canvas_.graphics(), std::floor(deviceX(x + offset)),
                              std::floor(deviceY(y)), glyphs_.glyph(c, columns),
                              paletteIndex(colour));
        }
        // The step is in window units and also passes characters that are not drawn: after "A円"
        // the next one starts 8 + 16 = 24 units along.
        offset += 8.0 * columns;
    }
    changed_ = true;
}

bool CanvasScreen::takeChanged() {
    return std::exchange(changed_, false);
}
