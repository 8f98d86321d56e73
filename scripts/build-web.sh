#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page: build-web/twocircles.html, one self-contained file
# (WebAssembly, FreeType and the font inside) to put on a web site or open
# from disk.
#   scripts/build-web.sh          the page, and the unit tests for node
#   scripts/build-web.sh --keep   and keep the page in docs/ (scripts/keep-page.sh)
# Needs Debian's emscripten, esbuild and fonttools, the native build tools
# and Debian's FreeType source in build-webtools/ (scripts/setup-debian.sh
# test installs them and fetches it); it needs no network. In
# build-webtools/ it builds the native helpers; then it builds the page
# with emcmake in build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
keep=0
case "${1:-}" in
    "") ;;
    --keep) keep=1 ;;
    *)
        echo "usage: $0 [--keep]" >&2
        exit 2
        ;;
esac

# Emscripten's own scripts run on node and need Debian's node modules,
# also when the node on PATH is not Debian's.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
for tool in emcmake:emscripten esbuild:esbuild pyftsubset:fonttools cmake:cmake; do
    if ! command -v "${tool%%:*}" >/dev/null; then
        echo "${tool%%:*} not found: install Debian's ${tool#*:} (bash scripts/setup-debian.sh test)" >&2
        exit 1
    fi
done
node=$(command -v node)
mkdir -p build-webtools

# Debian's source of the FreeType the desktop uses, which set-up fetched.
freetype=$PWD/build-webtools/freetype-$(dpkg-query -W -f='${source:Version}' libfreetype6)
if [[ ! -f $freetype/.unpacked ]]; then
    echo "Debian's FreeType source is not in $freetype: fetch it with bash scripts/setup-debian.sh test" >&2
    exit 1
fi

cmake -S . -B build-webtools -DCMAKE_BUILD_TYPE=Release -DTWOCIRCLES_TESTS=OFF \
    -DTWOCIRCLES_BENCHMARKS=OFF >/dev/null
cmake --build build-webtools --parallel "$jobs" --target twocircles-program-characters twocircles-glyph-masks

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
    -DTWOCIRCLES_FREETYPE_SOURCE="$freetype" \
    -DTWOCIRCLES_NATIVE_TOOLS="$PWD/build-webtools/tools" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$node" >/dev/null
cmake --build build-web --parallel "$jobs"

page=build-web/twocircles.html
echo "Built $page: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped"
((keep == 0)) || bash scripts/keep-page.sh update "$page"
