#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The picture is drawn anew whenever the window's size changes: under a
# window manager (openbox) after a few keys, on the full screen by F11, at
# odd sizes and back, and with no window manager at all, where F11 puts the
# window over the whole screen by hand and takes it back. At every size the
# window holds exactly what the snapshot tool draws at
# s = min(w / 640, h / 430), centred on bars of colour 0.
#   rescale_test.sh TWOCIRCLES SNAPSHOT
# Exits 77, which ctest counts as skipped, when the X tools are missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 170 1920x1280 xdotool xwininfo openbox import compare convert identify -- "$0" "$@"

twocircles=$1
snapshot=$2
screen=1920x1280
work=$(mktemp -d)
pid=
wm=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; [[ -n $wm ]] && kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

die() {
    echo "FAIL: $*" >&2
    exit 1
}

has_size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [[ ${WIDTH}x${HEIGHT} == "$1" ]]
}

# The window's content against the snapshot of the keys at its size; the
# program may still be drawing, so a few tries.
expect_picture() {
    local keys=$1 what=$2 differing=
    eval "$(xdotool getwindowgeometry --shell "$window")"
    window_picture "$snapshot" "$keys" "$WIDTH" "$HEIGHT" "$work/expected.png" ||
        die "$what: the snapshot tool failed"
    for _ in $(seq 15); do
        sleep 0.2
        import -silent -window "$window" "$work/window.png"
        differing=$(compare -metric AE "$work/expected.png" "$work/window.png" null: 2>&1) || true
        [[ $differing == 0 ]] && break
    done
    if [[ $differing == 0 ]]; then
        echo "ok: $what (${WIDTH}x${HEIGHT})"
    else
        fail "$what: $differing pixels differ from the snapshot of '$keys' at ${WIDTH}x${HEIGHT}"
        cp "$work/window.png" "${TMPDIR:-/tmp}/twocircles-rescale-window.png"
        cp "$work/expected.png" "${TMPDIR:-/tmp}/twocircles-rescale-expected.png"
    fi
}

start_program() {
    "$twocircles" 2>"$work/err" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
        die "twocircles opened no window"
    # 90 % of 1920 x 1280 at 640:430.
    wait_until "the opening size" has_size "$opening"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    sleep 0.3
}

stop_program() {
    xdotool key --delay 200 1 1
    timeout 10 tail --pid="$pid" -f /dev/null || die "twocircles did not end on 1, 1"
    local status=0
    wait "$pid" || status=$?
    pid=
    ((status == 0)) || fail "twocircles ended with status $status: $(cat "$work/err")"
}

keys="→→↓65"
opening=1715x1152

openbox >/dev/null 2>&1 &
wm=$!
wait_until "openbox to start" xdotool get_num_desktops
start_program
xdotool key --delay 100 Right Right Down 6 5
expect_picture "$keys" "opened, after a few keys"
xdotool key F11
wait_until "the full screen" has_size "$screen"
expect_picture "$keys" "full screen by F11"
xdotool key F11
wait_until "the opening size after F11" has_size "$opening"
for size in 1000x500 701x1199 1366x768 "$opening"; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    wait_until "size $size" has_size "$size"
    expect_picture "$keys" "resized"
done
stop_program
kill "$wm"
wait "$wm" 2>/dev/null || true
wm=

# No window manager: F11 really covers the screen, and gives the window back.
start_program
xdotool key --delay 100 Right Right Down 6 5
eval "$(xdotool getwindowgeometry --shell "$window")"
opened="${WIDTH}x${HEIGHT}+${X}+${Y}"
xdotool key F11
wait_until "the whole screen without a window manager" has_size "$screen"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $X == 0 && $Y == 0 ]] || fail "the full screen without a window manager is at $X,$Y"
expect_picture "$keys" "full screen by F11 without a window manager"
xdotool key F11
wait_until "the opening size without a window manager" has_size "$opening"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "${WIDTH}x${HEIGHT}+${X}+${Y}" == "$opened" ]] ||
    fail "F11 twice without a window manager left the window at ${WIDTH}x${HEIGHT}+${X}+${Y}, not $opened"
expect_picture "$keys" "back from the full screen without a window manager"
stop_program

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "passed"
