#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window closed, time and again, just as SDL's wake-up message to it may
# still be on its way (close_race.cpp): every close ends quietly, with
# nothing on stderr from Xlib; another X error, a message to a window that
# never was, still ends the program with Xlib's report.
#   close_race_test.sh CLOSE_RACE [ROUNDS]
# Exits 77, which ctest counts as skipped, when Xvfb is missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 150 800x600 -- "$0" "$@"

close_race=$1
rounds=${2:-20}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

status=0
"$close_race" "$rounds" 2>"$errors" || status=$?
if ((status != 0)) || grep -q "X Error" "$errors"; then
    echo "FAIL: close_race ended with status $status:" >&2
    cat "$errors" >&2
    exit 1
fi

# Xlib's handler ends the process with the window open: no leak check then.
status=0
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$close_race" --stray 2>"$errors" ||
    status=$?
if ((status != 1)) || ! grep -q "BadWindow" "$errors" || ! grep -q "X_SendEvent" "$errors"; then
    echo "FAIL: a stray X error ended close_race with status $status, not 1 with Xlib's report:" >&2
    cat "$errors" >&2
    exit 1
fi
echo "PASS: $rounds windows closed as a wake-up was on its way; other X errors still fatal"
