// SPDX-License-Identifier: MIT
// twocircles in a web page: the demonstration on the web host, the page's
// side of it (keys, pointer, picture, layout) in the page's script
// (app/web/page/main.mjs, Module.twocircles). Built by scripts/build-web.sh
// into one self-contained twocircles.html.

#include <emscripten.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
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
// clang-format on

class BrowserPage : public WebPage {
public:
    double preferredScale() override { return page_preferred_scale(); }
    void present(int width, int height, bool fresh, std::span<const Put> puts) override {
        puts_.clear();
        for (const Put& put : puts) {
            puts_.insert(puts_.end(),
                         {put.rect.x, put.rect.y, put.rect.width, put.rect.height,
                          static_cast<int>(reinterpret_cast<std::uintptr_t>(put.rgba))});
        }
        page_present(width, height, fresh, puts_.data(), static_cast<int>(puts.size()));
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
        page_tell(reading.c_str(), narration.description.c_str(), narration.asking);
    }
    void waitForEvent(int milliseconds) override { page_wait_for_event(milliseconds); }
    void showEnded() override { page_show_ended(); }

private:
    std::vector<int> puts_;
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
    return {text, demonstration.mode() == DemoMode::prompt};
}

}  // namespace

int main() {
    BrowserPage page;
    Canvas canvas(page.preferredScale());
    FreeTypeGlyphs glyphs(web_font::kData, web_font::kSize, canvas.scale(), kProgramCharacters);
    WebHost host(canvas, glyphs, page);
    Demonstration demonstration(host);
    PointerGestures gestures(demonstration);
    host.setPointerInput(&gestures);
    host.setNarrator([&demonstration] { return narrate(demonstration); });
    demonstration.run();
    host.present();
    return 0;
}
