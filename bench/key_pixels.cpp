// SPDX-License-Identifier: MIT
// How many pixels one key touches at the window's scale, against how many
// it changes: an arrow (P' moves) and a circle key (4 and 6 in turn, circle
// B moves), medians over many keys.
//   painted   pixels the key's drawing wrote at least once (both planes)
//   composed  pixels of the tiles marked written, there only the columns
//             written in each row, which the desktop host composes into
//             the window's surface
//   sent      pixels of the tiles whose shown pixels differ, which it hands
//             to the window system
//   changed   pixels whose shown colour differs after the key
//   key_pixels FONT [SCALE]      (SCALE 972 / 430, a 1447 x 972 window)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "scripted_screen.h"

namespace {

constexpr std::uint8_t kUnpainted = 0xEE;  // no colour and not transparent

// The program's screen, with every drawing call also made on a second
// canvas whose planes are wiped to kUnpainted before each key: what is not
// kUnpainted after it was painted by it.
class PaintCounting : public ScriptedScreen {
public:
    PaintCounting(Canvas& canvas, Canvas& paint, GlyphSource& glyphs)
        : ScriptedScreen(canvas, glyphs), paint_(paint), mirror_(paint, glyphs) {}

    void clearScreen() override {
        both([](CanvasScreen& s) { s.CanvasScreen::clearScreen(); });
    }
    void setWindow(float x1, float y1, float x2, float y2) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::setWindow(x1, y1, x2, y2); });
    }
    void locate(int column, int row) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::locate(column, row); });
    }
    void print(std::string_view text, bool lineBreak) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::print(text, lineBreak); });
    }
    void line(float x1, float y1, float x2, float y2, int colour) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::line(x1, y1, x2, y2, colour); });
    }
    void lineTo(float x, float y, int colour) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::lineTo(x, y, colour); });
    }
    void fillBox(float x1, float y1, float x2, float y2, int colour) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::fillBox(x1, y1, x2, y2, colour); });
    }
    void circle(float cx, float cy, float radius, int colour) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::circle(cx, cy, radius, colour); });
    }
    void symbol(float x, float y, std::string_view text, int colour) override {
        both([=](CanvasScreen& s) { s.CanvasScreen::symbol(x, y, text, colour); });
    }

    void wipePaint() {
        paint_.graphics().fill(kUnpainted);
        paint_.text().fill(kUnpainted);
    }

private:
    template <typename Call>
    void both(Call call) {
        call(*this);
        call(mirror_);
    }

    Canvas& paint_;
    ScriptedScreen mirror_;
};

struct Counts {
    std::vector<long> painted, composed, sent, changed;
};

long median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Counts measure(const std::string& font, double scale, const std::vector<char>& keys, int count) {
    Canvas canvas(scale);
    Canvas paint(scale);
    FreeTypeGlyphs glyphs(font, scale);
    PaintCounting screen(canvas, paint, glyphs);
    Counts counts;
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    int pressed = 0;
    screen.onIdle([&] {
        if (pressed > 0) {
            canvas.composeRgb(after);
            long painted = 0;
            long changed = 0;
            for (std::size_t i = 0; i < after.size(); ++i) {
                painted += paint.graphics().pixels()[i] != kUnpainted ||
                           paint.text().pixels()[i] != kUnpainted;
                changed += after[i] != before[i];
            }
            long composed = 0;
            long sent = 0;
            for (int ty = 0; ty * Plane::kTile < canvas.height(); ++ty) {
                for (int tx = 0; tx * Plane::kTile < canvas.width(); ++tx) {
                    if (!canvas.graphics().tileChanged(tx, ty) &&
                        !canvas.text().tileChanged(tx, ty)) {
                        continue;
                    }
                    const int x1 = std::min((tx + 1) * Plane::kTile, canvas.width());
                    const int y1 = std::min((ty + 1) * Plane::kTile, canvas.height());
                    const long area = long{x1 - tx * Plane::kTile} * (y1 - ty * Plane::kTile);
                    for (int y = ty * Plane::kTile; y < y1; ++y) {
                        const Plane::Columns back = canvas.graphics().changedColumns(y, tx);
                        const Plane::Columns front = canvas.text().changedColumns(y, tx);
                        const int first =
                            std::max(tx * Plane::kTile, std::min(back.first, front.first));
                        const int last = std::min(x1 - 1, std::max(back.last, front.last));
                        composed += std::max(0, last - first + 1);
                    }
                    bool differs = false;
                    for (int y = ty * Plane::kTile; y < y1 && !differs; ++y) {
                        for (int x = tx * Plane::kTile; x < x1 && !differs; ++x) {
                            const std::size_t i = static_cast<std::size_t>(y) * canvas.width() + x;
                            differs = after[i] != before[i];
                        }
                    }
                    sent += differs ? area : 0;
                }
            }
            counts.painted.push_back(painted);
            counts.composed.push_back(composed);
            counts.sent.push_back(sent);
            counts.changed.push_back(changed);
        }
        if (pressed < count) {
            canvas.composeRgb(before);
            canvas.forgetChanges();
            screen.wipePaint();
            screen.pressKeys(
                {std::string(1, keys[static_cast<std::size_t>(pressed) % keys.size()])});
            ++pressed;
        }
    });
    Demonstration(screen).run();
    return counts;
}

void report(const char* name, const Counts& c) {
    std::printf("%-8s keys=%zu painted=%ld composed=%ld sent=%ld changed=%ld\n", name,
                c.changed.size(), median(c.painted), median(c.composed), median(c.sent),
                median(c.changed));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: key_pixels FONT [SCALE]\n");
        return 2;
    }
    const double scale = argc == 3 ? std::atof(argv[2]) : 972.0 / 430.0;
    try {
        std::printf("scale %.6g: %d x %d pixels, medians\n", scale, Canvas(scale).width(),
                    Canvas(scale).height());
        report("arrow", measure(argv[1], scale, {key_code::right}, 72));
        report("circles", measure(argv[1], scale, {'4', '6'}, 40));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "key_pixels: %s\n", e.what());
        return 1;
    }
    return 0;
}
