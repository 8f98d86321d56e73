#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Real windows on an X server (Xvfb) and real keys typed into them with
# xdotool: the key codes reach inkey(), the program's window opens at its
# size and shows the picture, F11 and Alt+Enter switch to the full screen
# (letterboxed) and back, closing the window or typing 1, 1 ends the
# program with status 0, and without a display it fails with one line on
# stderr.
#   windowed_test.sh KEY_ECHO TWOCIRCLES CLOSE_WINDOW
# Exits 77, which ctest counts as skipped, when the X tools are missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 100 1280x1024 xdotool numlockx xset import convert openbox -- "$0" "$@"

key_echo=$1
twocircles=$2
close_window=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The visible window of a process, once it has one.
window_of() {
    timeout 10 xdotool search --sync --onlyvisible --pid "$1" | head -n 1
}

# Waits up to 10 s for a window to have the keyboard focus, so that keys
# typed next reach it.
wait_for_focus() {
    local tries=0
    until [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; do
        ((++tries < 100)) || fail "window $1 never got the keyboard focus"
        sleep 0.1
    done
}

# Waits up to 10 s for a line in a file.
wait_for_line() {
    local tries=0
    until grep -qx -- "$2" "$1"; do
        ((++tries < 100)) || fail "no line '$2' in $1: $(cat "$1")"
        sleep 0.1
    done
}

cpu_ticks() {
    # utime and stime, fields 14 and 15 of /proc/PID/stat; the name in
    # parentheses holds no spaces here.
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The colours in a screenshot of a window, or of a part of it given as
# WxH+X+Y, as lowercase rrggbb, one a line.
window_colours() {
    import -silent -window "$1" miff:- |
        convert miff:- -crop "${2:-100%x100%+0+0}" -depth 8 -format %c histogram:info:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f' | sort -u
}

palette="000000 0000aa 00aa00 00aaaa aa0000 aa00aa aa5500 aaaaaa
555555 5555ff 55ff55 55ffff ff5555 ff55ff ffff55 ffffff"

# Fails unless a part of the window shows the figure's white and blue on
# black, and nothing but palette colours. Waits up to 5 s for the frame.
expect_figure() {
    local colours
    for _ in $(seq 50); do
        colours=$(window_colours "$@")
        grep -qx ffffff <<<"$colours" && break
        sleep 0.1
    done
    for colour in 000000 ffffff 5555ff; do
        grep -qx "$colour" <<<"$colours" || fail "no #$colour in the window"
    done
    for colour in $colours; do
        grep -qw "$colour" <<<"$palette" || fail "#$colour in the window is not a palette colour"
    done
}

# Waits up to 5 s for a window to take a size.
expect_size() {
    local size
    for _ in $(seq 50); do
        eval "$(xdotool getwindowgeometry --shell "$1")"
        size="${WIDTH}x${HEIGHT}"
        [[ $size == "$2" ]] && return
        sleep 0.1
    done
    fail "window is $size, not $2"
}

echo "keys: arrows, main-row digits, keypad digits with Num Lock off and on"
"$key_echo" >"$work/keys" 2>"$work/key_echo.err" &
echo_pid=$!
window_of "$echo_pid" >/dev/null || fail "key_echo opened no window"
wait_for_line "$work/keys" ready

# A program waiting for a key must sit idle: at most 2 % of a core over 3 s
# (a busy poll takes 100 %).
before=$(cpu_ticks "$echo_pid")
sleep 3
idle=$(($(cpu_ticks "$echo_pid") - before))
echo "idle wait: $idle ticks of 300"
((idle <= 6)) || fail "key_echo used $idle ticks of CPU in 3 s while waiting for a key"

numlockx off
xset q | grep -q "Num Lock: *off" || fail "Num Lock did not go off"
# Raw keycodes 88, 83, 85, 80 are the keypad 2, 4, 6, 8 keys themselves.
xdotool key Right Left Up Down 1 2 3 4 5 6 7 8 9 0 88 83 85 80 shift+a Return Escape space
xdotool key F11 F11 alt+Return alt+Return Shift_L F1
numlockx on
xset q | grep -q "Num Lock: *on" || fail "Num Lock did not go on"
xdotool key 88 83 q
timeout 10 tail --pid="$echo_pid" -f /dev/null || fail "key_echo did not quit on q"
wait "$echo_pid" || fail "key_echo failed: $(cat "$work/key_echo.err")"
expected="ready 28 29 30 31 49 50 51 52 53 54 55 56 57 48 50 52 54 56 65 13 27 32 50 52 113"
got=$(tr '\n' ' ' <"$work/keys" | sed 's/ $//')
[[ $got == "$expected" ]] || fail "key codes: got '$got', want '$expected'"

echo "twocircles: its window, its picture, and closing the window"
"$twocircles" >"$work/out" 2>"$work/err" &
pid=$!
window=$(window_of "$pid") || fail "twocircles opened no window"
[[ $(xdotool getwindowname "$window") == "２つの円と直線" ]] || fail "wrong title"
# 90 % of 1280 x 1024 at 640:430 is 1152 x 774.
expect_size "$window" 1152x774
expect_figure "$window"
"$close_window" "$window"
timeout 10 tail --pid="$pid" -f /dev/null || fail "twocircles did not end when its window closed"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "twocircles ended with status $status on closing: $(cat "$work/err")"
[[ ! -s $work/err ]] || fail "twocircles wrote to stderr: $(cat "$work/err")"

echo "twocircles: quitting with 1, 1"
"$twocircles" 2>"$work/err" &
pid=$!
window=$(window_of "$pid") || fail "twocircles opened no window"
wait_for_focus "$window"
xdotool key 1
sleep 0.3
xdotool key 1
timeout 10 tail --pid="$pid" -f /dev/null || fail "twocircles did not end on 1, 1"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "twocircles ended with status $status on 1, 1: $(cat "$work/err")"

echo "twocircles: no display"
status=0
env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$twocircles" >"$work/out" 2>"$work/err" ||
    status=$?
# Refused, not crashed: a signal would give 128 and more.
((status != 0 && status < 128)) || fail "twocircles without a display ended with status $status"
[[ $(wc -l <"$work/err") == 1 ]] || fail "not one line on stderr: $(cat "$work/err")"
grep -q "^twocircles: cannot open a window: " "$work/err" || fail "stderr: $(cat "$work/err")"

echo "twocircles: full screen and back under a window manager"
openbox >/dev/null 2>&1 &
tries=0
until xdotool get_num_desktops >/dev/null 2>&1; do
    ((++tries < 100)) || fail "openbox did not start"
    sleep 0.1
done
"$twocircles" 2>"$work/err" &
pid=$!
window=$(window_of "$pid") || fail "twocircles opened no window"
expect_size "$window" 1152x774
expect_figure "$window"
wait_for_focus "$window"
xdotool key F11
expect_size "$window" 1280x1024
# The picture fills the width: 1280 x 860, with black bars of 82 rows
# above and below (where the text of the old frame would still show).
for tries in $(seq 50); do
    [[ $(window_colours "$window" 1280x82+0+0) == 000000 &&
        $(window_colours "$window" 1280x82+0+942) == 000000 ]] && break
    ((tries < 50)) || fail "the bars above and below the picture are not black"
    sleep 0.1
done
expect_figure "$window" 1280x860+0+82
xdotool key alt+Return
expect_size "$window" 1152x774
expect_figure "$window"
"$close_window" "$window"
timeout 10 tail --pid="$pid" -f /dev/null || fail "twocircles did not end when its window closed"
wait "$pid" || fail "twocircles failed: $(cat "$work/err")"
echo "passed"
