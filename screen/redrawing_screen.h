// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "canvas_screen.h"
#include "redraw_log.h"

// A CanvasScreen that can draw its picture anew on a canvas of another
// scale, as a run at that scale would have drawn it: it keeps what it draws
// and prints in a RedrawLog. The hosts derive from it.
//
// It also replays keys (a figure's record): the hosts hand them out before
// any other, one each time the program asks after finding no key waiting,
// as if they were pressed one after another. While they run, what the
// program draws goes only into the log; once the last is handled the
// picture is drawn once from the log, with the very pixels the keys would
// have drawn, and the host shows it: nothing of the way there is drawn or
// shown.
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

    // Keys to replay before any other, one byte each (none: nothing to do).
    void replay(std::string_view keys);
    // What runs once replayed keys are over and their picture is drawn.
    void afterReplay(std::function<void()> done) { afterReplay_ = std::move(done); }
    // Whether replayed keys are under way: the host shows nothing then.
    bool replaying() const { return quiet_; }

protected:
    // The next replayed key for a poll that follows an empty one; "" when
    // none is under way. The empty answer that follows the last key ends
    // the replay and draws the picture. Throws std::runtime_error should
    // the log have given up meanwhile.
    std::string takeReplayed();

    // Whether redrawAt() can draw the whole picture.
    bool canRedraw() const { return log_.complete(); }
    // Makes the canvas anew at `scale`, with glyphs of that scale, and draws
    // the kept picture on it: a fresh screen, then everything kept.
    void redrawAt(double scale);

private:
    RedrawLog log_;
    std::string replay_;        // the keys to replay
    std::size_t replayed_ = 0;  // how many of them were handed out
    std::function<void()> afterReplay_;
    bool quiet_ = false;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
};
