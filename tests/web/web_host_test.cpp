// SPDX-License-Identifier: MIT
#include "web_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "palette.h"
#include "pointer_gestures.h"
#include "scripted_screen.h"

#ifdef __EMSCRIPTEN__
#include "program_characters.h"
#include "web_font.h"
#endif

namespace {

// The glyphs the host draws with: in the browser build the page's own, built
// in; natively the desktop's from the pinned font file.
std::unique_ptr<FreeTypeGlyphs> makeGlyphs(double scale) {
#ifdef __EMSCRIPTEN__
    return std::make_unique<FreeTypeGlyphs>(web_font::kData, web_font::kSize, scale,
                                            kProgramCharacters);
#else
    return std::make_unique<FreeTypeGlyphs>(TWOCIRCLES_TEST_FONT, scale);
#endif
}

// A page whose keys arrive one at a time while the program sleeps, the way
// a person types, and which may ask for another scale at a given key. The
// pointer's actions come first, a batch per sleep. A sleep of 0 ms (a
// moment for the browser) brings nothing.
class FakePage : public WebPage {
public:
    std::deque<int> arriving;  // keys still to be typed, one per wait
    std::deque<int> queued;    // keys typed, not yet taken
    std::deque<std::vector<PointerAction>> pointerArriving;
    std::deque<PointerAction> pointerQueued;
    int momentWaits = 0;
    std::vector<bool> hands;  // what showHand() was told
    double cssPerUnit = 1;
    std::vector<std::string> told, narrations;  // what tell() was told
    double scale = 1;
    // Switches `scale` to `laterScale` once this many keys have been typed.
    std::size_t switchAfter = SIZE_MAX;
    double laterScale = 1;

    int presents = 0;
    int waits = 0;
    int lastWait = 0;
    bool ended = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> firstPicture;  // as the first present left it
    std::vector<std::size_t> changedPixels;  // of each present
    std::vector<std::size_t> rectangles;     // of each present
    std::size_t typed = 0;
    // The picture as the last present after that many typed keys left it
    // (none for a key that changed nothing).
    std::map<std::size_t, std::vector<std::uint8_t>> shownAfter;

    double preferredScale() override { return scale; }
    // Keeps what a browser's canvas would show: a fresh picture filled with
    // colour 0, then only the rectangles put.
    void present(int w, int h, bool fresh, std::span<const Put> puts) override {
        ++presents;
        EXPECT_EQ(fresh, w != width || h != height || presents == 1);
        if (fresh) {
            width = w;
            height = h;
            picture.resize(static_cast<std::size_t>(w) * h * 4);
            for (std::size_t i = 0; i < picture.size(); i += 4) {
                const Rgb c = kPalette[0];
                picture[i] = c.r;
                picture[i + 1] = c.g;
                picture[i + 2] = c.b;
                picture[i + 3] = 0xFF;
            }
        }
        ASSERT_TRUE(fresh || !puts.empty());
        std::size_t pixels = 0;
        for (const auto& [r, rgba] : puts) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= w &&
                        r.y + r.height <= h);
            pixels += static_cast<std::size_t>(r.width) * r.height;
            for (int y = r.y; y < r.y + r.height; ++y) {
                const std::size_t row = static_cast<std::size_t>(y - r.y) * r.width * 4;
                std::copy(rgba + row, rgba + row + static_cast<std::size_t>(r.width) * 4,
                          picture.begin() + static_cast<std::ptrdiff_t>(
                                                (static_cast<std::size_t>(y) * w + r.x) * 4));
            }
        }
        if (presents == 1) {
            firstPicture = picture;
        }
        changedPixels.push_back(pixels);
        rectangles.push_back(puts.size());
        shownAfter[typed] = picture;
    }
    int takeKey() override {
        if (queued.empty()) {
            return -1;
        }
        const int key = queued.front();
        queued.pop_front();
        return key;
    }
    bool takePointer(PointerAction& action) override {
        if (pointerQueued.empty()) {
            return false;
        }
        action = pointerQueued.front();
        pointerQueued.pop_front();
        return true;
    }
    double pixelsPerUnit() override { return cssPerUnit; }
    void showHand(bool hand) override { hands.push_back(hand); }
    void tell(const std::string& reading, const Narration& narration) override {
        told.push_back(reading);
        narrations.push_back(narration.description + (narration.asking ? ", asking" : ""));
    }
    void waitForEvent(int milliseconds) override {
        ++waits;
        lastWait = milliseconds;
        if (milliseconds == 0) {
            ++momentWaits;
            clock += momentTakes;  // the browser's frame
            return;
        }
        if (!pointerArriving.empty()) {
            pointerQueued.insert(pointerQueued.end(), pointerArriving.front().begin(),
                                 pointerArriving.front().end());
            pointerArriving.pop_front();
            return;
        }
        if (typed == switchAfter) {
            scale = laterScale;
            ++typed;
            return;  // woken by the resize
        }
        if (!arriving.empty()) {
            queued.push_back(arriving.front());
            arriving.pop_front();
            ++typed;
        }
    }
    void showEnded() override { ended = true; }
    // A clock that moves on by `tick` milliseconds each time it is read.
    double now() override { return clock += tick; }
    double clock = 0;
    double tick = 0;
    double momentTakes = 0;  // ms a moment's wait takes
};

