#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built page kept in the repository, for those who cannot build it:
# docs/twocircles.html to download, and docs/index.html, the same bytes,
# which a static pages host serving docs/ shows at the site's own address;
# beside them what the build writes next to the page for that site to install
# and work offline: the service worker, the manifest, the icons.
#   scripts/keep-page.sh update PAGE   copies PAGE to both, and the site's files
#   scripts/keep-page.sh check PAGE    fails when any of them is not the built one, byte for byte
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
site=(sw.js twocircles.webmanifest twocircles-180.png twocircles-192.png twocircles-512.png)
built=$(dirname "$page")
# Each file of docs/ and where it is built: the page under both names, the
# site's files beside it.
names=("${kept[@]}" "${site[@]}")
sources=("$page" "$page")
for name in "${site[@]}"; do
    [[ -f $built/$name ]] || {
        echo "no $name beside $page: build the page with bash scripts/build-web.sh" >&2
        exit 1
    }
    sources+=("$built/$name")
done
case $1 in
    update)
        for i in "${!names[@]}"; do
            cp "${sources[i]}" "$docs/${names[i]}.new"
            mv "$docs/${names[i]}.new" "$docs/${names[i]}"
        done
        echo "kept $page as docs/${kept[0]} and docs/${kept[1]}, and beside them ${site[*]}"
        ;;
    check)
        for i in "${!names[@]}"; do
            if ! cmp -s "${sources[i]}" "$docs/${names[i]}"; then
                echo "FAIL: docs/${names[i]} is not the one the sources build now;" \
                    "make it again with: bash scripts/build-web.sh --keep" >&2
                exit 1
            fi
        done
        echo "docs/${kept[0]}, docs/${kept[1]} and ${site[*]} are the ones built now"
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac
