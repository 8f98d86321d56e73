#include "web_host.h"

#include <cstring>
#include <utility>

#include "palette.h"

namespace {

// The shown picture (the text plane over the graphics, as
// Canvas::composeRgb has it) as RGBA bytes, four to a word. Most of the
// screen is background without text over it: eight pixels at a time there.
// (It runs before the first frame, while a browser still runs the code of
// its quick baseline compiler, so that few instructions per pixel count.)
void composeRgba(const Canvas& canvas, std::vector<std::uint32_t>& out) {
    std::uint32_t colours[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const Rgb& c = kPalette[i & 0x0F];
        const std::uint8_t bytes[4] = {c.r, c.g, c.b, 0xFF};
        std::memcpy(&colours[i], bytes, 4);
    }
    const std::uint8_t* back = canvas.graphics().pixels().data();
    const std::uint8_t* front = canvas.text().pixels().data();
    const std::size_t count = canvas.graphics().pixels().size();
    out.resize(count);
    std::uint32_t* rgba = out.data();
    const std::uint64_t noText = 0x0101010101010101ull * Canvas::kTransparent;
    const std::uint64_t background = std::uint64_t{colours[0]} * 0x100000001ull;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t f, b;
        std::memcpy(&f, front + i, 8);
        std::memcpy(&b, back + i, 8);
        if (f == noText && b == 0) {
            for (int k = 0; k < 8; k += 2) {
                std::memcpy(rgba + i + k, &background, 8);
            }
        } else {
            for (std::size_t k = i; k < i + 8; ++k) {
                rgba[k] = colours[front[k] == Canvas::kTransparent ? back[k] : front[k]];
            }
        }
    }
    for (; i < count; ++i) {
        rgba[i] = colours[front[i] == Canvas::kTransparent ? back[i] : front[i]];
    }
}

}  // namespace

WebHost::WebHost(Canvas& canvas, GlyphSource& glyphs, WebPage& page)
    : RedrawingScreen(canvas, glyphs), page_(page) {}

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

void WebHost::present() {
    if (!takeChanged()) {
        return;
    }
    composeRgba(canvas(), rgba_);
    page_.present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), canvas().width(),
                  canvas().height());
}

std::string WebHost::inkey() {
    if (ended_) {
        return {};
    }
    takePointerActions();
    if (const int key = page_.takeKey(); key >= 0) {
        afterEmptyPoll_ = stepped_ = false;
        return std::string(1, static_cast<char>(key));
    }
    if (pointer_ && afterEmptyPoll_) {
        if (std::string key = pointer_->takeKey(); !key.empty()) {
            afterEmptyPoll_ = false;
            stepped_ = true;
            return key;
        }
    }
    followPreferredScale();
    present();
    tell();
    page_.waitForEvent(std::exchange(stepped_, false) ? 0 : kWaitMilliseconds);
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
