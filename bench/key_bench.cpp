// SPDX-License-Identifier: MIT
// The work of one key on the canvas (erase pass, movement rules, draw pass),
// the same through a pointer's drag (the gesture's choice of the key, then
// its work), and a full clear of the canvas as the yardstick they are
// measured against.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "freetype_glyphs.h"
#include "pointer_gestures.h"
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

// A start over after a start over: the clear, the instructions printed, the
// figure drawn.
void BM_KeyStartOver(benchmark::State& state, double scale) {
    pressRepeatedly(state, scale, {'9'});
}

using Point = std::pair<double, double>;

// A drag, one step per iteration: the pointer is pressed at `grab` on the
// start screen, then before each step put where `aim` says, from the
// figure as it is, and the gesture hands out the key.
void dragRepeatedly(benchmark::State& state, double scale,
                    const std::function<Point(const FigureState&)>& grab,
                    const std::function<Point(const FigureState&, long)>& aim) {
    Canvas canvas(scale);
    try {
        FreeTypeGlyphs glyphs(TWOCIRCLES_BENCH_FONT, scale);
        ScriptedScreen screen(canvas, glyphs);
        Demonstration demonstration(screen);
        PointerGestures gestures(demonstration);
        long step = 0;
        screen.onIdle([&] {
            if (step == 0) {
                const auto [x, y] = grab(demonstration.state());
                gestures.press(x, y);
            }
            if (!state.KeepRunning()) {
                return;
            }
            const auto [x, y] = aim(demonstration.state(), step++);
            gestures.move(x, y);
            if (std::string key = gestures.takeKey(); !key.empty()) {
                screen.pressKeys({std::move(key)});
            } else {
                state.SkipWithError("the drag handed out no key");
            }
        });
        demonstration.run();
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    benchmark::DoNotOptimize(canvas.graphics().pixels().data());
}

Point onCircleB(const FigureState& s, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {s.BX + s.BH * std::cos(a), s.BY + s.BH * std::sin(a)};
}

// P' dragged round circle B, the pointer a step ahead of it: BM_KeyArrow's
// keys.
void BM_DragArrow(benchmark::State& state, double scale) {
    dragRepeatedly(
        state, scale,
        [](const FigureState& s) {
            return Point{s.PBX, s.PBY};
        },
        [](const FigureState& s, long) { return onCircleB(s, s.PP1 + s.IN); });
}

// The inside of circle B dragged left and back by a step: BM_KeyCircles'
// keys. Pressed at the centre, so that the centre is asked to go where the
// pointer goes: a little over a step to the left (past the tap's slop the
// first time), then back.
void BM_DragCircles(benchmark::State& state, double scale) {
    dragRepeatedly(
        state, scale,
        [](const FigureState& s) {
            return Point{s.BX, s.BY + 20};
        },
        [](const FigureState& s, long step) {
            return Point{step % 2 == 0 ? s.BX - s.IN - 2 : s.BX + s.IN, s.BY + 20};
        });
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
BENCHMARK_CAPTURE(BM_KeyStartOver, s1, 1.0);
BENCHMARK_CAPTURE(BM_KeyStartOver, s2, 2.0);
BENCHMARK_CAPTURE(BM_KeyStartOver, s3, 3.0);
BENCHMARK_CAPTURE(BM_DragArrow, s1, 1.0);
BENCHMARK_CAPTURE(BM_DragArrow, s2, 2.0);
BENCHMARK_CAPTURE(BM_DragCircles, s1, 1.0);
BENCHMARK_CAPTURE(BM_DragCircles, s2, 2.0);
BENCHMARK_CAPTURE(BM_Clear, s1, 1.0);
BENCHMARK_CAPTURE(BM_Clear, s2, 2.0);
BENCHMARK_CAPTURE(BM_Clear, s3, 3.0);
