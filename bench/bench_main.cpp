// SPDX-License-Identifier: MIT
// Runs every registered benchmark once the pinned font is known to open, so
// that a missing font ends with one message instead of an exception.

#include <benchmark/benchmark.h>

#include <iostream>
#include <stdexcept>

#include "freetype_glyphs.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    try {
        FreeTypeGlyphs probe(TWOCIRCLES_BENCH_FONT, 1.0);
    } catch (const std::runtime_error& e) {
        std::cerr << "twocircles_bench: " << e.what()
                  << " (install it with: sudo apt-get install fonts-ipafont-gothic)\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
