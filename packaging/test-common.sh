# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the packaging checks; sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# need COMMAND PACKAGE: the check cannot run without COMMAND.
need() {
    command -v "$1" >/dev/null || fail "$1 is missing; install the Debian package $2"
}

# The files an install with prefix /usr must produce, one absolute path a
# line, sorted; the .deb must hold exactly these too.
expected_files() {
    sed 's|^|/usr/|' "$(dirname "${BASH_SOURCE[0]}")/installed-files.txt" | LC_ALL=C sort
}

# Man page text as a terminal shows it, without bold or underline: UTF-8
# read as man does, and lines wide enough that no tag line is wrapped.
render_man() {
    zcat "$1" | groff -k -man -Tutf8 -rLL=200n -P-cbou
}
