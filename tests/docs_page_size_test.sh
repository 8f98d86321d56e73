#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's size as the README and the docs state it is the kept page's
# (docs/twocircles.html, which scripts/build-web.sh --keep makes the built
# page): in whole kB (1000 bytes) as it is and gzipped by gzip -9 (node's
# zlib, which the end-to-end test measures against its budget, gives another
# count with each version of node: Debian 12's node 18 some 1.8 KB fewer than
# node 20).
#   docs_page_size_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
page=$source_dir/docs/twocircles.html
bytes=$(stat -c %s "$page")
gzipped=$(gzip -9 -n -c "$page" | wc -c)
grouped=$(sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta' <<<"$bytes")
kb=$(((bytes + 500) / 1000))
gz=$(((gzipped + 500) / 1000))
failed=0
expect() {
    if ! grep -qF -- "$2" "$source_dir/$1"; then
        echo "FAIL: $1 does not say \"$2\" (the kept page: $bytes bytes, $gzipped gzipped)" >&2
        failed=1
    fi
}
expect README.md "(about $kb KB, $gz KB gzipped)"
expect docs/web-page.md "(about $kb KB, $gz KB gzipped)"
expect docs/performance.md "| the page, gzipped | 160 KiB | $gz KB ("
expect docs/performance.md "; $grouped bytes as it is)"
((failed == 0)) || exit 1
echo "the docs state the page's size: $kb KB, $gz KB gzipped"
