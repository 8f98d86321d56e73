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

// The host with its drawing as CanvasScreen does it, not kept again: what
// the kept operations are replayed onto.
class Unkept : public ScreenRuntime {
public:
    explicit Unkept(WebHost& host) : host_(host) {}

    void clearScreen() override { host_.CanvasScreen::clearScreen(); }
    void setWindow(float x1, float y1, float x2, float y2) override {
        host_.CanvasScreen::setWindow(x1, y1, x2, y2);
    }
    void locate(int column, int row) override { host_.CanvasScreen::locate(column, row); }
    void print(std::string_view text, bool lineBreak) override {
        host_.CanvasScreen::print(text, lineBreak);
    }
    std::string inkey() override { return host_.inkey(); }
    void line(float x1, float y1, float x2, float y2, int colour) override {
        host_.CanvasScreen::line(x1, y1, x2, y2, colour);
    }
    void lineTo(float x, float y, int colour) override { host_.CanvasScreen::lineTo(x, y, colour); }
    void fillBox(float x1, float y1, float x2, float y2, int colour) override {
        host_.CanvasScreen::fillBox(x1, y1, x2, y2, colour);
    }
    void circle(float cx, float cy, float radius, int colour) override {
        host_.CanvasScreen::circle(cx, cy, radius, colour);
    }
    void symbol(float x, float y, std::string_view text, int colour) override {
        host_.CanvasScreen::symbol(x, y, text, colour);
    }
    void end() override { host_.end(); }
    bool pumpEvents() override { return host_.pumpEvents(); }

private:
    WebHost& host_;
};

}  // namespace

int WebHost::bakedScaleFor(int wanted) {
    const std::vector<int> scales = BakedGlyphs::scales();
    if (scales.empty()) {
        return 1;
    }
    int best = scales.front();
    for (const int scale : scales) {
        if (scale <= wanted) {
            best = scale;
        }
    }
    return best;
}

WebHost::WebHost(Canvas& canvas, BakedGlyphs& glyphs, WebPage& page)
    : CanvasScreen(canvas, glyphs), canvas_(canvas), glyphs_(glyphs), page_(page) {}

// Only the coordinate windows set so far, each once in a row.
std::vector<ScreenOp> WebHost::windowsOf(std::vector<ScreenOp>& operations) {
    std::vector<ScreenOp> windows;
    for (ScreenOp& operation : operations) {
        if (operation.name == "setWindow" && (windows.empty() || windows.back() != operation)) {
            windows.push_back(std::move(operation));
        }
    }
    return windows;
}

void WebHost::keep(ScreenOp operation) {
    if (!keeping_ && operation.name != "setWindow") {
        return;
    }
    kept_.push_back(std::move(operation));
    if (kept_.size() > kMaxKeptOperations) {
        // Too much to replay: keep only the windows, until the next clear.
        keeping_ = false;
        kept_ = windowsOf(kept_);
    }
}

void WebHost::clearScreen() {
    CanvasScreen::clearScreen();
    // What was drawn before is gone; only the coordinate window lives on.
    kept_ = windowsOf(kept_);
    keeping_ = true;
}

void WebHost::setWindow(float x1, float y1, float x2, float y2) {
    CanvasScreen::setWindow(x1, y1, x2, y2);
    keep(ScreenOp::setWindow(x1, y1, x2, y2));
}

void WebHost::locate(int column, int row) {
    CanvasScreen::locate(column, row);
    keep(ScreenOp::locate(column, row));
}

void WebHost::print(std::string_view text, bool lineBreak) {
    CanvasScreen::print(text, lineBreak);
    keep(ScreenOp::print(text, lineBreak));
}

void WebHost::line(float x1, float y1, float x2, float y2, int colour) {
    CanvasScreen::line(x1, y1, x2, y2, colour);
    penX_ = x2;
    penY_ = y2;
    keep(ScreenOp::line(x1, y1, x2, y2, colour));
}

void WebHost::lineTo(float x, float y, int colour) {
    // As CanvasScreen does it, but kept as a line from where the pen was.
    line(penX_, penY_, x, y, colour);
}

void WebHost::fillBox(float x1, float y1, float x2, float y2, int colour) {
    CanvasScreen::fillBox(x1, y1, x2, y2, colour);
    keep(ScreenOp::fillBox(x1, y1, x2, y2, colour));
}

void WebHost::circle(float cx, float cy, float radius, int colour) {
    CanvasScreen::circle(cx, cy, radius, colour);
    keep(ScreenOp::circle(cx, cy, radius, colour));
}

void WebHost::symbol(float x, float y, std::string_view text, int colour) {
    CanvasScreen::symbol(x, y, text, colour);
    keep(ScreenOp::symbol(x, y, text, colour));
}

void WebHost::rescale(int scale) {
    canvas_ = Canvas(scale);
    glyphs_.setScale(scale);
    // The state of a fresh screen at the new scale: the default window,
    // the cursor at home; then everything that made the picture.
    CanvasScreen::setWindow(0, 0, Canvas::kLogicalWidth, Canvas::kLogicalHeight);
    CanvasScreen::clearScreen();
    Unkept drawing(*this);
    for (const ScreenOp& operation : kept_) {
        replay(operation, drawing);
    }
}

void WebHost::followPreferredScale() {
    if (!keeping_) {
        return;
    }
    const int scale = bakedScaleFor(page_.preferredScale());
    if (scale != canvas_.scale()) {
        rescale(scale);
    }
}

void WebHost::present() {
    if (!takeChanged()) {
        return;
    }
    composeRgba(canvas_, rgba_);
    page_.present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), canvas_.width(),
                  canvas_.height());
}

std::string WebHost::inkey() {
    if (ended_) {
        return {};
    }
    if (const int key = page_.takeKey(); key >= 0) {
        return std::string(1, static_cast<char>(key));
    }
    followPreferredScale();
    present();
    page_.waitForEvent(kWaitMilliseconds);
    return {};
}

void WebHost::end() {
    ended_ = true;
    present();
    page_.showEnded();
}
