#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs twocircles as a desktop program on Debian 12: installs what the
# build needs, builds the .deb in build-package/ and installs it with apt
# (which fetches the libraries and the font it depends on); --remove
# removes it again. As root, or through sudo.
#   scripts/install.sh [--remove]
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
    if ((EUID == 0)); then
        "$@"
    elif command -v sudo >/dev/null && sudo -v; then
        sudo "$@"
    else
        echo "Cannot install (not root, and sudo is not available). Ask an administrator to run:" >&2
        echo "  sudo $*" >&2
        exit 1
    fi
}

case "${1:-}" in
    "") ;;
    --remove)
        as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -o DPkg::Lock::Timeout=280 twocircles
        exit 0
        ;;
    -h | --help)
        echo "usage: $0 [--remove]"
        echo "Builds the Debian package of twocircles and installs it (or, with --remove, removes it)."
        exit 0
        ;;
    *)
        echo "usage: $0 [--remove]" >&2
        exit 2
        ;;
esac

bash scripts/setup-debian.sh run
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWOCIRCLES_TESTS=OFF \
    -DTWOCIRCLES_BENCHMARKS=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)"
rm -f build-package/twocircles_*.deb
(cd build-package && cpack -G DEB >/dev/null)
debs=(build-package/twocircles_*.deb)
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=280 "$PWD/${debs[0]}"
echo "Installed: twocircles in the menu (Education), the web page in /usr/share/twocircles/twocircles.html"
