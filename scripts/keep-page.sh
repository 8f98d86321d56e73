#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built page kept in the repository, for those who cannot build it:
# docs/twocircles.html to download, and docs/index.html, the same bytes,
# which a static pages host serving docs/ shows at the site's own address.
#   scripts/keep-page.sh update PAGE   copies PAGE to both
#   scripts/keep-page.sh check PAGE    fails when either is not PAGE, byte for byte
set -euo pipefail
docs=$(cd "$(dirname "$0")/../docs" && pwd)
usage="usage: $0 update|check PAGE"
(($# == 2)) || {
    echo "$usage" >&2
    exit 2
}
page=$2
[[ -f $page ]] || {
    echo "no page at $page: build it with bash scripts/build-web.sh" >&2
    exit 1
}
kept=(twocircles.html index.html)
case $1 in
    update)
        for name in "${kept[@]}"; do
            cp "$page" "$docs/$name.new"
            mv "$docs/$name.new" "$docs/$name"
        done
        echo "kept $page as docs/${kept[0]} and docs/${kept[1]}"
        ;;
    check)
        for name in "${kept[@]}"; do
            if ! cmp -s "$page" "$docs/$name"; then
                echo "FAIL: docs/$name is not the page the sources build now;" \
                    "make it again with: bash scripts/build-web.sh --keep" >&2
                exit 1
            fi
        done
        echo "docs/${kept[0]} and docs/${kept[1]} are the page built now"
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac
