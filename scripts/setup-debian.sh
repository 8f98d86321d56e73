#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that a task needs, when any are missing:
# with apt-get as root, through sudo otherwise. When it can do neither it
# prints the exact command to run and fails. For the tests it also fetches
# Debian's source of FreeType, which the web page is built with, so that
# the build and the tests need no network afterwards.
#   scripts/setup-debian.sh run|test
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The .deb's build (scripts/install.sh, the packaging tests): CPack finds
# the programs with file and reads their library dependencies with
# dpkg-shlibdeps, from dpkg-dev.
build=(cmake make g++ pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev dpkg-dev file)
font=(fonts-ipafont-gothic)
tests=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xdotool imagemagick x11-apps x11-xserver-utils numlockx openbox
    desktop-file-utils libxml2-utils groff-base man-db lintian)
# The window lifecycle test, and the probe of bench/measure_window.sh.
tests+=(wmctrl x11-utils libxdamage-dev libxtst-dev)
# The web page: emscripten builds it, with FreeType from Debian's source
# package (dpkg-dev unpacks it) and the font cut down by fonttools, and
# esbuild bundles the page's script modules into it; node runs its unit
# tests and the end-to-end test in Chromium (with playwright-core from npm),
# and python3 -m http.server serves it there.
tests+=(emscripten esbuild fonttools chromium nodejs python3)
# The share view's QR code: Kazuhiko Arase's encoder, which esbuild bundles
# into the page.
tests+=(node-qrcode-generator)
# The page in the other two engines: Firefox ESR (driven over WebDriver
# BiDi by puppeteer-core from npm) and WebKitGTK's MiniBrowser through
# WebKitWebDriver (without Mesa's drivers, only recommended, MiniBrowser
# hangs at its start).
tests+=(firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 libgl1-mesa-dri)
# NodeSource's nodejs brings npm along; Debian's own needs Debian's npm.
command -v npm >/dev/null || tests+=(npm)
# The print test reads the PDF (pdfinfo, pdftoppm); reuse checks every file
# says its licence, and asks git which files are the project's; zbarimg
# reads the QR code on the screen back.
tests+=(poppler-utils reuse git zbar-tools)
# The window's Ctrl+C: xclip reads the figure's code back from the clipboard.
tests+=(xclip)

case "${1:-}" in
    run) wanted=("${build[@]}" "${font[@]}") ;;
    test) wanted=("${build[@]}" "${font[@]}" "${tests[@]}") ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
    install=(apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=280 "${missing[@]}")
    echo "Installing: ${missing[*]}"
    if ((EUID == 0)); then
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive "${install[@]}"
    elif command -v sudo >/dev/null && sudo -v; then
        sudo apt-get update -q
        sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
    else
        echo "Cannot install packages (not root, and sudo is not available)." >&2
        echo "Ask an administrator to run:" >&2
        echo "  sudo apt-get update && sudo ${install[*]}" >&2
        exit 1
    fi
fi
[[ $1 == test ]] || exit 0

# Debian's source of the FreeType the desktop uses (the installed
# libfreetype6's version: the same code makes the same pixels), unpacked
# with Debian's patches into build-webtools/freetype-VERSION, where
# scripts/build-web.sh takes it. It is fetched once per version through a
# private list of the system's own package sources as source sources (the
# system's apt configuration is left alone), as the user who runs this.
fetch_freetype() {
    local version dir apt list sources options
    version=$(dpkg-query -W -f='${source:Version}' libfreetype6)
    dir=$root/build-webtools/freetype-$version
    [[ -f $dir/.unpacked ]] && return
    echo "Fetching Debian's source of freetype $version"
    apt=$root/build-webtools/apt
    rm -rf "$apt" && mkdir -p "$apt/lists/partial" "$apt/cache" "$apt/parts" "$apt/download"
    : >"$apt/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $list ]] && sed -n 's/^deb[[:space:]]/deb-src /p' "$list" >>"$apt/sources.list"
    done
    for sources in /etc/apt/sources.list.d/*.sources; do
        [[ -f $sources ]] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt/parts/$(basename "$sources")"
    done
    options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=root")
    apt-get "${options[@]}" update -qq
    if ! (cd "$apt/download" && apt-get "${options[@]}" source -qq --download-only "freetype=$version"); then
        echo "Debian's source of freetype $version is not to be had: bring the system up to date (apt-get upgrade libfreetype6) and run this again" >&2
        exit 1
    fi
    rm -rf "$dir"
    dpkg-source --no-check --no-copy -x "$apt/download"/freetype_*.dsc "$dir" >/dev/null
    touch "$dir/.unpacked"
    rm -rf "$apt"
}
fetch_freetype

# The browser drivers of the page's tests, from npm as tests/web's lock
# file gives them, whenever the lock is newer than what npm put in place.
# --engine-strict stops here, in one line, where a driver asks for a newer
# Node.js than Debian's; puppeteer-core fetches no browser, and is told so.
web=$root/tests/web
if [[ ! $web/node_modules/.package-lock.json -nt $web/package-lock.json ]]; then
    echo "Installing the browser drivers of tests/web (npm ci)"
    (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --engine-strict --no-audit --no-fund --loglevel=error)
fi
