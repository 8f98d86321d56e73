// SPDX-License-Identifier: MIT
// twocircles in a web page: the demonstration on the web host, the page's
// side of it (keys, pointer, picture, layout) in the page's script
// (app/web/page/main.mjs, Module.twocircles). Built by scripts/build-web.sh
// into one self-contained twocircles.html.

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "canvas.h"
#include "demonstration.h"
#include "figure_code.h"
#include "figure_opener.h"
#include "freetype_glyphs.h"
#include "pointer_gestures.h"
#include "program_characters.h"
#include "web_font.h"
#include "web_host.h"

namespace {

// clang-format off
EM_JS(double, page_preferred_scale, (), {
    return Module["twocircles"].preferredScale();
});
// The puts are `count` times x, y, width, height and the offset of their
// pixels at puts[0..].
EM_JS(void, page_present, (int width, int height, int fresh, const int* puts, int count), {
    Module["twocircles"].present(HEAPU8.buffer, width, height, !!fresh,
                                 HEAP32.subarray(puts >> 2, (puts >> 2) + 5 * count));
});
EM_JS(int, page_take_key, (), {
    return Module["twocircles"].takeKey();
});
// The kind of the next pointer action (-1: none), its x and y in xy[0..1].
EM_JS(int, page_take_pointer, (double* xy), {
    return Module["twocircles"].takePointer(HEAPF64, xy >> 3);
});
EM_JS(double, page_pixels_per_unit, (), {
    return Module["twocircles"].pixelsPerUnit();
});
EM_JS(void, page_show_hand, (int hand), {
    Module["twocircles"].showHand(hand);
});
EM_JS(void, page_tell, (const char* reading, const char* description, int asking), {
    Module["twocircles"].tell(UTF8ToString(reading), UTF8ToString(description), !!asking);
});
EM_ASYNC_JS(void, page_wait_for_event, (int milliseconds), {
    await Module["twocircles"].waitForEvent(milliseconds);
});
EM_JS(void, page_show_ended, (), {
    Module["twocircles"].showEnded();
});
EM_JS(void, page_tell_figure, (const char* figure, int can_undo), {
    Module["twocircles"].tellFigure(UTF8ToString(figure), !!can_undo);
});
EM_JS(int, page_take_undo, (), {
    return Module["twocircles"].takeUndo();
});
// A figure code the page gives (`which`: 0 its address's, at the start; 1
// the one its last run ended with, after もう一度始める; 2 a picture's, to
// open now): its length in bytes (0: none), then the code itself, taken,
// into buffer[0..size).
EM_JS(int, page_figure_length, (int which), {
    return lengthBytesUTF8(Module["twocircles"].figureCode(which));
});
EM_JS(void, page_take_figure, (int which, char* buffer, int size), {
    stringToUTF8(Module["twocircles"].takeFigureCode(which), buffer, size);
});
EM_JS(void, page_refuse_figure, (const char* why), {
    Module["twocircles"].refuseFigure(UTF8ToString(why));
});
// width x height RGBA words at rgba[0..] (width 0: none), the answer to
// twocircles_picture_at.
EM_JS(void, page_take_picture, (const std::uint32_t* rgba, int width, int height), {
    Module["twocircles"].takePicture(HEAPU8.buffer, rgba, width, height);
});
// clang-format on

class BrowserPage : public WebPage {
public:
    double preferredScale() override { return page_preferred_scale(); }
    void present(int width, int height, bool fresh, std::span<const Put> puts) override {
        // A put is five ints in WebAssembly's memory: x, y, width, height and
        // the offset of its pixels.
        static_assert(sizeof(Put) == 5 * sizeof(int) && sizeof(const std::uint8_t*) == sizeof(int));
        page_present(width, height, fresh, reinterpret_cast<const int*>(puts.data()),
                     static_cast<int>(puts.size()));
    }
    int takeKey() override { return page_take_key(); }
    bool takePointer(PointerAction& action) override {
        double xy[2];
        const int kind = page_take_pointer(xy);
        if (kind < 0) {
            return false;
        }
        action = {static_cast<PointerAction::Kind>(kind), xy[0], xy[1]};
        return true;
    }
    double pixelsPerUnit() override { return page_pixels_per_unit(); }
    void showHand(bool hand) override { page_show_hand(hand); }
    void tell(const std::string& reading, const Narration& narration) override {
        // The figure's code changes with nearly every key, the texts seldom:
        // they cross to the page (as UTF-16) only when they change.
        if (!toldOnce_ || reading != reading_ || narration.description != description_ ||
            narration.asking != asking_) {
            page_tell(reading.c_str(), narration.description.c_str(), narration.asking);
            toldOnce_ = true;
            reading_ = reading;
            description_ = narration.description;
            asking_ = narration.asking;
        }
        page_tell_figure(narration.figure.c_str(), narration.canUndo);
    }
    void waitForEvent(int milliseconds) override { page_wait_for_event(milliseconds); }
    void showEnded() override { page_show_ended(); }

private:
    bool toldOnce_ = false;
    std::string reading_, description_;
    bool asking_ = false;
};

// What the picture shows, for a screen reader: the figure, and whether the
// segments of key 5 are drawn; and whether the quit prompt asks, for the
// page's buttons.
Narration narrate(const Demonstration& demonstration) {
    std::string text =
        "２つの円が点Ａ，Ｂで交わる図。Ａを通る直線は左の円と点Ｐで、右の円と点Ｐ’で、"
        "Ｂを通る直線は左の円と点Ｑで、右の円と点Ｑ’で交わっています。";
    text += demonstration.state().CEK != 0 ? "補助線（線分ＰＱ，Ｐ’Ｑ’，ＡＢ）を表示しています。"
                                           : "補助線は表示していません。";
    const FigureRecord& figure = demonstration.figure();
    const bool loop = demonstration.mode() == DemoMode::loop;
    return {text, demonstration.mode() == DemoMode::prompt,
            figure.codable() ? figure.code() : std::string(),
            loop && !demonstration.lostFigure().empty()};
}

// The keys of a figure code the page gives (page_figure_length), or
// nothing when it gives none or it is refused (the page then says why).
std::optional<std::string> pageFigure(int which) {
    const int length = page_figure_length(which);
    if (length == 0) {
        return std::nullopt;
    }
    std::string code(static_cast<std::size_t>(length) + 1, '\0');
    page_take_figure(which, code.data(), length + 1);
    code.pop_back();
    DecodedFigure figure = decodeFigureCode(code);
    if (!figure.error.empty()) {
        page_refuse_figure(figure.error.c_str());
        return std::nullopt;
    }
    return std::move(figure.keys);
}

// The figures the page gives: the address's to start at, the one the last
// run ended with (to bring back), and those of pictures opened later.
// (Kept out of main, which Asyncify instruments: code inlined there costs
// twice.)
[[gnu::noinline]] void setUpFigures(WebHost& host, Demonstration& demonstration,
                                    FigureOpener& opener) {
    host.replay(pageFigure(0).value_or(""));
    FigureRecord ended;
    for (const char key : pageFigure(1).value_or("")) {
        ended.add(key);
    }
    demonstration.setLostFigure(ended);
    host.afterReplay([&opener] { opener.replayed(); });
    host.setPageRequests([&opener] {
        if (page_take_undo()) {
            opener.undo();
        }
        if (const std::optional<std::string> opened = pageFigure(2)) {
            opener.open(*opened);
        }
    });
}

WebHost* runningHost = nullptr;

}  // namespace

// The page asks for the picture drawn afresh at `scale` (0: the scale
// shown), for saving and printing, and has it at once (page_take_picture).
extern "C" EMSCRIPTEN_KEEPALIVE void twocircles_picture_at(double scale) {
    WebHost::Picture picture;
    if (runningHost) {
        FreeTypeGlyphs glyphs(web_font::kData, web_font::kSize, 1, kProgramCharacters);
        picture = runningHost->pictureAt(scale, glyphs);
    }
    page_take_picture(picture.rgba.data(), picture.width, picture.height);
}

int main() {
    BrowserPage page;
    Canvas canvas(page.preferredScale());
    FreeTypeGlyphs glyphs(web_font::kData, web_font::kSize, canvas.scale(), kProgramCharacters);
    WebHost host(canvas, glyphs, page);
    Demonstration demonstration(host);
    PointerGestures gestures(demonstration);
    host.setPointerInput(&gestures);
    host.setNarrator([&demonstration] { return narrate(demonstration); });
    FigureOpener opener(demonstration, [&host](std::string keys) { host.replay(keys); });
    setUpFigures(host, demonstration, opener);
    runningHost = &host;
    demonstration.run();
    host.present();
    runningHost = nullptr;
    return 0;
}
