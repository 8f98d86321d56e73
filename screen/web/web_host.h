// SPDX-License-Identifier: MIT
#pragma once

// screen/web/: the web page's host, plain C++ against the page around it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pointer_input.h"
#include "redrawing_screen.h"
#include "screen_reading.h"

// What the page is told beside the screen's texts.
struct Narration {
    std::string description;  // of the figure, short
    bool asking = false;      // the quit prompt waits for its answer
    std::string figure;       // the figure's code, which the page's address follows
    bool canUndo = false;     // a figure a start-over threw away can come back
    friend bool operator==(const Narration&, const Narration&) = default;
};

// What the web host needs from the page around it. The browser's side is
// in app/web/; tests put a fake in its place.
class WebPage {
public:
    virtual ~WebPage() = default;
    // The device scale the picture should have now: how many device pixels
    // a unit of the 640 x 430 screen may take in the window, any number.
    virtual double preferredScale() = 0;
    // Shows a picture of width x height pixels. With `fresh` (the first
    // time, and after a change of size) the page's picture is new and shows
    // colour 0 throughout (kPalette[0], opaque) before the puts. Each put is
    // a rectangle of the picture and its pixels, width x height RGBA bytes
    // in rows from the top; only the pixels of the puts differ from what
    // the page shows. A frame with many pixels to put comes in several
    // presents, one after another; only the first of a fresh one is fresh.
    struct Rect {
        int x, y, width, height;
    };
    struct Put {
        Rect rect;
        const std::uint8_t* rgba;
    };
    virtual void present(int width, int height, bool fresh, std::span<const Put> puts) = 0;
    // The code of the next key pressed (see app/web/page/keys.mjs for
    // the mapping), or -1 when none waits.
    virtual int takeKey() = 0;
    // The next thing the page's pointer (mouse, finger or pen) did, in
    // logical units; false when nothing waits.
    virtual bool takePointer(PointerAction& action) = 0;
    // How many CSS pixels a logical unit is across as the picture is shown
    // now: how far a finger may be off is set in those.
    virtual double pixelsPerUnit() = 0;
    // The hand cursor over what can be dragged or tapped, else the arrow.
    virtual void showHand(bool hand) = 0;
    // What the screen says, for those who cannot see it and for the page's
    // own buttons: its texts in the order shown, one to a line, and the
    // narration.
    virtual void tell(const std::string& reading, const Narration& narration) = 0;
    // Returns once a key is pressed, the pointer does something or the
    // window changes, or after at most `milliseconds`. In the browser the program sleeps here
    // (Asyncify).
    virtual void waitForEvent(int milliseconds) = 0;
    // Tells the reader that the program has ended.
    virtual void showEnded() = 0;
    // A clock in milliseconds, for the time the program's own work takes.
    virtual double now();
};