std::deque<int> codes(const std::string& keys) {
    return {keys.begin(), keys.end()};
}

// The picture of the headless reference host after the same keys.
Canvas scriptedPicture(const std::string& keys, double scale) {
    Canvas canvas(scale);
    const auto glyphs = makeGlyphs(scale);
    ScriptedScreen scripted(canvas, *glyphs);
    std::deque<std::string> list;
    for (const char c : keys) {
        list.emplace_back(1, c);
    }
    scripted.pressKeys(list);
    Demonstration(scripted).run();
    return canvas;
}

// The picture as RGBA bytes, from the canvas's own composition.
std::vector<std::uint8_t> rgbaOf(const Canvas& canvas) {
    std::vector<std::uint32_t> rgb;
    canvas.composeRgb(rgb);
    std::vector<std::uint8_t> out(rgb.size() * 4);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        out[4 * i] = static_cast<std::uint8_t>(rgb[i] >> 16);
        out[4 * i + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
        out[4 * i + 2] = static_cast<std::uint8_t>(rgb[i]);
        out[4 * i + 3] = 0xFF;
    }
    return out;
}

// The demonstration on the web host: keys typed one per wait, from a page
// that first asks for `scale`. Keys that end with "11" end the run.
struct WebRun {
    FakePage page;
    Canvas canvas{1};
    std::unique_ptr<FreeTypeGlyphs> glyphs = makeGlyphs(1);
    WebHost host{canvas, *glyphs, page};

    explicit WebRun(double scale) {
        page.scale = scale;
        host.followPreferredScale();
    }
    void run(const std::string& keys) {
        page.arriving = codes(keys);
        Demonstration demonstration(host);
        PointerGestures gestures(demonstration);
        host.setPointerInput(&gestures);
        demonstration.run();
    }
};

const std::string kRight(1, '\x1c'), kLeft(1, '\x1d'), kUp(1, '\x1e'), kDown(1, '\x1f');
const std::string kMany = kRight + kRight + kDown + "3" + "5" + "4" + "4" + "2" + kLeft + kUp +
                          "8" + "6" + "5" + "5" + "1" + "9" + kDown + "3" + "11";

TEST(WebHost, DrawsWhatTheHeadlessHostDraws) {
    for (const double scale : {1.0, 1.53, 2.0}) {
        WebRun web(scale);
        web.run(kMany);
        const Canvas reference = scriptedPicture(kMany, scale);
        EXPECT_EQ(web.canvas.scale(), scale);
        EXPECT_TRUE(web.canvas.graphics() == reference.graphics()) << "scale " << scale;
        EXPECT_TRUE(web.canvas.text() == reference.text()) << "scale " << scale;
        // And the page was shown that very picture.
        EXPECT_EQ(web.page.width, reference.width());
        EXPECT_EQ(web.page.height, reference.height());
        EXPECT_EQ(web.page.picture, rgbaOf(reference));
    }
}

