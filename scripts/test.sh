#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: once as
# it ships, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") ;;
    -h | --help)
        cat <<'EOF'
usage: bash scripts/test.sh

Builds twocircles and runs every test, on Debian 12:
  - the program, its tests and its package checks, as it ships (build/)
    and again under AddressSanitizer and UndefinedBehaviorSanitizer
    (build-sanitize/), the windowed tests each on an Xvfb of its own;
  - the web page, built with emscripten (build-web/), its unit tests under
    node, and the page in Chromium, Firefox ESR and WebKitGTK;
  - that every file says its licence (reuse lint).

First it installs what is missing (scripts/setup-debian.sh test), with
apt-get as root or through sudo: the build tools, SDL2, FreeType,
fontconfig, libpng, the IPAGothic font, GoogleTest, Google Benchmark,
clang, Xvfb and X tools, emscripten, Chromium, Firefox ESR, WebKitGTK,
Debian's Node.js and npm, lintian, reuse and others: the first time about
a thousand packages, 0.8 GB to download and 4 GB on disk. It also fetches
Debian's FreeType source (into build-webtools/) and the browser drivers
playwright-core and puppeteer-core from npm (into tests/web/node_modules/).
After that it needs no network.

It takes about 8 minutes on 15 cores (about 2 more for set-up the first
time), longer on fewer. It ends with status 0 when every test passed.
EOF
        exit 0
        ;;
    *)
        echo "usage: bash scripts/test.sh   (--help says what it does)" >&2
        exit 2
        ;;
esac
bash scripts/setup-debian.sh test
bash scripts/check-licences.sh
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
node tests/web/machine_test.mjs
node tests/web/e2e.mjs --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
    --out build-web/e2e
# The figure's link, share view, QR code, pictures and 元に戻す in Chromium,
# and the first frame with a 200-key link (medians of 3 here).
node tests/web/figure.mjs --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
    --out build-web/figure --rounds 3
# The page as a site serves it: installable, offline, a rebuilt page taken.
node tests/web/site.mjs --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot \
    --out build-web/site
# The page in Chromium, Firefox ESR and WebKitGTK, at a desktop, a tablet
# and a phone size, and broken copies of it failing each engine's run.
# Firefox and MiniBrowser draw on an X server of their own, large enough
# for the tablet's and the phone's windows in device pixels.
timeout 600 bash tests/windowed/own_display.sh 2560x2600 node tests/web/engines.mjs \
    --page build-web/twocircles.html --snapshot build/app/snapshot/twocircles-snapshot --out build-web/engines
# What a reader waits for (key to paint, a flick's lag, the first frame) at
# four sizes with the main thread slowed down, against baseline pages:
# medians of 3 here, about three minutes (docs/performance.md takes 5).
node tests/web/timing.mjs --page build-web/twocircles.html --rounds 3
