#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# own_display.sh started many times at once: each command meets a server of
# its own (its own screen size, a display number no other run has), the
# command's status comes back, and the server ends with the command.
# Exits 77, which ctest counts as skipped, when the X tools are missing.
set -euo pipefail
for tool in Xvfb xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
own_display=$(dirname "$0")/own_display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Each run notes its display and waits until every run has noted one, so
# that all the servers live at once; then it checks that the server it talks
# to has its own size (a run on another's server sees a wrong size).
runs=32
for i in $(seq "$runs"); do
    bash "$own_display" "$((300 + i))x200" sh -c '
        echo "$DISPLAY" >"$1/display-$2"
        tries=0
        while [ "$(ls "$1" | grep -c "^display-")" -lt "$3" ]; do
            tries=$((tries + 1))
            [ "$tries" -lt 1000 ] || { echo "the other runs never started"; exit 1; }
            sleep 0.02
        done
        xdpyinfo | grep -q "dimensions: *$(($2 + 300))x200 pixels" ||
            { echo "$DISPLAY is not the server of run $2"; exit 1; }' sh "$work" "$i" "$runs" \
        >"$work/out-$i" 2>&1 &
done
failed=0
for job in $(jobs -p); do
    wait "$job" || failed=$((failed + 1))
done
((failed == 0)) || fail "$failed of $runs runs did not find their own server: $(cat "$work"/out-*)"
[[ $(sort -u "$work"/display-* | wc -l) == "$runs" ]] ||
    fail "the runs shared displays: $(cat "$work"/display-* | tr '\n' ' ')"

# The command's status, and the server gone with the command (another
# test's server may have taken its number since: it has another size).
status=0
bash "$own_display" 320x199 sh -c 'echo "$DISPLAY" >"$1"; exit 7' sh "$work/last" || status=$?
[[ $status == 7 ]] || fail "status $status, not the command's 7"
display=$(cat "$work/last")
! DISPLAY=$display xdpyinfo 2>/dev/null | grep -q "dimensions: *320x199 pixels" ||
    fail "the server of $display still runs after its command"
echo "own display: ok"
