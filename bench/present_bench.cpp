// One changed frame through the desktop host's path: the canvas composed
// into the streaming texture, copied to the window and presented. SDL's dummy display does the
// presenting, so the figure is the program's own share of a frame, without the X server's.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "scripted_screen.h"
#include "sdl_window.h"

namespace {

void BM_Present(benchmark::State& state, double scale) {
    // Set here rather than at start-up: only this benchmark opens SDL.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::optional<SdlWindow> window;
    try {
        window.emplace("present_bench");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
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
    // The dummy display opens the window at its own size; the window of a
    // display where this scale fits shows one canvas pixel per screen pixel.
    SDL_SetWindowSize(window->window(), canvas.width(), canvas.height());
    SDL_PumpEvents();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(window->renderer(), &width, &height);
    if (width != canvas.width() || height != canvas.height()) {
        state.SkipWithError(("the window is " + std::to_string(width) + "x" +
                             std::to_string(height) + ", not the canvas size")
                                .c_str());
        return;
    }
    // The first present creates the texture; the host pays for that once.
    window->present(canvas, true);
    for (auto _ : state) {
        window->present(canvas, true);
    }
    state.SetItemsProcessed(state.iterations() * canvas.width() * canvas.height());
}

}  // namespace

BENCHMARK_CAPTURE(BM_Present, s1, 1.0);
BENCHMARK_CAPTURE(BM_Present, s2, 2.0);
BENCHMARK_CAPTURE(BM_Present, s3, 3.0);
