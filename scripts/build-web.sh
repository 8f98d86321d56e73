#!/usr/bin/env bash
# Builds the web page: build-web/twocircles.html, one self-contained file
# (WebAssembly and glyphs inside) to put on a web site or open from disk.
#   scripts/build-web.sh          the page, and the unit tests for node
# Needs Debian's emscripten (scripts/setup-debian.sh test installs it) and
# the native build tools: the glyphs are baked with the desktop's FreeType
# in build-webtools/, then the page is built with emcmake in build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Emscripten's own scripts run on node and need Debian's node modules,
# also when the node on PATH is not Debian's.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
if ! command -v emcmake >/dev/null; then
    echo "emcmake not found: install Debian's emscripten (bash scripts/setup-debian.sh test)" >&2
    exit 1
fi
node=$(command -v node)

cmake -S . -B build-webtools -DCMAKE_BUILD_TYPE=Release -DTWOCIRCLES_TESTS=OFF \
    -DTWOCIRCLES_BENCHMARKS=OFF >/dev/null
cmake --build build-webtools --parallel "$jobs" --target twocircles-bake-glyphs

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DTWOCIRCLES_GLYPH_BAKER="$PWD/build-webtools/tools/twocircles-bake-glyphs" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$node" >/dev/null
cmake --build build-web --parallel "$jobs"

page=build-web/twocircles.html
echo "Built $page: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped"
