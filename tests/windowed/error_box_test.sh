#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The error box (a font that fails once the window is open): SIGTERM and
# SIGINT end the program while it shows, with status 0, and the process SDL
# starts to draw the box goes too.
#   error_box_test.sh TWOCIRCLES
set -u
source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 90 1280x1024 -- "$0" "$@"
set -m # the runs keep SIGINT, as in a terminal
twocircles=$1
source "$(dirname "$0")/../shell_test.sh"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
# A process that is gone or only waits to be reaped.
gone() {
    [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]
}

: >"$work/empty.ttf"
for signal in TERM INT; do
    TWOCIRCLES_FONT=$work/empty.ttf "$twocircles" 2>"$work/err" &
    pid=$!
    # The box shows once SDL's helper process runs (its window has no pid
    # to find it by); then the program only waits for the helper.
    helper=
    for _ in $(seq 300); do
        helper=$(pgrep -P "$pid" | head -n 1)
        [[ -n $helper ]] && break
        sleep 0.1
    done
    if [[ -z $helper ]]; then
        fail "SIG$signal: no box appeared; stderr: $(cat "$work/err")"
        kill -KILL "$pid"
        continue
    fi
    sleep 0.5
    kill -s "$signal" "$pid"
    for _ in $(seq 100); do
        gone "$pid" && break
        sleep 0.1
    done
    if ! gone "$pid"; then
        fail "SIG$signal did not end the program while the box showed"
        kill -KILL "$pid" "$helper"
    fi
    wait "$pid"
    got=$?
    [[ $got == 0 ]] || fail "SIG$signal: status $got, not 0"
    for _ in $(seq 50); do
        gone "$helper" && break
        sleep 0.1
    done
    gone "$helper" || { fail "SIG$signal: the box's process stayed"; kill -KILL "$helper"; }
    [[ $(cat "$work/err") == *"cannot read the font file"* ]] || fail "SIG$signal: stderr: $(cat "$work/err")"
done

finish "error box"
