#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch DESTDIR with prefix /usr and checks
# what a desktop and its user meet: the files, the menu entry and its icon,
# and man pages that render cleanly and agree with --help.
#   check-install.sh BUILD_DIR WORK_DIR
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/test-common.sh"
(($# == 2)) || fail "usage: $0 BUILD_DIR WORK_DIR"
build=$1
work=$2
export LC_ALL=C.UTF-8
# A strict builder's umask, which must not show in the installed modes.
umask 077

need desktop-file-validate desktop-file-utils
need xmllint libxml2-utils
need groff groff-base
need man man-db
need lexgrog man-db

rm -rf "$work"
mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"

installed=$(cd "$root" && find . ! -type d | sed 's|^\.||' | LC_ALL=C sort)
diff <(expected_files) - <<<"$installed" >&2 ||
    fail "installed files differ from packaging/installed-files.txt (< expected, > installed)"

# Folders 755, programs 755, every other file 644.
modes=$(cd "$root" && find usr -printf '%y %m /%p\n' |
    awk '!(($1 == "d" && $2 == 755) || ($1 == "f" && $2 == ($3 ~ /^\/usr\/bin\// ? 755 : 644)))')
[[ -z $modes ]] || fail "installed with the wrong modes (type, mode, path): $modes"

# Every link of the installed README to a file reaches an installed file.
doc=$root/usr/share/doc/twocircles
links=$(grep -o '](\([^)#]*\))' "$doc/README.md" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:' | sort -u)
[[ -n $links ]] || fail "the installed README links to no file"
for link in $links; do
    [[ -f $doc/$link ]] || fail "the installed README links to $link, which is not installed"
done

desktop=$root/usr/share/applications/twocircles.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate has remarks: $report"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $root/usr/bin/${exec_line%% *} ]] || fail "Exec=$exec_line names no installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
[[ -f $svg ]] || fail "Icon=$icon has no scalable icon in hicolor"
xmllint --noout "$svg" || fail "the icon $icon.svg is not well-formed XML"
[[ $(xmllint --xpath 'local-name(/*)' "$svg") == svg ]] || fail "the icon $icon.svg is not an SVG"

for page in "$root"/usr/share/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    warnings=$(zcat "$page" | groff -k -man -Tutf8 -ww -z 2>&1)
    [[ -z $warnings ]] || fail "groff warns about the man page of $name: $warnings"
    man -l "$page" >/dev/null || fail "man cannot show the man page of $name"
    whatis=$(lexgrog "$page") || fail "the man page of $name has no NAME line for whatis"
    [[ $whatis == *": \"$name - "* ]] || fail "the man page of $name has NAME line $whatis"
done

# Every option and every example of --help must start a tag line of the man
# page, so that the two cannot drift apart.
help=$("$root/usr/bin/twocircles-snapshot" --help) || fail "the installed twocircles-snapshot --help failed"
tag_lines=$(render_man "$root/usr/share/man/man1/twocircles-snapshot.1.gz" |
    sed -E 's/^ +//' | grep -E '^(-|twocircles-snapshot )')
tags=$(awk -F '  +' '/^  -/ {print $2}' <<<"$help")
examples=$(sed -n '/^Examples:/,$p' <<<"$help" | sed -nE 's/^ +(twocircles-snapshot .*)/\1/p')
[[ -n $tags && -n $examples ]] || fail "cannot find the options and examples in --help"
while IFS= read -r entry; do
    awk -v entry="$entry" 'index($0, entry) == 1 {found = 1} END {exit !found}' <<<"$tag_lines" ||
        fail "the man page of twocircles-snapshot lacks '$entry' from --help"
done <<<"$tags"$'\n'"$examples"
echo "install layout, menu entry, icon and man pages are in order"