// A figure's keys replayed before the first frame: that frame is already
// the figure, drawn as the keys would have drawn it, and the page's own
// keys come after them.
TEST(WebHost, ShowsReplayedKeysFirstAsTheirPicture) {
    const std::string figure = kRight + kRight + kDown + "3" + "5" + "4" + "4" + "2" + kLeft + kUp +
                               "8" + "6" + "5" + "5" + kDown + "3";
    for (const double scale : {1.0, 1.53}) {
        WebRun web(scale);
        web.host.replay(figure);
        web.run(kRight + "11");
        EXPECT_EQ(web.page.firstPicture, rgbaOf(scriptedPicture(figure, scale))) << scale;
        EXPECT_EQ(web.page.picture, rgbaOf(scriptedPicture(figure + kRight + "11", scale)));
        EXPECT_EQ(web.page.waits, 3) << "a wait for each typed key, none in the replay";
    }
}

TEST(WebHost, EndsWithTheQuitCommandAndTellsThePage) {
    WebRun web(1);
    web.run("11");
    EXPECT_TRUE(web.host.ended());
    EXPECT_TRUE(web.page.ended);
    EXPECT_FALSE(web.host.pumpEvents());
    EXPECT_EQ(web.host.inkey(), "");
}

// What a screen reader hears: the texts on the screen in the order shown,
// told again only when they or the narration change.
TEST(WebHost, TellsThePageTheScreensTextsWhenTheyChange) {
    WebRun web(1);
    const Demonstration* shown = nullptr;
    web.host.setNarrator([&shown] {
        return Narration{shown && shown->state().CEK != 0 ? "lines" : "no lines",
                         shown && shown->mode() == DemoMode::prompt,
                         {},
                         false};
    });
    web.page.arriving = codes(
        "3551931"
        "1");
    Demonstration demonstration(web.host);
    shown = &demonstration;
    demonstration.run();

    const std::string lines =
        "２つの円が交わり、その交点Ａ，Ｂを通る直線があります。\n"
        "矢印キーと、テンキーの２，４，６，８のキーで図形が動きます。\n"
        "（終了＝１、最初へ＝９、助言＝３、補助線＝５）";
    const std::string hint = "\n線分ＰＱと線分Ｐ’Ｑ’について言えそうなことは何でしょう。";
    const std::string prompt = "\n終了しますか。（Ｙ＝１，はじめに＝９）";
    // The start; 3 the hint; 5 the lines on; 5 off, which clears the hint
    // with the drawing area; 1 the prompt; 9 the start again; 3; 1; 1 ends,
    // the prompt no longer asking.
    EXPECT_EQ(web.page.told, (std::vector<std::string>{
                                 lines, lines + hint, lines + hint, lines, lines + prompt, lines,
                                 lines + hint, lines + hint + prompt, lines + hint + prompt}));
    EXPECT_EQ(
        web.page.narrations,
        (std::vector<std::string>{"no lines", "no lines", "lines", "no lines", "no lines, asking",
                                  "no lines", "no lines", "no lines, asking", "no lines"}));
}

TEST(WebHost, ShowsThePictureWhenItWaitsAndOnlyWhenItChanged) {
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    host.fillBox(0, 0, 0, 0, 15);
    host.print("A", false);
    EXPECT_EQ(host.inkey(), "");
    EXPECT_EQ(page.presents, 1);
    EXPECT_EQ(page.waits, 1);
    EXPECT_EQ(page.lastWait, WebHost::kWaitMilliseconds);
    EXPECT_EQ(host.inkey(), "");
    EXPECT_EQ(page.presents, 1);  // nothing new to show
    EXPECT_EQ(page.waits, 2);
    // Written again as it was: nothing differs, nothing is handed over.
    host.locate(0, 0);
    host.print("A", false);
    EXPECT_EQ(host.inkey(), "");
    EXPECT_EQ(page.presents, 1);
    // A pixel: only that pixel.
    host.fillBox(40, 0, 40, 0, 15);
    EXPECT_EQ(host.inkey(), "");
    EXPECT_EQ(page.presents, 2);
    // The first frame put only the box and the A, over colour 0, less than
    // the tile they are in.
    ASSERT_EQ(page.changedPixels.size(), 2u);
    EXPECT_LT(page.changedPixels[0], std::size_t{Plane::kTile} * Plane::kTile);
    EXPECT_GT(page.changedPixels[0], 1u);
    EXPECT_EQ(page.changedPixels[1], 1u);
    EXPECT_EQ(page.picture, rgbaOf(canvas));
}

