#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's size as the README and the docs state it is the kept page's
# (docs/twocircles.html, which scripts/build-web.sh --keep makes the built
# page): in whole kB (1000 bytes) as it is and gzipped at level 9 by node's
# zlib, as the end-to-end test measures it against its budget.
#   docs_page_size_test.sh SOURCE_DIR
# Exits 77, which ctest counts as skipped, without node.
set -euo pipefail
source_dir=$1
if ! command -v node >/dev/null; then
    echo "skipped: node is not installed"
    exit 77
fi
page=$source_dir/docs/twocircles.html
read -r bytes gzipped grouped < <(node -e '
    const data = require("fs").readFileSync(process.argv[1]);
    console.log(data.length, require("zlib").gzipSync(data, { level: 9 }).length,
                String(data.length).replace(/\B(?=(\d{3})+(?!\d))/g, ","));' "$page")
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
