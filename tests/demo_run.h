// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "demonstration.h"
#include "recording_screen.h"
#include "scripted_screen.h"
#include "test_glyphs.h"

// GoogleTest finds this by its name and prints the operation with it when a comparison fails.
inline void PrintTo(const ScreenOp& op, std::ostream* out) {
    *out << op.name << "(";
    for (const auto& argument : op.arguments) {
        std::visit([out](const auto& v) { *out << v << " "; }, argument);
    }
    *out << ")";
}

// Key strings from a byte string: one key per byte.
inline std::vector<std::string> keysOf(std::string_view bytes) {
    std::vector<std::string> keys;
    for (const char c : bytes) {
        keys.emplace_back(1, c);
    }
    return keys;
}

inline std::string repeated(std::string_view keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += keys;
    }
    return out;
}

inline constexpr std::string_view kRight = "\x1c", kLeft = "\x1d", kUp = "\x1e", kDown = "\x1f";

// The demonstration run headless with a list of keys, keeping what each
// step (the start, then every key) did.
struct DemoRun {
    struct Step {
        DemoMode mode;
        FigureState state;
        std::vector<ScreenOp> ops;
    };

    explicit DemoRun(std::string_view keys, double scale = 1.0)
        : canvas(scale),
          glyphs(scale),
          scripted(canvas, glyphs),
          recorder(scripted),
          demo(recorder) {
        // Set before run(), so that the start-up's operations become step 0 and do not mix with
        // those of the first key.
        scripted.onIdle([this] {
            steps.push_back({demo.mode(), demo.state(), recorder.takeOps()});
        });
        const auto list = keysOf(keys);
        scripted.pressKeys({list.begin(), list.end()});
        demo.run();
    }

    const Step& last() const { return steps.back(); }

    // Members are initialised in the order declared, and the screen, the recorder and the
    // demonstration are built from members above them, so this order must stay.
    Canvas canvas;
    MarkerGlyphs glyphs;
    ScriptedScreen scripted;
    RecordingScreen recorder;
    Demonstration demo;
    std::vector<Step> steps;
};