// The first frame puts only the tiles that show something other than colour
// 0, over a fresh picture of colour 0; after it a key hands the page only
// the rectangles around what it changed, a start over included, and the
// page shows the very picture.
TEST(WebHost, AKeyHandsOverOnlyTheRectangleItChanged) {
    const struct {
        std::string before, key;
        double share;  // of the screen, at most
    } cases[] = {{"", kRight, 0.2}, {"", "4", 0.6}, {kRight, "9", 0.2}};
    for (const auto& c : cases) {
        WebRun web(2);
        const std::string keys = c.before + c.key + "11";
        web.run(keys);
        const std::size_t screen = std::size_t{1280} * 860;
        // The first frame, one for each key before, the key's.
        ASSERT_GT(web.page.changedPixels.size(), 1 + c.before.size()) << c.key;
        EXPECT_GT(web.page.changedPixels[0], 0u);
        EXPECT_LT(web.page.changedPixels[0], 0.5 * screen);
        EXPECT_LT(web.page.changedPixels[1 + c.before.size()], c.share * screen) << c.key;
        EXPECT_EQ(web.page.picture, rgbaOf(scriptedPicture(keys, 2))) << c.key;
    }
}

// A start over prints its instructions again where they are, and the host
// leaves them standing; what else the screen said before (the question of
// 3, the segments' note of 5, the quit prompt) must still be gone in the
// frame that follows the clear, before anything else is printed.
TEST(WebHost, AStartOverShowsWhatItsKeysShowAtOnce) {
    const std::string cases[] = {"39", "59", "19", kRight + "9", "99", "319", "3" + kRight + "9"};
    for (const double scale : {1.0, 1.53}) {
        for (const std::string& keys : cases) {
            WebRun web(scale);
            web.run(keys + "11");
            const auto shown = web.page.shownAfter.upper_bound(keys.size());
            ASSERT_NE(shown, web.page.shownAfter.begin()) << keys;
            EXPECT_EQ(std::prev(shown)->second, rgbaOf(scriptedPicture(keys, scale)))
                << keys << " at scale " << scale;
        }
    }
}

// A frame puts the rectangles around the pixels that differ, not whole
// tiles: changes far apart, or a little apart across many pixels, as
// rectangles of their own; changes near each other (in one tile, in tiles
// side by side or one below the other) as the one around them; changes
// that fill most of the one around them all, as that.
TEST(WebHost, HandsOverChangesFarApartAsRectanglesOfTheirOwn) {
    const struct {
        std::vector<std::array<float, 4>> boxes;  // x1, y1, x2, y2 in units
        std::size_t rectangles, pixels;
    } cases[] = {
        {{{0, 0, 0, 0}, {600, 400, 600, 400}}, 2, 2},            // far apart
        {{{0, 0, 100, 0}}, 1, 101},                              // along four tiles
        {{{0, 0, 100, 0}, {0, 4, 100, 4}}, 1, 101 * 5},          // near: the one around
        {{{0, 0, 100, 0}, {0, 40, 100, 40}}, 2, 2 * 101},        // a little apart
        {{{5, 30, 5, 33}}, 1, 4},                                // across two tile rows
        {{{0, 0, 300, 100}, {0, 150, 300, 250}}, 1, 301 * 251},  // most of the one around
        {{{3, 3, 3, 3}, {20, 25, 20, 25}}, 1, 18 * 23},          // in one tile
    };
    for (const auto& c : cases) {
        FakePage page;
        Canvas canvas(1);
        const auto glyphs = makeGlyphs(1);
        WebHost host(canvas, *glyphs, page);
        EXPECT_EQ(host.inkey(), "");
        for (const auto& [x1, y1, x2, y2] : c.boxes) {
            host.fillBox(x1, y1, x2, y2, 15);
        }
        EXPECT_EQ(host.inkey(), "");
        ASSERT_EQ(page.presents, 2);
        EXPECT_EQ(page.rectangles[1], c.rectangles) << c.boxes.size() << " boxes, " << c.pixels;
        EXPECT_EQ(page.changedPixels[1], c.pixels) << c.boxes.size() << " boxes, " << c.pixels;
        EXPECT_EQ(page.picture, rgbaOf(canvas));
    }
}

