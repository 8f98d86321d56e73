#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the .deb with cpack into a scratch directory and checks its control
# fields and contents with dpkg-deb; nothing is installed.
#   check-deb.sh BUILD_DIR WORK_DIR
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/test-common.sh"
(($# == 2)) || fail "usage: $0 BUILD_DIR WORK_DIR"
build=$1
work=$2

need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian

# A strict builder's umask, which must not show in the packed modes.
umask 077
rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "cpack made no single .deb in $work"
fi
deb=${debs[0]}

field() {
    dpkg-deb --field "$deb" "$1"
}
[[ $(field Package) == twocircles ]] || fail "Package is '$(field Package)'"
[[ $(field Section) == education ]] || fail "Section is '$(field Section)'"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
    fail "Architecture is '$(field Architecture)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
description=$(field Description)
[[ $description == *$'\n '?* ]] || fail "Description has no long description: $description"
# What the learner does it with, and where the web page is.
for wanted in keys mouse pen finger /usr/share/twocircles/twocircles.html; do
    [[ $description == *"$wanted"* ]] || fail "Description does not name '$wanted': $description"
done

# The runtime packages, each with a version floor except the font.
depends=$(field Depends)
for wanted in libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-ipafont-gothic; do
    pattern="(^|, )$wanted( \\(>= [^)]+\\))?(,|$)"
    [[ $wanted == fonts-* ]] || pattern="(^|, )$wanted \\(>= [^)]+\\)(,|$)"
    [[ $depends =~ $pattern ]] || fail "Depends lacks $wanted with a sensible floor: $depends"
done

listing=$(dpkg-deb --contents "$deb")
files=$(awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' <<<"$listing" | LC_ALL=C sort)
diff <(expected_files) - <<<"$files" >&2 ||
    fail "the .deb's files differ from packaging/installed-files.txt (< expected, > packed)"
awk '$2 != "root/root" {print; bad = 1} END {exit bad}' <<<"$listing" >&2 ||
    fail "files in the .deb are not owned by root"
# Folders and programs 755, every other file 644.
awk '{want = $1 ~ /^d/ || $6 ~ /^\.\/usr\/bin\/./ ? ($1 ~ /^d/ ? "drwxr-xr-x" : "-rwxr-xr-x") : "-rw-r--r--"}
     $1 != want {print; bad = 1} END {exit bad}' <<<"$listing" >&2 ||
    fail "entries in the .deb with the wrong mode (folders and programs 755, files 644)"
# The page is the one kept in the repository, as it is.
kept=$(dirname "$0")/../docs/twocircles.html
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/twocircles/twocircles.html | cmp -s - "$kept" ||
    fail "the .deb's /usr/share/twocircles/twocircles.html is not docs/twocircles.html"

# Debian's own checks: no error and no warning; what the package overrides
# is explained in packaging/lintian-overrides. (Lintian only notes that it
# runs as root.)
report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
    fail "lintian finds errors or warnings in $(basename "$deb"): $report"
report=$(grep -v '^running with root privileges' <<<"$report" || true)
[[ -z $report ]] || fail "lintian reports on $(basename "$deb"): $report"
echo "$(basename "$deb"): Depends: $depends; lintian: clean"
