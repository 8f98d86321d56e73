#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's pictures, made by the snapshot tool with the pinned font.
#   screenshots.sh update SNAPSHOT DOCS_DIR            writes them
#   screenshots.sh check SNAPSHOT DOCS_DIR WORK_DIR    fails when one is stale
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/test-common.sh"
usage="usage: $0 update SNAPSHOT DOCS_DIR | check SNAPSHOT DOCS_DIR WORK_DIR"
(($# >= 3)) || fail "$usage"
mode=$1
snapshot=$2
docs=$3
case $mode in
    update) (($# == 3)) || fail "$usage" ;;
    check) (($# == 4)) || fail "$usage" ;;
    *) fail "$usage" ;;
esac

export TWOCIRCLES_FONT=${TWOCIRCLES_FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
[[ -r $TWOCIRCLES_FONT ]] || fail "cannot read the font $TWOCIRCLES_FONT; install fonts-ipafont-gothic"

# file name, keys pressed
pictures=(
    start.png ''
    lines-and-hint.png 53
)

if [[ $mode == update ]]; then
    for ((i = 0; i < ${#pictures[@]}; i += 2)); do
        "$snapshot" --keys "${pictures[i + 1]}" --png "$docs/${pictures[i]}"
    done
    exit 0
fi

need compare imagemagick
work=$4
rm -rf "$work"
mkdir -p "$work"
for ((i = 0; i < ${#pictures[@]}; i += 2)); do
    name=${pictures[i]}
    [[ -f $docs/$name ]] || fail "docs/$name is missing"
    "$snapshot" --keys "${pictures[i + 1]}" --png "$work/$name"
    cmp -s "$docs/$name" "$work/$name" && continue
    # Other bytes may still hold the same pixels.
    differing=$(compare -metric AE "$docs/$name" "$work/$name" null: 2>&1) || true
    [[ $differing == 0 ]] || fail "docs/$name is stale ($differing pixels differ);" \
        "regenerate with: bash packaging/screenshots.sh update build/app/snapshot/twocircles-snapshot docs"
done
echo "the pictures in docs/ are up to date"