// A frame with more pixels to put than one present takes goes over in
// several, none larger than that, only the first of them fresh (FakePage
// checks it), and the page shows the very picture.
TEST(WebHost, PutsALargeFrameInPresentsOfBoundedSize) {
    FakePage page;
    page.scale = 3;
    Canvas canvas(3);
    const auto glyphs = makeGlyphs(3);
    WebHost host(canvas, *glyphs, page);
    host.fillBox(0, 0, 639, 429, 9);
    EXPECT_EQ(host.inkey(), "");
    const std::size_t screen = std::size_t{1920} * 1290;
    EXPECT_EQ(page.presents,
              static_cast<int>((screen + WebHost::kPutPixels - 1) / WebHost::kPutPixels));
    std::size_t put = 0;
    for (const std::size_t pixels : page.changedPixels) {
        EXPECT_LE(pixels, WebHost::kPutPixels);
        put += pixels;
    }
    EXPECT_EQ(put, screen);
    EXPECT_EQ(page.picture, rgbaOf(canvas));
}

TEST(WebHost, HandsOutAWaitingKeyAtOnce) {
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    page.queued = {'5', 28};
    EXPECT_EQ(host.inkey(), "5");
    EXPECT_EQ(host.inkey(), std::string(1, '\x1c'));
    EXPECT_EQ(page.waits, 0);
    EXPECT_EQ(page.presents, 0);
}

TEST(WebHost, AKeyThatWakesItComesWithTheNextCall) {
    // So that discardPendingKeys(), which stops at the first "", loses none.
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    page.arriving = {'3'};
    EXPECT_EQ(host.inkey(), "");
    EXPECT_EQ(host.inkey(), "3");
}

TEST(WebHost, RedrawsAtANewScaleAsARunAtThatScaleWould) {
    // To larger scales, whole and not: before the first key, amid them,
    // near the end.
    for (const auto& [later, at] :
         std::vector<std::pair<double, std::size_t>>{{2, 0}, {2.26, 5}, {4, 16}, {1.255, 9}}) {
        {
            WebRun web(1);
            web.page.switchAfter = at;
            web.page.laterScale = later;
            web.run(kMany);
            const Canvas reference = scriptedPicture(kMany, later);
            ASSERT_EQ(web.canvas.scale(), later);
            EXPECT_TRUE(web.canvas.graphics() == reference.graphics())
                << "to scale " << later << " after " << at << " keys";
            EXPECT_TRUE(web.canvas.text() == reference.text())
                << "to scale " << later << " after " << at << " keys";
            EXPECT_EQ(web.page.picture, rgbaOf(reference));
        }
    }
}

TEST(WebHost, DrawsThePictureAtAScaleOfItsOwnLeavingTheScreenAlone) {
    WebRun web(1.5);
    web.run(kMany);
    const std::vector<std::uint8_t> shown = web.page.picture;
    for (const double scale : {5.11, 2.0, 1.0, 0.0}) {
        const auto glyphs = makeGlyphs(1);
        const WebHost::Picture picture = web.host.pictureAt(scale, *glyphs);
        const Canvas reference = scriptedPicture(kMany, scale > 0 ? scale : 1.5);  // 0: as shown
        ASSERT_EQ(picture.width, reference.width()) << "scale " << scale;
        ASSERT_EQ(picture.height, reference.height()) << "scale " << scale;
        std::vector<std::uint8_t> bytes(picture.rgba.size() * 4);
        std::memcpy(bytes.data(), picture.rgba.data(), bytes.size());
        EXPECT_EQ(bytes, rgbaOf(reference)) << "scale " << scale;
    }
    EXPECT_EQ(web.canvas.scale(), 1.5);
    EXPECT_TRUE(web.canvas.graphics() == scriptedPicture(kMany, 1.5).graphics());
    EXPECT_EQ(web.page.picture, shown);
}

