// SPDX-License-Identifier: MIT
#pragma once

// What other programs do to the caches in the pause between two keys: the
// program's pixels are out of them when the next key comes. Shared by the
// benchmarks that time a key cold.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

inline void evictCaches() {
    static std::vector<unsigned char> other(std::size_t{64} << 20);
    for (std::size_t i = 0; i < other.size(); i += 64) {
        other[i] = static_cast<unsigned char>(other[i] + 1);
    }
    benchmark::ClobberMemory();
}
