#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Floods of input the window must live through, far faster than anyone
# types or clicks (tests/windowed/flood_window.cpp): keys and pointer
# motion; clicks at one point; the pointer crossing the window's edge; and
# a storm of all of those with resizes and focus changes. Each with no
# window manager and under openbox. After each flood the window answers
# keys again at once (1 opens the quit prompt, 1 again quits: the time from
# the flood's end to the program's exit), and its memory is back near where
# it started. SIGTERM and the window's close button end the program in the
# middle of a storm. Input as fast as a person makes it stays whole: a
# held arrow repeating 250 times a second, 300 keys typed 2 ms apart, and
# Ctrl held through a flood of keys and then s (a save). Prints the figures;
# fails only on gross faults: an answer later than 5 s, memory over 3 times
# the start.
#   flood_test.sh TWOCIRCLES FLOOD_WINDOW CLOSE_WINDOW KEY_ECHO
# FLOOD_SECONDS sets each flood's length (2), FLOOD_KEYS and FLOOD_MOTIONS
# the rates per second of keys and motion (100000 and 100000; 20000
# motions under AddressSanitizer, see below). Exits 77, which ctest counts
# as skipped, when the X tools are missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 190 1280x1024 xdotool xset openbox -- "$0" "$@"

twocircles=$1
flood_window=$2
close_window=$3
key_echo=$4
seconds=${FLOOD_SECONDS:-2}
key_rate=${FLOOD_KEYS:-100000}
motion_rate=${FLOOD_MOTIONS:-100000}
sanitized=0
if grep -q __asan_init "$twocircles"; then
    sanitized=1
    # Each motion comes as two XInput 2 events, which Xlib queues whatever
    # the program does; libxcb moves its read buffer at every event, and
    # AddressSanitizer's memmove (a plain loop) makes that reading too slow
    # for 200,000 of them a second. A fifth of the motion keeps it a flood.
    motion_rate=${FLOOD_MOTIONS:-20000}
fi
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# Ctrl+S saves into a folder of the test's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

# name|rates per second: keys, motions, clicks, crossings, resizes, focus
# changes (flood_window's order). The storm has no resizes: beside a full
# flood of keys and motion SDL's round trips for each outrun the window
# from some 300 a second (docs/desktop-window.md, Input floods).
floods=(
    "keys and motion|$key_rate $motion_rate"
    "clicks|0 0 100000"
    "crossings|0 0 0 100000"
    "storm|$key_rate $motion_rate 20000 20000 0 200"
)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

now() {
    date +%s.%N
}

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null
}

# Sets window to the visible window of process $1, waiting up to 20 s for
# it. Searched again and again: after a storm a window going away in the
# middle of xdotool's search makes it fail (BadWindow).
window_of() {
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1) || true
        [[ -n $window ]] && return 0
        sleep 0.2
    done
    return 1
}

# Starts the program and waits for its window; sets pid, window and the
# memory it started with, once its first frame is up.
start() {
    "$twocircles" >"$work/out" 2>"$work/err" &
    pid=$!
    window_of "$pid" || fail "twocircles opened no window"
    wait_until "the keyboard focus" has_focus
    sleep 1
    start_rss=$(rss_kb)
}

has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]
}