TEST(WebHost, RedrawsDownToASmallerScaleToo) {
    WebRun web(3);
    web.page.switchAfter = 7;
    web.page.laterScale = 1;
    web.run(kMany);
    const Canvas reference = scriptedPicture(kMany, 1);
    EXPECT_TRUE(web.canvas.graphics() == reference.graphics());
    EXPECT_TRUE(web.canvas.text() == reference.text());
}

using Kind = PointerAction::Kind;

TEST(WebHost, ADragCatchesUpWithinAFrameAsItsKeysWould) {
    // P' from its start round to 0 degrees: eight times →, held there. The
    // steps go one after another until the figure has caught up, then the
    // frame is shown and the browser has a moment; steps that take the
    // whole time of a frame each get a frame each, unless the browser's
    // moments take longer still: the steps then take as long as a moment
    // did (8 ms a step, moments of 16 ms: three steps a frame after the
    // first, and the moment after the last).
    const struct {
        double tick;    // ms the host's clock moves on each time it is read
        double moment;  // ms a moment takes
        int frames;     // of the steps, each followed by a moment
    } cases[] = {{0, 0, 2},
                 {WebHost::kCatchUpMilliseconds, 0, 8},
                 {WebHost::kCatchUpMilliseconds, 2 * WebHost::kCatchUpMilliseconds, 4}};
    for (const auto& c : cases) {
        WebRun web(1);
        web.page.tick = c.tick;
        web.page.momentTakes = c.moment;
        web.page.pointerArriving = {{{Kind::move, 492, 143}},
                                    {{Kind::press, 492, 143}, {Kind::move, 505, 180}},
                                    {{Kind::move, 520, 220}},
                                    {{Kind::release, 520, 220}},
                                    {{Kind::move, 10, 420}}};
        web.run("11");
        const std::string keys = std::string(8, '\x1c') + "11";
        EXPECT_EQ(web.page.picture, rgbaOf(scriptedPicture(keys, 1))) << c.tick;
        EXPECT_EQ(web.page.momentWaits, c.frames) << c.tick;
        EXPECT_EQ(web.page.presents, 1 + c.frames + 1) << c.tick;
        // The hand over P' and while it is held; the arrow once released off it.
        EXPECT_EQ(web.page.hands, (std::vector<bool>{true, false})) << c.tick;
    }
}

TEST(WebHost, TapsOnTheCommandsAndOnNothing) {
    // 補助線＝５, nothing, 助言＝３ (a press there that moves is no tap).
    WebRun web(1);
    web.page.pointerArriving = {{{Kind::press, 460, 40}, {Kind::release, 461, 41}},
                                {{Kind::press, 10, 420}, {Kind::release, 10, 420}},
                                {{Kind::press, 370, 40}, {Kind::move, 390, 40}},
                                {{Kind::release, 390, 40}},
                                {{Kind::press, 370, 40}, {Kind::release, 370, 40}}};
    web.run("11");
    EXPECT_EQ(web.page.picture, rgbaOf(scriptedPicture("5311", 1)));
    EXPECT_EQ(web.page.momentWaits, 2);
}

// A finger's reach is the page's CSS pixels: y 55, 15 units below
// 助言＝３'s middle, is 9 CSS px below it on a phone's picture (0.6 CSS px a
// unit, the word padded to 40 units high) and a tap there lands; at 2 CSS
// px a unit the word is its 16 units high, and the same tap misses.
TEST(WebHost, ReachesAreThePagesCssPixels) {
    for (const auto& [cssPerUnit, picture] :
         std::vector<std::pair<double, std::string>>{{0.6, "311"}, {2, "11"}}) {
        WebRun web(1);
        web.page.cssPerUnit = cssPerUnit;
        web.page.pointerArriving = {{{Kind::press, 370, 55}, {Kind::release, 370, 55}}};
        web.run("11");
        EXPECT_EQ(web.page.picture, rgbaOf(scriptedPicture(picture, 1))) << cssPerUnit;
    }
}

