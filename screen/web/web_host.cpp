// SPDX-License-Identifier: MIT
#include "web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "changed_rects.h"
#include "palette.h"

namespace {

using Colours = Canvas::Words;

// Palette index to RGBA bytes, four to a word; indices wrap around the
// palette as Canvas::composeRgb has them.
const Colours& rgbaColours() {
    static const Colours colours = [] {
        Colours made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const Rgb& c = kPalette[i & 0x0F];
            const std::uint8_t bytes[4] = {c.r, c.g, c.b, 0xFF};
            std::memcpy(&made[i], bytes, 4);
        }
        return made;
    }();
    return colours;
}

// Composes the rectangle `rect` of the indices shown (`shown`, rows of
// `width`) as RGBA, rect.width x rect.height in rows from the top, into
// `rgba`: the rows the frame just brought up to date, still in the caches,
// where the planes would be two streams more. Most of a ring's box is
// background: eight pixels at a time there.
void composeShown(const std::uint8_t* shown, int width, WebPage::Rect rect, std::uint32_t* rgba) {
    const Colours& colours = rgbaColours();
    const std::uint32_t background = colours[0];
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint8_t* from = shown + static_cast<std::size_t>(y) * width + rect.x;
        std::uint32_t* to = rgba + static_cast<std::ptrdiff_t>(y - rect.y) * rect.width;
        int x = 0;
        for (; x + 8 <= rect.width; x += 8) {
            std::uint64_t indices;
            std::memcpy(&indices, from + x, 8);
            if (indices == 0) {
                std::fill(to + x, to + x + 8, background);
            } else {
                for (int k = x; k < x + 8; ++k) {
                    to[k] = colours[from[k]];
                }
            }
        }
        for (; x < rect.width; ++x) {
            to[x] = colours[from[x]];
        }
    }
}

// The pixels [x0, x1) x [y0, y1) of a frame; empty when x0 >= x1.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1; }
    std::size_t area() const {
        return empty() ? 0 : static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0);
    }
    Box around(const Box& b) const {
        if (empty()) {
            return b;
        }
        if (b.empty()) {
            return *this;
        }
        return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
    }
};
constexpr Box kNoBox{0, 0, 0, 0};

// Brings `shown` up to date at the columns written in tile (tx, ty), when
// either plane wrote it; returns the box around the columns written in the
// rows that show another index now. A fresh picture shows colour 0
// throughout: there a tile that neither plane wrote since it was last
// filled (a fresh canvas counts as filled) is not even read, which keeps a
// first frame's calls few (it runs while a browser still runs the quick
// code of its first tiers).
Box tileDiffers(const Canvas& canvas, int tx, int ty, bool fresh, std::uint8_t* shown) {
    const Plane& graphics = canvas.graphics();
    const Plane& text = canvas.text();
    if ((fresh && graphics.holdsFill(tx, tx, ty, 0) &&
         text.holdsFill(tx, tx, ty, Canvas::kTransparent)) ||
        !(graphics.tileChanged(tx, ty) || text.tileChanged(tx, ty))) {
        return kNoBox;
    }
    const int width = canvas.width();
    const int y0 = ty * Plane::kTile;
    const int y1 = std::min(y0 + Plane::kTile, canvas.height());
    const int tileX0 = tx * Plane::kTile;
    const int tileX1 = std::min(tileX0 + Plane::kTile, width);
    Box box = kNoBox;
    for (int y = y0; y < y1; ++y) {
        const Plane::Columns back = graphics.changedColumns(y, tx);
        const Plane::Columns front = text.changedColumns(y, tx);
        const int x0 = std::max(tileX0, std::min(back.first, front.first));
        const int x1 = std::min(tileX1, std::max(back.last, front.last) + 1);
        // A ring crossing the tile writes a few of its columns in a row:
        // only those are read, composed and put.
        if (x0 < x1 && canvas.shownSpan(y, x0, x1, shown + static_cast<std::size_t>(y) * width)) {
            box = box.around({x0, y, x1, y + 1});
        }
    }
    return box;
}

