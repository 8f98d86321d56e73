#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/web/e2e.mjs --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
    --out build-web/e2e
# The page in Chromium, Firefox ESR and WebKitGTK, at a desktop, a tablet
# and a phone size, and broken copies of it failing each engine's run.
# Firefox and MiniBrowser draw on an X server, large enough for the
# tablet's and the phone's windows in device pixels.
timeout 600 xvfb-run -a -s "-screen 0 2560x2600x24 -noreset" node tests/web/engines.mjs \
    --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot --out build-web/engines
# What a reader waits for (key to paint, a flick's lag, the first frame) at
# four sizes with the main thread slowed down, against baseline pages:
# medians of 3 here, about three minutes (docs/performance.md takes 5).
node tests/web/timing.mjs --page build-web/twocircles.html --rounds 3
