# SPDX-License-Identifier: MIT
# Sourced by the shell tests: a scratch folder that goes when the test ends,
# and failures counted, so that one run reports every check that fails.
#   fail WHAT...     counts a failure and says what failed
#   finish NAME      ends the test: status 1 if anything failed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    if ((failures)); then
        echo "$1: $failures failed"
        exit 1
    fi
    echo "$1: all checks passed"
}
