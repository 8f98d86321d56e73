#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X server going away under the window, in the middle of a drag: the
# program ends with status 1 and one line that says the display connection
# was lost (0 would say the learner quit).
#   display_lost_test.sh TWOCIRCLES
# Exits 77, which ctest counts as skipped, when the X tools are missing.
set -euo pipefail

twocircles=$1
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# An X server of the test's own, which it can take away: it writes the
# number of the display it found free.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display") SDL_VIDEODRIVER=x11

"$twocircles" >/dev/null 2>"$work/err" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "twocircles opened no window"
sleep 0.5
# P′ grabbed and moved; the server goes before the button comes up.
xdotool mousemove --window "$window" 800 250 mousedown 1 mousemove --window "$window" 830 330
sleep 0.3
kill -KILL "$xvfb"
status=0
timeout 20 tail --pid "$pid" -f /dev/null || fail "twocircles still runs 20 s after the display went"
wait "$pid" || status=$?
[[ $status == 1 ]] || fail "status $status, not 1; stderr: $(cat "$work/err")"
[[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == "twocircles: the connection to the display was lost" ]] ||
    fail "stderr is not the one line: $(cat "$work/err")"
echo "display lost: ok"