# Waits up to a minute for the program to end; its status in `status`, the
# seconds since $1 in `took`.
wait_for_end() {
    local since=$1
    for _ in $(seq 3000); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.02
    done
    took=$(awk -v a="$since" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        fail "$2: still running after $took s"
    fi
    status=0
    wait "$pid" || status=$?
}

# Judged on the figures, not on timing noise: only gross faults fail.
judge() {
    awk -v t="$took" 'BEGIN { exit !(t <= 5) }' || fail "$1: answered after $took s"
}

# flood RATES: sets what was sent and in how many seconds.
flood() {
    # shellcheck disable=SC2086
    "$flood_window" "$window" "$seconds" $1 >"$work/sent" || fail "the flood did not run"
    read -r -a sent <"$work/sent"
}

wm=none
# With no window manager, then under openbox.
for wm in none openbox; do
    if [[ $wm == openbox ]]; then
        openbox >/dev/null 2>&1 &
        wait_until "openbox to start" xdotool get_num_desktops
    fi

    # --- Each flood, then keys -------------------------------------------------
    for case in "${floods[@]}"; do
        IFS='|' read -r name rates <<<"$case"
        start
        flood "$rates"
        ended=$(now)
        after_rss=$start_rss
        # 1 opens the quit prompt, the next 1 quits: pressed until the
        # program ends, its memory read between the presses.
        for _ in $(seq 1000); do
            kill -0 "$pid" 2>/dev/null || break
            rss=$(rss_kb) && [[ -n $rss ]] && after_rss=$rss
            xdotool key 1 2>/dev/null || true
            sleep 0.05
        done
        wait_for_end "$ended" "after the flood of $name, 1 1"
        echo "$wm: $name (sent ${sent[*]:0:6} in ${sent[6]} s): quit by 1 1 $took s after it;" \
            "VmRSS $start_rss kB before, $after_rss kB after"
        [[ $status == 0 ]] || fail "1 1 after the flood of $name: status $status; $(cat "$work/err")"
        judge "$wm: 1 1 after the flood of $name"
        # AddressSanitizer holds freed memory back (its quarantine): there
        # the figure tells about it, not the program.
        # Under openbox the storm's memory is reported, not judged: 2.6 to
        # 4.4 times the start here (docs/desktop-window.md, Input floods),
        # what Xlib queued while SDL waited on the server.
        if ((!sanitized)) && [[ "$wm $name" != "openbox storm" ]]; then
            ((after_rss <= 3 * start_rss)) ||
                fail "$wm: $name: memory grew from $start_rss to $after_rss kB"
        fi
    done

    # --- SIGTERM and the close button in the middle of a storm -----------------
    for ending in SIGTERM close; do
        start
        flood "${floods[3]#*|}" &
        flood_pid=$!
        sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
        asked=$(now)
        if [[ $ending == SIGTERM ]]; then
            kill -TERM "$pid"
        else
            "$close_window" "$window"
        fi
        wait_for_end "$asked" "$ending during a storm"
        echo "$wm: $ending during a storm: ended $took s after it, status $status"
        [[ $status == 0 ]] || fail "$ending during a storm: status $status; $(cat "$work/err")"
        judge "$wm: $ending during a storm"
        wait "$flood_pid"
    done
done
((sanitized)) && echo "memory not judged under AddressSanitizer"

# --- Input as fast as a person makes it stays whole ---------------------------
# (Under openbox, which is still running.) Ctrl pressed in the middle of a
# flood of keys and held through it, then s: saved.
start
flood "$key_rate 0" &
flood_pid=$!
sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
xdotool keydown Control_L
wait "$flood_pid"
sleep 0.3  # a tenth of a second after a flood still counts as the flood
xdotool key s keyup Control_L
wait_until "the picture saved after Ctrl held through a flood" \
    compgen -G "$HOME/twocircles-*.png"
kill -TERM "$pid"
wait_for_end "$(now)" "SIGTERM after the save"

# An arrow held down for 1.25 s, the server repeating it 250 times a
# second after 250 ms (some 251 presses), and 300 keys typed 2 ms apart:
# all reach the program (the repeats within what timing allows).
"$key_echo" >"$work/keys" 2>"$work/key_echo.err" &
pid=$!
window_of "$pid" || fail "key_echo opened no window"
wait_until "key_echo to be ready" grep -qx ready "$work/keys"
xset r rate 250 250
xdotool keydown Right
sleep 1.25
xdotool keyup Right
xset r rate 660 25
typed=$(printf '2468%.0s' $(seq 75))
xdotool type --delay 2 "$typed"
xdotool key q
wait_for_end "$(now)" "key_echo after q"
right=$(grep -cx 28 "$work/keys" || true)
digits=$(grep -xE '5[0246]' "$work/keys" | awk '{ printf "%c", $1 }' || true)
echo "a held arrow: $right presses of some 251; typing: ${#digits} of 300 keys"
# Xvfb makes the repeats on its own timer, which a loaded machine slows
# (223 seen beside another full test run): the guard, were it to take the
# held key for a flood, would drop nearly all of them after its first span.
((right >= 150 && right <= 280)) || fail "a held arrow at 250 a second: $right presses taken"
[[ $digits == "$typed" ]] || fail "300 keys typed 2 ms apart: ${#digits} taken"
echo "window floods: ok"
