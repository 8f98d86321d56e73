#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page: build-web/twocircles.html, one self-contained file
# (WebAssembly, FreeType and the font inside) to put on a web site or open
# from disk.
#   scripts/build-web.sh          the page, and the unit tests for node
#   scripts/build-web.sh --keep   and keep the page in docs/ (scripts/keep-page.sh)
# Needs Debian's emscripten, esbuild, fonttools and dpkg-dev (scripts/setup-debian.sh
# test installs them) and the native build tools. In build-webtools/ it
# fetches Debian's source of the FreeType the desktop uses (the installed
# libfreetype6's version: the same code makes the same pixels) and builds
# the native helpers; then it builds the page with emcmake in build-web/.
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
for tool in emcmake esbuild pyftsubset dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found: install Debian's emscripten, esbuild, fonttools and dpkg-dev (bash scripts/setup-debian.sh test)" >&2
        exit 1
    fi
done
node=$(command -v node)
mkdir -p build-webtools

# Debian's FreeType source, unpacked with Debian's patches, fetched once per
# version through a private list of the system's own package sources as
# source sources (the system's apt configuration is left alone).
freetype_source() {
    local version apt lists dir
    version=$(dpkg-query -W -f='${source:Version}' libfreetype6)
    dir=$PWD/build-webtools/freetype-$version
    if [[ -f $dir/.unpacked ]]; then
        echo "$dir"
        return
    fi
    apt=$PWD/build-webtools/apt
    rm -rf "$apt" && mkdir -p "$apt/lists/partial" "$apt/cache" "$apt/parts" "$apt/download"
    : >"$apt/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $list ]] && sed -n 's/^deb[[:space:]]/deb-src /p' "$list" >>"$apt/sources.list"
    done
    for sources in /etc/apt/sources.list.d/*.sources; do
        [[ -f $sources ]] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt/parts/$(basename "$sources")"
    done
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq >&2
    if ! (cd "$apt/download" && apt-get "${options[@]}" source -qq --download-only "freetype=$version" >&2); then
        echo "Debian's source of freetype $version is not to be had: bring the system up to date (apt-get upgrade libfreetype6) and build again" >&2
        exit 1
    fi
    rm -rf "$dir"
    dpkg-source --no-check --no-copy -x "$apt/download"/freetype_*.dsc "$dir" >&2
    touch "$dir/.unpacked"
    rm -rf "$apt"
    echo "$dir"
}
freetype=$(freetype_source)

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