// The runtime in a web page: the drawing of CanvasScreen, keys and the
// pointer from the page, and the picture shown whenever the program waits
// for a key.
//
// inkey() with no key waiting shows the picture if it changed, then sleeps
// until the next key, pointer event or change of the window, or at most
// kWaitMilliseconds, and returns "": the key that woke it comes with the
// next call. So no key is lost to discardPendingKeys(), and an idle page
// costs next to no CPU: each wake costs about 0.4 ms of the main thread, so
// waking once a second (the time-out is only a backstop: keys and the
// window wake it at once) keeps an idle page near 0.06 % (0.15 % at 250 ms).
//
// Replayed keys (a figure's record, RedrawingScreen::replay) come before
// the page's, one on each poll that follows an empty one, with no wait and
// nothing shown until the last is handled.
//
// The pointer's gestures hand out their keys through a PointerInput, after
// the page's keys and only on a poll that follows an empty one, like the
// desktop's. A gesture's steps are taken one after another, each a whole
// key, until the figure has caught up with the pointer or they have taken
// kCatchUpMilliseconds since the program last woke (or as long as the
// moment before took, when longer: the browser's frame); only then is the
// frame shown, and the program sleeps only a moment, so that the browser
// paints it and brings the pointer's latest moves. A drag that falls
// behind thus catches up within a frame instead of one step per frame.
//
// A start over's instructions, printed again where they stand, are left
// as they are (CanvasScreen::keepTextOverClears), as is a circle erased and
// drawn again where it was (keepCirclesOverErases); a frame settles both
// before it reads the planes.
//
// A frame reads only the columns written in the tiles written since the
// last (Plane), against the palette index it keeps of each pixel shown (a
// byte a pixel; natively its pages of background stay the zero page), and
// hands the page the rectangles around what differs (in each tile, the
// columns written in the rows that show other pixels), those of
// neighbouring tiles joined where that costs fewer pixels than a put of
// their own, each composed into RGBA of its own size from the indices just
// brought up to date: all the browser then copies and paints again. A circle's ring moved thus goes
// over as its segments, not as the whole tiles it crosses. The first frame
// puts only what is drawn on; the page fills the rest with colour 0 itself.
//
// When the window calls for another scale, the host draws the picture anew
// at that scale (RedrawingScreen), which gives the very pixels a run at
// that scale would have. Should its log give up (RedrawLog) it stays at its
// scale until the next clearScreen(): the page then only stretches the
// picture. Scales below 1 are drawn at 1 (Canvas), and the page shrinks
// that picture to fit.
class WebHost : public RedrawingScreen {
public:
    // Composes the rectangle `rect` of the shown picture of `canvas` (the
    // text plane over the graphics) as RGBA bytes, rect.width x rect.height
    // in rows from the top, into `rgba`: a picture at another scale from a
    // canvas drawn at that scale.
    static void composeRgba(const Canvas& canvas, WebPage::Rect rect, std::uint32_t* rgba);

    static constexpr int kWaitMilliseconds = 1000;
    // The most pixels one present puts (4 MB of RGBA).
    static constexpr std::size_t kPutPixels = std::size_t{1} << 20;
    static constexpr double kCatchUpMilliseconds = 8;

    // The glyphs must be those of the canvas's scale.
    WebHost(Canvas& canvas, GlyphSource& glyphs, WebPage& page);

    // Where the pointer's gestures go (none: the pointer is left alone).
    void setPointerInput(PointerInput* input) { pointer_ = input; }
    // What narrates the figure to the page, asked whenever the picture is
    // shown (none: an empty narration).
    void setNarrator(std::function<Narration()> narrate) { narrate_ = std::move(narrate); }
    // What handles the page's requests beside its keys (元に戻す, a figure
    // to open), run on every poll before a key is taken.
    void setPageRequests(std::function<void()> handle) { requests_ = std::move(handle); }

    void clearScreen() override;
    void print(std::string_view text, bool lineBreak) override;
    void fillBox(float x1, float y1, float x2, float y2, int colour) override;
    void symbol(float x, float y, std::string_view text, int colour) override;

    std::string inkey() override;
    void end() override;
    bool pumpEvents() override { return !ended_; }

    bool ended() const { return ended_; }
    // Shows the picture if it changed since it was last shown.
    void present();
    // Redraws at the scale the page prefers, when that differs.
    void followPreferredScale();
    // The picture drawn afresh at `scale` (as Canvas clamps it; 0: the
    // scale shown) with `glyphs` (set to that scale), RGBA words in rows
    // from the top, for saving and printing at a scale of their own; empty
    // when it cannot be drawn again.
    struct Picture {
        std::vector<std::uint32_t> rgba;
        int width = 0, height = 0;
    };
    Picture pictureAt(double scale, GlyphSource& glyphs);

private:
    void takePointerActions();
    // Tells the page the screen's texts and description, when they changed.
    void tell();

    WebPage& page_;
    PointerInput* pointer_ = nullptr;
    bool ended_ = false;
    bool afterEmptyPoll_ = false;
    bool stepped_ = false;                   // a gesture's step since the last wait
    bool justStepped_ = false;               // the last key was a gesture's
    double awake_ = 0;                       // when the last wait ended (WebPage::now)
    double catchUp_ = kCatchUpMilliseconds;  // how long steps may take since then
    bool handShown_ = false;
    // The palette index shown at each pixel of the page's picture.
    Plane::Pixels shown_;
    std::vector<std::uint32_t> puts_;  // the RGBA of a present's puts
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    std::function<Narration()> narrate_;
    std::function<void()> requests_;
    ScreenReading reading_;
    std::string told_;
    Narration toldNarration_;
    bool toldOnce_ = false;
};