// Brings `shown`, the palette indices shown last, up to date at the columns
// written in the tiles written (`fresh`: over a fresh picture); returns the
// rectangles around what differs (none when none): the tiles' boxes joined
// where that costs few pixels more (ChangedRects), or, when they cover more
// than half of the one around them all, that one (each rectangle is a copy
// of its own for the browser).
std::vector<WebPage::Put> updateShown(const Canvas& canvas, int columns, int rows,
                                      std::uint8_t* shown, bool fresh) {
    ChangedRects changed;
    for (int ty = 0; ty < rows; ++ty) {
        changed.beginTileRow();
        for (int tx = 0; tx < columns; ++tx) {
            const Box tile = tileDiffers(canvas, tx, ty, fresh, shown);
            if (!tile.empty()) {
                changed.addTile(tile.x0, tile.y0, tile.x1, tile.y1);
            }
        }
    }
    std::size_t area = 0;
    Box all = kNoBox;
    std::vector<WebPage::Put> puts;
    for (const ChangedRects::Rect& r : changed.rects()) {
        puts.push_back({{r.x, r.y, r.w, r.h}, nullptr});
        area += static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
        all = all.around({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    if (puts.size() > 1 && 2 * area > all.area()) {
        return {{{all.x0, all.y0, all.x1 - all.x0, all.y1 - all.y0}, nullptr}};
    }
    return puts;
}

}  // namespace

void WebHost::composeRgba(const Canvas& canvas, WebPage::Rect rect, std::uint32_t* rgba) {
    const Colours& colours = rgbaColours();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        // composeSpan writes row[x] for column x.
        std::uint32_t* row = rgba + static_cast<std::ptrdiff_t>(y - rect.y) * rect.width - rect.x;
        canvas.composeSpan(y, rect.x, rect.x + rect.width, colours, row);
    }
}

double WebPage::now() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WebHost::WebHost(Canvas& canvas, GlyphSource& glyphs, WebPage& page)
    : RedrawingScreen(canvas, glyphs), page_(page), awake_(page.now()) {
    keepTextOverClears();
    keepCirclesOverErases();
}

void WebHost::clearScreen() {
    RedrawingScreen::clearScreen();
    reading_.cleared();
}

void WebHost::print(std::string_view text, bool lineBreak) {
    RedrawingScreen::print(text, lineBreak);
    reading_.printed(text);
}

void WebHost::fillBox(float x1, float y1, float x2, float y2, int colour) {
    RedrawingScreen::fillBox(x1, y1, x2, y2, colour);
    reading_.filled(x1, y1, x2, y2);
}

void WebHost::symbol(float x, float y, std::string_view text, int colour) {
    RedrawingScreen::symbol(x, y, text, colour);
    reading_.drew(x, y, text, colour);
}

void WebHost::tell() {
    std::string reading = reading_.text();
    Narration narration = narrate_ ? narrate_() : Narration{};
    if (toldOnce_ && reading == told_ && narration == toldNarration_) {
        return;
    }
    toldOnce_ = true;
    page_.tell(reading, narration);
    told_ = std::move(reading);
    toldNarration_ = std::move(narration);
}

void WebHost::followPreferredScale() {
    if (!canRedraw()) {
        return;
    }
    const double scale = Canvas::usableScale(page_.preferredScale());
    if (scale != canvas().scale()) {
        redrawAt(scale);
    }
}

WebHost::Picture WebHost::pictureAt(double scale, GlyphSource& glyphs) {
    Canvas paper(scale > 0 ? scale : canvas().scale());
    glyphs.setScale(paper.scale());
    if (!drawOnto(paper, glyphs)) {
        return {};
    }
    Picture picture{
        std::vector<std::uint32_t>(static_cast<std::size_t>(paper.width()) * paper.height()),
        paper.width(), paper.height()};
    composeRgba(paper, {0, 0, paper.width(), paper.height()}, picture.rgba.data());
    return picture;
}

void WebHost::present() {
    settle();
    if (!takeChanged()) {
        return;
    }
    Canvas& picture = canvas();
    const int width = picture.width();
    const int height = picture.height();
    const bool fresh = width != shownWidth_ || height != shownHeight_;
    if (fresh) {
        // Colour 0 throughout, as the page fills its new picture; never
        // written where it stays so.
        shown_ = {};
        shown_ = Plane::Pixels(static_cast<std::size_t>(width) * height);
        shownWidth_ = width;
        shownHeight_ = height;
    }
    const std::vector<WebPage::Put> changed =
        updateShown(picture, (width + Plane::kTile - 1) / Plane::kTile,
                    (height + Plane::kTile - 1) / Plane::kTile, shown_.data(), fresh);
    picture.forgetChanges();
    if (changed.empty()) {
        if (fresh) {
            page_.present(width, height, true, {});
        }
        return;
    }
    // The puts go over in batches of at most kPutPixels, a rectangle larger
    // than that in bands of rows: a first frame's puts, the tiles with ink
    // (two fifths of a large picture), never take RGBA of their own size.
    std::vector<WebPage::Put> bands;
    for (const auto& [r, none] : changed) {
        const int rows = static_cast<int>(kPutPixels / static_cast<std::size_t>(r.width));
        for (int y = r.y; y < r.y + r.height; y += rows) {
            bands.push_back({{r.x, y, r.width, std::min(rows, r.y + r.height - y)}, nullptr});
        }
    }
    for (std::size_t i = 0; i < bands.size();) {
        std::size_t area = 0;
        std::size_t end = i;
        for (; end < bands.size(); ++end) {
            const WebPage::Rect& r = bands[end].rect;
            const std::size_t more = static_cast<std::size_t>(r.width) * r.height;
            if (end > i && area + more > kPutPixels) {
                break;
            }
            area += more;
        }
        puts_.resize(area);
        std::uint32_t* at = puts_.data();
        for (std::size_t k = i; k < end; ++k) {
            const WebPage::Rect& r = bands[k].rect;
            composeShown(shown_.data(), width, r, at);
            bands[k].rgba = reinterpret_cast<const std::uint8_t*>(at);
            at += static_cast<std::size_t>(r.width) * r.height;
        }
        page_.present(width, height, fresh && i == 0, std::span(bands).subspan(i, end - i));
        i = end;
    }
}

std::string WebHost::inkey() {
    if (ended_) {
        return {};
    }
    if (requests_) {
        requests_();
    }
    if (replaying()) {
        if (!std::exchange(afterEmptyPoll_, true)) {
            return {};
        }
        if (std::string key = takeReplayed(); !key.empty()) {
            afterEmptyPoll_ = false;
            return key;
        }
    }
    takePointerActions();
    if (const int key = page_.takeKey(); key >= 0) {
        afterEmptyPoll_ = stepped_ = justStepped_ = false;
        return std::string(1, static_cast<char>(key));
    }
    if (pointer_ && afterEmptyPoll_) {
        if (std::string key = pointer_->takeKey(); !key.empty()) {
            afterEmptyPoll_ = false;
            stepped_ = justStepped_ = true;
            return key;
        }
    }
    // The poll after a step: the gesture's next step comes with the next
    // call, unless the steps have had their time.
    if (std::exchange(justStepped_, false) && page_.now() - awake_ < catchUp_) {
        afterEmptyPoll_ = true;
        return {};
    }
    followPreferredScale();
    present();
    tell();
    const bool moment = std::exchange(stepped_, false);
    const double asleep = page_.now();
    page_.waitForEvent(moment ? 0 : kWaitMilliseconds);
    awake_ = page_.now();
    // The browser's frame falls within the moment: the next steps take at
    // least as long as it did, so that a drag on a large, slow canvas (a
    // frame of 25 ms at 2560 x 1600 @2 and CPU x6, most of it the browser's
    // copy of the whole canvas) is not left behind by its frames.
    catchUp_ = moment ? std::max(kCatchUpMilliseconds, awake_ - asleep) : kCatchUpMilliseconds;
    afterEmptyPoll_ = true;
    return {};
}

void WebHost::takePointerActions() {
    PointerAction action{};
    bool any = false;
    double x = 0, y = 0;
    while (page_.takePointer(action)) {
        if (!pointer_) {
            continue;
        }
        if (!any) {
            pointer_->setPixelsPerUnit(page_.pixelsPerUnit());
        }
        deliver(action, *pointer_);
        any = true;
        if (action.kind != PointerAction::Kind::cancel) {
            x = action.x;
            y = action.y;
        }
    }
    if (any && pointer_->canGrab(x, y) != handShown_) {
        handShown_ = !handShown_;
        page_.showHand(handShown_);
    }
}

void WebHost::end() {
    ended_ = true;
    present();
    tell();
    page_.showEnded();
}
