// The work of one key on the canvas (erase pass, movement rules, draw pass),
// and a full clear of the canvas as the yardstick it is measured against.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "scripted_screen.h"

namespace {

// Presses the keys in turn, over and over, one per iteration. The start
// screen is drawn, and the labels' glyphs rendered and cached, before the
// clock starts: the first idle report is the first iteration.
void pressRepeatedly(benchmark::State& state, double scale, const std::vector<char>& keys) {
    Canvas canvas(scale);
    try {
        FreeTypeGlyphs glyphs(TWOCIRCLES_BENCH_FONT, scale);
        ScriptedScreen screen(canvas, glyphs);
        std::size_t next = 0;
        screen.onIdle([&] {
            if (state.KeepRunning()) {
                screen.pressKeys({std::string(1, keys[next++ % keys.size()])});
            }
        });
        Demonstration(screen).run();
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    benchmark::DoNotOptimize(canvas.graphics().pixels().data());
}

// P' goes round circle B; the erase pass leaves the circles alone.
void BM_KeyArrow(benchmark::State& state, double scale) {
    pressRepeatedly(state, scale, {key_code::right});
}

// Circle B moves left and right, so both circles are erased and drawn.
void BM_KeyCircles(benchmark::State& state, double scale) {
    pressRepeatedly(state, scale, {'4', '6'});
}

void BM_Clear(benchmark::State& state, double scale) {
    Canvas canvas(scale);
    BlankGlyphs glyphs(scale);
    ScriptedScreen screen(canvas, glyphs);
    for (auto _ : state) {
        screen.clearScreen();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_KeyArrow, s1, 1.0);
BENCHMARK_CAPTURE(BM_KeyArrow, s2, 2.0);
BENCHMARK_CAPTURE(BM_KeyArrow, s3, 3.0);
BENCHMARK_CAPTURE(BM_KeyCircles, s1, 1.0);
BENCHMARK_CAPTURE(BM_KeyCircles, s2, 2.0);
BENCHMARK_CAPTURE(BM_KeyCircles, s3, 3.0);
BENCHMARK_CAPTURE(BM_Clear, s1, 1.0);
BENCHMARK_CAPTURE(BM_Clear, s2, 2.0);
BENCHMARK_CAPTURE(BM_Clear, s3, 3.0);
