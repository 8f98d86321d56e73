// twocircles in a web page: the demonstration on the web host, the page's
// side of it (keys, picture, layout) in shell.html. Built by
// scripts/build-web.sh into one self-contained twocircles.html.

#include <emscripten.h>

#include <cstdint>

#include "baked_glyphs.h"
#include "canvas.h"
#include "demonstration.h"
#include "web_host.h"

namespace {

// clang-format off
EM_JS(int, page_preferred_scale, (), {
    return Module["twocircles"].preferredScale();
});
EM_JS(void, page_present, (const std::uint8_t* rgba, int width, int height), {
    Module["twocircles"].present(HEAPU8.buffer, rgba, width, height);
});
EM_JS(int, page_take_key, (), {
    return Module["twocircles"].takeKey();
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
    int preferredScale() override { return page_preferred_scale(); }
    void present(const std::uint8_t* rgba, int width, int height) override {
        page_present(rgba, width, height);
    }
    int takeKey() override { return page_take_key(); }
    void waitForEvent(int milliseconds) override { page_wait_for_event(milliseconds); }
    void showEnded() override { page_show_ended(); }
};

}  // namespace

int main() {
    BrowserPage page;
    const int scale = WebHost::bakedScaleFor(page.preferredScale());
    Canvas canvas(scale);
    BakedGlyphs glyphs(scale);
    WebHost host(canvas, glyphs, page);
    Demonstration(host).run();
    host.present();
    return 0;
}
