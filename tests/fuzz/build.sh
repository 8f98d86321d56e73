#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer target for the canvas operations in build-fuzz, with
# clang, coverage for the fuzzer, AddressSanitizer, UndefinedBehaviorSanitizer
# and the standard library's bounds checks. Then, for example, 12 jobs of
# a million inputs each, up to 512 bytes long:
#   cd build-fuzz && mkdir -p corpus && tests/fuzz/canvas_ops_fuzzer \
#       -jobs=12 -workers=12 -runs=1000000 -max_len=512 corpus ../tests/fuzz/corpus
# (each job writes fuzz-N.log; new inputs go to build-fuzz/corpus). A fault
# leaves its input as crash-*; the replay driver runs it again:
#   build-fuzz/tests/fuzz/canvas_ops_replay crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing; install it with: bash scripts/setup-debian.sh test" >&2
    exit 1
fi
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWOCIRCLES_SANITIZE=ON -DTWOCIRCLES_FUZZERS=ON \
    -DTWOCIRCLES_BENCHMARKS=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -D_GLIBCXX_ASSERTIONS" >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target canvas_ops_fuzzer canvas_ops_replay
