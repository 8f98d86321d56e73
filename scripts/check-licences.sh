#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every file of the project says its licence and copyright
# (reuse lint, REUSE 3.0): one line when it does, reuse's whole report when
# it does not. reuse asks git which files are the project's; a tree that is
# no git clone (an unpacked archive) is checked as a copy without what
# .gitignore leaves out: the build folders and node's modules. .reuse/dep5
# gives every file its copyright, and so its licence too; the source files
# must also name their licence themselves, in an SPDX line.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v reuse >/dev/null; then
    echo "reuse not found: install Debian's reuse (bash scripts/setup-debian.sh test)" >&2
    exit 1
fi
root=.
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    tar --exclude='./build*' --exclude=node_modules --exclude='*.swp' -cf - . | tar -xf - -C "$root"
fi
if ! reuse --root "$root" lint -q; then
    reuse --root "$root" lint || true
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    unnamed=$(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.mjs' '*.cmake' '*CMakeLists.txt' |
        xargs -0 grep -L 'SPDX-License-Identifier:' || true)
    if [[ -n $unnamed ]]; then
        echo "source files without an SPDX-License-Identifier line: $(echo $unnamed)" >&2
        exit 1
    fi
fi
echo "reuse lint: every file says its licence"
