#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# it ships, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWOCIRCLES_TESTS=ON >/dev/null
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTWOCIRCLES_SANITIZE=ON \
    -DTWOCIRCLES_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize --parallel "$jobs"
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"

# The web page: built with emscripten, its unit tests (the core ones too)
# under node, then the page in Chromium, from disk and served, pixel for
# pixel against twocircles-snapshot, with its size, first frame and idle CPU.
bash scripts/build-web.sh
ctest --test-dir build-web --output-on-failure --parallel "$jobs"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/e2e.mjs --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
    --out build-web/e2e
# What a reader waits for (key to paint, a flick's lag, the first frame) at
# three sizes with the main thread slowed down, against baseline pages:
# medians of 3 here, about two minutes (docs/performance.md takes 5).
node tests/web/timing.mjs --page build-web/twocircles.html --rounds 3
