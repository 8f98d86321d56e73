// SPDX-License-Identifier: MIT
#include "redrawing_screen.h"

#include <stdexcept>
#include <string>

namespace {

// The screen's drawing as CanvasScreen does it, not kept again: what the
// kept operations are replayed onto.
class Unkept : public ScreenRuntime {
public:
    explicit Unkept(CanvasScreen& screen) : screen_(screen) {}

    // The calls name CanvasScreen outright, so they bypass virtual dispatch. Called plainly, they
    // would land in RedrawingScreen's overrides, which would append to the log while it is being
    // replayed.
    void clearScreen() override { screen_.CanvasScreen::clearScreen(); }
    void setWindow(float x1, float y1, float x2, float y2) override {
        screen_.CanvasScreen::setWindow(x1, y1, x2, y2);
    }
    void locate(int column, int row) override { screen_.CanvasScreen::locate(column, row); }
    void print(std::string_view text, bool lineBreak) override {
        screen_.CanvasScreen::print(text, lineBreak);
    }
    std::string inkey() override { return {}; }
    void line(float x1, float y1, float x2, float y2, int colour) override {
        screen_.CanvasScreen::line(x1, y1, x2, y2, colour);
    }
    void lineTo(float x, float y, int colour) override {
        screen_.CanvasScreen::lineTo(x, y, colour);
    }
    void fillBox(float x1, float y1, float x2, float y2, int colour) override {
        screen_.CanvasScreen::fillBox(x1, y1, x2, y2, colour);
    }
    void circle(float cx, float cy, float radius, int colour) override {
        screen_.CanvasScreen::circle(cx, cy, radius, colour);
    }
    void symbol(float x, float y, std::string_view text, int colour) override {
        screen_.CanvasScreen::symbol(x, y, text, colour);
    }
    void end() override {}
    bool pumpEvents() override { return true; }

private:
    CanvasScreen& screen_;
};

// A screen that only draws, for a picture drawn apart from the one shown.
class DrawingOnly : public CanvasScreen {
public:
    using CanvasScreen::CanvasScreen;
    std::string inkey() override { return {}; }
    void end() override {}
    bool pumpEvents() override { return true; }
};

}  // namespace

// The drawing overrides share this shape: draw at once unless keys are being replayed, and log in
// either case. A step taken while quiet_ is set therefore exists in the log alone until
// takeReplayed() draws the picture.
void RedrawingScreen::clearScreen() {
    if (!quiet_) {
        CanvasScreen::clearScreen();
    }
    log_.keep(ScreenOp::clearScreen());
}

void RedrawingScreen::setWindow(float x1, float y1, float x2, float y2) {
    if (!quiet_) {
        CanvasScreen::setWindow(x1, y1, x2, y2);
    }
    log_.keep(ScreenOp::setWindow(x1, y1, x2, y2));
}

void RedrawingScreen::locate(int column, int row) {
    if (!quiet_) {
        CanvasScreen::locate(column, row);
    }
    log_.keep(ScreenOp::locate(column, row));
}

void RedrawingScreen::print(std::string_view text, bool lineBreak) {
    if (!quiet_) {
        CanvasScreen::print(text, lineBreak);
    }
    log_.keep(ScreenOp::print(text, lineBreak));
}

void RedrawingScreen::line(float x1, float y1, float x2, float y2, int colour) {
    if (!quiet_) {
        CanvasScreen::line(x1, y1, x2, y2, colour);
    }
    // Kept outside the quiet_ test: CanvasScreen::line() isn't called during a replay of keys, yet
    // the next lineTo() still needs this end point.
    penX_ = x2;
    penY_ = y2;
    log_.keep(ScreenOp::line(x1, y1, x2, y2, colour));
}

// Goes through line(), so the log gets a line with its start spelled out and doesn't depend on a
// pen when replayed. After line(0, 0, 10, 5), lineTo(20, 5) is kept as a line from (10, 5) to (20,
// 5).
void RedrawingScreen::lineTo(float x, float y, int colour) {
    // From this screen's own pen, which a redraw leaves where it was.
    line(penX_, penY_, x, y, colour);
}

void RedrawingScreen::fillBox(float x1, float y1, float x2, float y2, int colour) {
    if (!quiet_) {
        CanvasScreen::fillBox(x1, y1, x2, y2, colour);
    }
    log_.keep(ScreenOp::fillBox(x1, y1, x2, y2, colour));
}

void RedrawingScreen::circle(float cx, float cy, float radius, int colour) {
    if (!quiet_) {
        CanvasScreen::circle(cx, cy, radius, colour);
    }
    log_.keep(ScreenOp::circle(cx, cy, radius, colour));
}

void RedrawingScreen::symbol(float x, float y, std::string_view text, int colour) {
    if (!quiet_) {
        CanvasScreen::symbol(x, y, text, colour);
    }
    log_.keep(ScreenOp::symbol(x, y, text, colour));
}

// Draws the log onto the caller's canvas through a separate screen, leaving this one's canvas, pen
// and log alone. With an incomplete log it returns false before touching `canvas`.
bool RedrawingScreen::drawOnto(Canvas& canvas, GlyphSource& glyphs) const {
    if (!canRedraw()) {
        return false;
    }
    DrawingOnly screen(canvas, glyphs);
    screen.setWindow(0, 0, Canvas::kLogicalWidth, Canvas::kLogicalHeight);
    screen.clearScreen();
    log_.replay(screen);
    return true;
}

// Callers check first that the log is complete: the old picture is discarded here, and what the
// log lacks could not be drawn again.
void RedrawingScreen::redrawAt(double scale) {
    canvas() = Canvas(scale);
    glyphs().setScale(canvas().scale());
    // Qualified calls again, so that this preparation isn't logged as if the program had asked for
    // it. The window has to be reset because the last one the program set is still in force, while
    // the log's first operations were made under the default.
    CanvasScreen::setWindow(0, 0, Canvas::kLogicalWidth, Canvas::kLogicalHeight);
    CanvasScreen::clearScreen();
    Unkept drawing(*this);
    log_.replay(drawing);
    settle();
}

// Starts from the first key, whatever was handed out before. Empty `keys` leave quiet_ false, so
// drawing goes on directly and afterReplay_ isn't called.
void RedrawingScreen::replay(std::string_view keys) {
    replay_ = keys;
    replayed_ = 0;
    quiet_ = !keys.empty();
}

// With "ab" to replay, successive calls give "a", "b" and then "". That third call comes after the
// program has handled "b", so the log by then holds what "b" drew.
std::string RedrawingScreen::takeReplayed() {
    if (!quiet_) {
        return {};
    }
    if (replayed_ < replay_.size()) {
        return std::string(1, replay_[replayed_++]);
    }
    // Cleared before anything below can throw or call back: replaying() is already false when
    // afterReplay_ runs, and also after the exception.
    quiet_ = false;
    if (!log_.complete()) {
        throw std::runtime_error("the figure has too much on it to be drawn");
    }
    // The scale stays the same, but the canvas still shows the picture from before the replay, so
    // it is rebuilt whole from the log.
    redrawAt(canvas().scale());
    if (afterReplay_) {
        afterReplay_();
    }
    return {};
}
