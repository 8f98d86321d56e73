// SPDX-License-Identifier: MIT
// Frames through the desktop host's path, the canvas composed into the
// window's surface and handed to the window system: the whole picture, and
// an arrow key's work with what it changed. SDL's dummy display does the
// presenting, so the figures are the program's own share of a frame,
// without the X server's.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "evict_caches.h"
#include "freetype_glyphs.h"
#include "scripted_screen.h"
#include "sdl_window.h"

namespace {

// Opens a window whose size gives `scale`; false (the benchmark skipped)
// when it cannot.
bool openAt(benchmark::State& state, double scale, std::optional<SdlWindow>& window) {
    // Set here rather than at start-up: only these benchmarks open SDL.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
        window.emplace("present_bench");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    const Canvas canvas(scale);
    SDL_SetWindowSize(window->window(), canvas.width(), canvas.height());
    SDL_PumpEvents();
    if (window->scale() != scale) {
        state.SkipWithError(("the window's scale is " + std::to_string(window->scale())).c_str());
        return false;
    }
    return true;
}

void BM_PresentWhole(benchmark::State& state, double scale) {
    std::optional<SdlWindow> window;
    if (!openAt(state, scale, window)) {
        return;
    }
    Canvas canvas(scale);
    try {
        FreeTypeGlyphs glyphs(TWOCIRCLES_BENCH_FONT, scale);
        ScriptedScreen screen(canvas, glyphs);
        Demonstration(screen).run();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        window->present(canvas, true);
    }
    state.SetItemsProcessed(state.iterations() * canvas.width() * canvas.height());
}

// Keys in turn, a frame after every key; with `cold`, the caches are
// emptied before each key. → takes P' round circle B, 4 and 6 move it, →
// and 9 start over after each move.
// The window host's screen: a clear keeps the text that is printed again,
// an erase the circle that is drawn again.
class WindowScreen : public ScriptedScreen {
public:
    WindowScreen(Canvas& canvas, GlyphSource& glyphs) : ScriptedScreen(canvas, glyphs) {
        keepTextOverClears();
        keepCirclesOverErases();
    }
    using ScriptedScreen::settle;
};

void BM_PresentKeys(benchmark::State& state, double scale, std::vector<std::string> keys,
                    bool cold) {
    std::optional<SdlWindow> window;
    if (!openAt(state, scale, window)) {
        return;
    }
    Canvas canvas(scale);
    try {
        FreeTypeGlyphs glyphs(TWOCIRCLES_BENCH_FONT, scale);
        WindowScreen screen(canvas, glyphs);
        bool first = true;
        std::size_t next = 0;
        screen.onIdle([&] {
            screen.settle();
            window->present(canvas, first);
            if (!first && !state.KeepRunning()) {
                return;
            }
            if (cold && !first) {
                state.PauseTiming();
                evictCaches();
                state.ResumeTiming();
            }
            first = false;
            screen.pressKeys({keys[next++ % keys.size()]});
        });
        Demonstration(screen).run();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_PresentArrow(benchmark::State& state, double scale, bool cold) {
    BM_PresentKeys(state, scale, {std::string(1, key_code::right)}, cold);
}

const std::vector<std::string> kCircles = {"4", "6"};
// The window on a 4K board: 2893 x 1944.
constexpr double k4k = 2893.0 / 640;
const std::vector<std::string> kStartOver = {std::string(1, key_code::right), "9"};

}  // namespace

BENCHMARK_CAPTURE(BM_PresentWhole, s1, 1.0);
BENCHMARK_CAPTURE(BM_PresentWhole, s2, 2.0);
BENCHMARK_CAPTURE(BM_PresentWhole, s3, 3.0);
BENCHMARK_CAPTURE(BM_PresentArrow, s1, 1.0, false);
BENCHMARK_CAPTURE(BM_PresentArrow, s2, 2.0, false);
BENCHMARK_CAPTURE(BM_PresentArrow, s3, 3.0, false);
BENCHMARK_CAPTURE(BM_PresentArrow, s2_cold, 2.0, true);
BENCHMARK_CAPTURE(BM_PresentKeys, circles_s2_cold, 2.0, kCircles, true);
BENCHMARK_CAPTURE(BM_PresentKeys, start_over_s2_cold, 2.0, kStartOver, true);
BENCHMARK_CAPTURE(BM_PresentArrow, s4k_cold, k4k, true);
BENCHMARK_CAPTURE(BM_PresentKeys, circles_s4k_cold, k4k, kCircles, true);
BENCHMARK_CAPTURE(BM_PresentKeys, start_over_s4k_cold, k4k, kStartOver, true);