TEST(WebHost, TakesTheScaleThePagePrefersFromOneUp) {
    for (const auto& [preferred, expected] : std::vector<std::pair<double, double>>{
             {0.5625, 1}, {1, 1}, {1.255, 1.255}, {2.5116, 2.5116}, {6, 6}}) {
        FakePage page;
        page.scale = preferred;
        Canvas canvas(1);
        const auto glyphs = makeGlyphs(1);
        WebHost host(canvas, *glyphs, page);
        host.print("Ａ", false);
        host.followPreferredScale();
        EXPECT_EQ(canvas.scale(), expected) << preferred;
        EXPECT_EQ(canvas.width(), std::lround(640 * expected)) << preferred;
        // The glyphs follow: a cell as tall as the new scale's.
        EXPECT_EQ(glyphs->glyph(U'Ａ', 2).height, glyphCellHeight(expected)) << preferred;
    }
}

TEST(WebHost, LineToStartsWhereThePenWasBeforeAClear) {
    // The one state a clear leaves: a rescale must keep it too.
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    host.line(10, 10, 100, 50, 15);
    host.clearScreen();
    host.lineTo(300, 200, 9);
    page.scale = 2;
    host.followPreferredScale();

    Canvas expected(2);
    const auto expectedGlyphs = makeGlyphs(2);
    ScriptedScreen reference(expected, *expectedGlyphs);
    reference.line(10, 10, 100, 50, 15);
    reference.clearScreen();
    reference.lineTo(300, 200, 9);
    EXPECT_TRUE(canvas.graphics() == expected.graphics());
}

TEST(WebHost, KeepsTheWindowAcrossAClear) {
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    host.setWindow(0, 0, 320, 215);
    host.setWindow(0, 0, 0, 0);  // refused, the window stays
    host.clearScreen();
    host.circle(160, 100, 50, 14);
    host.fillBox(10, 10, 20, 20, 3);
    host.locate(3, 4);
    host.print("ＡＢ", true);
    host.symbol(30, 30, "Ｐ’", 11);
    page.scale = 3;
    host.followPreferredScale();

    Canvas expected(3);
    const auto expectedGlyphs = makeGlyphs(3);
    ScriptedScreen reference(expected, *expectedGlyphs);
    reference.setWindow(0, 0, 320, 215);
    reference.circle(160, 100, 50, 14);
    reference.fillBox(10, 10, 20, 20, 3);
    reference.locate(3, 4);
    reference.print("ＡＢ", true);
    reference.symbol(30, 30, "Ｐ’", 11);
    EXPECT_TRUE(canvas.graphics() == expected.graphics());
    EXPECT_TRUE(canvas.text() == expected.text());
}

TEST(WebHost, StopsRescalingPastItsLimitUntilTheNextClear) {
    FakePage page;
    Canvas canvas(1);
    const auto glyphs = makeGlyphs(1);
    WebHost host(canvas, *glyphs, page);
    host.setWindow(0, 0, 320, 215);
    for (std::size_t i = 0; i <= RedrawLog::kMaxOperations; ++i) {
        host.line(0, 0, 10, static_cast<float>(i), 15);
    }
    page.scale = 2;
    host.followPreferredScale();
    EXPECT_EQ(canvas.scale(), 1);
    // Nor does it draw a picture at a scale of its own.
    const auto paperGlyphs = makeGlyphs(1);
    EXPECT_TRUE(host.pictureAt(3, *paperGlyphs).rgba.empty());

    // After a clear it follows again, with the window of before.
    host.clearScreen();
    host.circle(100, 100, 40, 15);
    host.followPreferredScale();
    EXPECT_EQ(canvas.scale(), 2);
    Canvas expected(2);
    const auto expectedGlyphs = makeGlyphs(2);
    ScriptedScreen reference(expected, *expectedGlyphs);
    reference.setWindow(0, 0, 320, 215);
    reference.circle(100, 100, 40, 15);
    EXPECT_TRUE(canvas.graphics() == expected.graphics());
}

}  // namespace
