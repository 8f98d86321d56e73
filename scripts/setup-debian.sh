#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that a task needs, when any are missing:
# with apt-get as root, through sudo otherwise. When it can do neither it
# prints the exact command to run and fails.
#   scripts/setup-debian.sh run|test
set -euo pipefail

build=(cmake make g++ pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev)
font=(fonts-ipafont-gothic)
tests=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick x11-apps x11-xserver-utils numlockx openbox
    desktop-file-utils libxml2-utils groff-base man-db dpkg-dev lintian)
# The window lifecycle test, and the probe of bench/measure_window.sh.
tests+=(wmctrl x11-utils libxdamage-dev libxtst-dev)
# The web page: emscripten builds it, with FreeType from Debian's source
# package (dpkg-dev unpacks it) and the font cut down by fonttools, and
# esbuild bundles the page's script modules into it; node runs its unit
# tests and the end-to-end test in Chromium (with playwright-core from npm),
# and python3 -m http.server serves it there.
tests+=(emscripten esbuild fonttools chromium nodejs python3)
# The page in the other two engines: Firefox ESR (driven over WebDriver
# BiDi by puppeteer-core from npm) and WebKitGTK's MiniBrowser through
# WebKitWebDriver (without Mesa's drivers, only recommended, MiniBrowser
# hangs at its start).
tests+=(firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 libgl1-mesa-dri)
# NodeSource's nodejs brings npm along; Debian's own needs Debian's npm.
command -v npm >/dev/null || tests+=(npm)
# The print test reads the PDF (pdfinfo, pdftoppm); reuse checks every file
# says its licence; zbarimg reads the QR code on the screen back.
tests+=(poppler-utils reuse zbar-tools)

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
((${#missing[@]} == 0)) && exit 0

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
