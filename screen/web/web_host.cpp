// SPDX-License-Identifier: MIT
#include "web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "palette.h"

namespace {

using Colours = Canvas::Words;

// Palette index to RGBA bytes, four to a word; indices wrap around the
// palette as Canvas::composeRgb has them.
Colours rgbaColours() {
    Colours colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb& c = kPalette[i & 0x0F];
        const std::uint8_t bytes[4] = {c.r, c.g, c.b, 0xFF};
        std::memcpy(&colours[i], bytes, 4);
    }
    return colours;
}

// Brings `shown` up to date at the columns written in tile (tx, ty), when
// either plane wrote it; returns whether it shows other pixels now. A fresh
// picture shows colour 0 throughout: there a tile that neither plane wrote
// since it was last filled (a fresh canvas counts as filled) is not even
// read, which keeps a first frame's calls few (it runs while a browser
// still runs the quick code of its first tiers).
bool tileDiffers(const Canvas& canvas, int tx, int ty, bool fresh, std::uint8_t* shown) {
    const Plane& graphics = canvas.graphics();
    const Plane& text = canvas.text();
    if ((fresh && graphics.holdsFill(tx, tx, ty, 0) &&
         text.holdsFill(tx, tx, ty, Canvas::kTransparent)) ||
        !(graphics.tileChanged(tx, ty) || text.tileChanged(tx, ty))) {
        return false;
    }
    const int width = canvas.width();
    const int y0 = ty * Plane::kTile;
    const int y1 = std::min(y0 + Plane::kTile, canvas.height());
    const int tileX0 = tx * Plane::kTile;
    const int tileX1 = std::min(tileX0 + Plane::kTile, width);
    bool differ = false;
    for (int y = y0; y < y1; ++y) {
        const Plane::Columns back = graphics.changedColumns(y, tx);
        const Plane::Columns front = text.changedColumns(y, tx);
        const int x0 = std::max(tileX0, std::min(back.first, front.first));
        const int x1 = std::min(tileX1, std::max(back.last, front.last) + 1);
        if (x0 < x1) {
            differ |= canvas.shownSpan(y, x0, x1, shown + static_cast<std::size_t>(y) * width);
        }
    }
    return differ;
}

// Brings `shown`, the palette indices shown last, up to date at the columns
// written in the tiles written (`fresh`: over a fresh picture); returns the
// rectangles around the tiles whose pixels differ (none when none): each run of them along a row of
// tiles, joined with the run below when that spans the same columns, or,
// when those cover more than half of it, the one rectangle around them all
// (each rectangle is a copy of its own for the browser).
std::vector<WebPage::Put> updateShown(const Canvas& canvas, int columns, int rows,
                                      std::uint8_t* shown, bool fresh) {
    const int width = canvas.width();
    const int height = canvas.height();
    std::vector<WebPage::Put> runs;        // their pixels come later
    std::vector<std::size_t> above, here;  // runs ending in the row before, and in this one
    std::size_t area = 0;
    int left = width, top = height, right = 0, bottom = 0;
    for (int ty = 0; ty < rows; ++ty) {
        const int y0 = ty * Plane::kTile;
        const int y1 = std::min(y0 + Plane::kTile, height);
        here.clear();
        int start = -1;  // the run of differing tiles this row is in
        for (int tx = 0; tx <= columns; ++tx) {
            const bool differ = tx < columns && tileDiffers(canvas, tx, ty, fresh, shown);
            if (differ && start < 0) {
                start = tx;
            }
            if (differ || start < 0) {
                continue;
            }
            const WebPage::Rect run{start * Plane::kTile, y0,
                                    std::min(tx * Plane::kTile, width) - start * Plane::kTile,
                                    y1 - y0};
            start = -1;
            std::size_t joined = runs.size();
            for (const std::size_t i : above) {
                if (runs[i].rect.x == run.x && runs[i].rect.width == run.width) {
                    joined = i;
                }
            }
            if (joined == runs.size()) {
                runs.push_back({{run.x, run.y, run.width, 0}, nullptr});
            }
            runs[joined].rect.height += run.height;
            here.push_back(joined);
            area += static_cast<std::size_t>(run.width) * run.height;
            left = std::min(left, run.x);
            right = std::max(right, run.x + run.width);
            top = std::min(top, run.y);
            bottom = y1;
        }
        std::swap(above, here);
    }
    if (runs.size() > 1 && 2 * area > static_cast<std::size_t>(right - left) *
                                          static_cast<std::size_t>(bottom - top)) {
        return {{{left, top, right - left, bottom - top}, nullptr}};
    }
    return runs;
}

}  // namespace

void WebHost::composeRgba(const Canvas& canvas, WebPage::Rect rect, std::uint32_t* rgba) {
    const Colours colours = rgbaColours();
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
    : RedrawingScreen(canvas, glyphs), page_(page), awake_(page.now()) {}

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
            composeRgba(picture, r, at);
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
    if (std::exchange(justStepped_, false) && page_.now() - awake_ < kCatchUpMilliseconds) {
        afterEmptyPoll_ = true;
        return {};
    }
    followPreferredScale();
    present();
    tell();
    page_.waitForEvent(std::exchange(stepped_, false) ? 0 : kWaitMilliseconds);
    awake_ = page_.now();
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
