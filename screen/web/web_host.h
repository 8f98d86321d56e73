#pragma once

// screen/web/: the web page's host, plain C++ against the page around it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baked_glyphs.h"
#include "canvas_screen.h"
#include "screen_op.h"

// What the web host needs from the page around it. The browser's side is
// in app/web/; tests put a fake in its place.
class WebPage {
public:
    virtual ~WebPage() = default;
    // The device scale the picture should have now, from the size of the
    // window and devicePixelRatio.
    virtual int preferredScale() = 0;
    // Shows width x height pixels, RGBA bytes in rows from the top.
    virtual void present(const std::uint8_t* rgba, int width, int height) = 0;
    // The code of the next key pressed (see app/web/shell.html for the
    // mapping), or -1 when none waits.
    virtual int takeKey() = 0;
    // Returns once a key is pressed or the window changes, or after at most
    // `milliseconds`. In the browser the program sleeps here (Asyncify).
    virtual void waitForEvent(int milliseconds) = 0;
    // Tells the reader that the program has ended.
    virtual void showEnded() = 0;
};

// The runtime in a web page: the drawing of CanvasScreen, keys from the
// page, and the picture shown whenever the program waits for a key.
//
// inkey() with no key waiting shows the picture if it changed, then sleeps
// until the next key or a change of the window, or at most
// kWaitMilliseconds, and returns "": the key that woke it comes with the
// next call. So no key is lost to discardPendingKeys(), and an idle page
// costs next to no CPU: each wake costs about 0.4 ms of the main thread, so
// waking once a second (the time-out is only a backstop: keys and the
// window wake it at once) keeps an idle page near 0.06 % (0.15 % at 250 ms).
//
// When the window calls for another scale, the host draws the picture anew
// at that scale: it keeps the operations since the last clearScreen() and
// replays them onto a fresh canvas, which gives the very pixels a run at
// that scale would have. Past kMaxKeptOperations (some 800 keys without a
// restart; replaying them at scale 4 takes about half a second) it stops
// keeping them until the next clearScreen() and stays at its scale: the
// page then only stretches the picture.
class WebHost : public CanvasScreen {
public:
    static constexpr int kWaitMilliseconds = 1000;
    static constexpr std::size_t kMaxKeptOperations = 20000;

    // The glyphs must be those of the canvas's scale.
    WebHost(Canvas& canvas, BakedGlyphs& glyphs, WebPage& page);

    void clearScreen() override;
    void setWindow(float x1, float y1, float x2, float y2) override;
    void locate(int column, int row) override;
    void print(std::string_view text, bool lineBreak) override;
    void line(float x1, float y1, float x2, float y2, int colour) override;
    void lineTo(float x, float y, int colour) override;
    void fillBox(float x1, float y1, float x2, float y2, int colour) override;
    void circle(float cx, float cy, float radius, int colour) override;
    void symbol(float x, float y, std::string_view text, int colour) override;

    std::string inkey() override;
    void end() override;
    bool pumpEvents() override { return !ended_; }

    bool ended() const { return ended_; }
    // Shows the picture if it changed since it was last shown.
    void present();
    // Redraws at the scale the page prefers, when that differs and is baked.
    void followPreferredScale();
    // The largest baked scale up to `wanted`, else the smallest baked one.
    static int bakedScaleFor(int wanted);

private:
    static std::vector<ScreenOp> windowsOf(std::vector<ScreenOp>& operations);
    void keep(ScreenOp operation);
    void rescale(int scale);

    Canvas& canvas_;
    BakedGlyphs& glyphs_;
    WebPage& page_;
    std::vector<ScreenOp> kept_;
    bool keeping_ = true;
    float penX_ = 0.0f;
    float penY_ = 0.0f;
    bool ended_ = false;
    std::vector<std::uint32_t> rgba_;  // the picture shown, RGBA bytes
};
