#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Floods of input the window must live through: keys and pointer motion
# through XTEST, far faster than anyone types. After each flood the window
# answers keys again at once (1 opens the quit prompt, 1 again quits: the
# time from the flood's end to the program's exit), and its memory is back
# near where it started. SIGTERM and the window's close button end the
# program in the middle of a flood. Prints the figures; fails only on gross
# faults: an answer later than 5 s, memory over 3 times the start.
#   flood_test.sh TWOCIRCLES FLOOD_WINDOW CLOSE_WINDOW
# FLOOD_SECONDS sets each flood's length (4), FLOOD_KEYS and FLOOD_MOTIONS
# their rates per second (100000 and 100000; 20000 motions under
# AddressSanitizer, see below). Exits 77, which ctest counts as skipped,
# when the X tools are missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 190 1280x1024 xdotool -- "$0" "$@"

twocircles=$1
flood_window=$2
close_window=$3
seconds=${FLOOD_SECONDS:-4}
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

# Starts the program and waits for its window; sets pid, window and the
# memory it started with, once its first frame is up.
start() {
    "$twocircles" >"$work/out" 2>"$work/err" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
        fail "twocircles opened no window"
    sleep 1
    start_rss=$(rss_kb)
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
    local what=$1
    awk -v t="$took" 'BEGIN { exit !(t <= 5) }' || fail "$what: answered after $took s"
}

flood() {
    "$flood_window" "$window" "$seconds" "$key_rate" "$motion_rate" >"$work/sent" ||
        fail "the flood did not run"
    read -r keys motions flood_took <"$work/sent"
}

# --- Keys after a flood -------------------------------------------------------
start
flood
ended=$(now)
after_rss=$start_rss
# 1 opens the quit prompt, the next 1 quits: pressed until the program ends,
# its memory read between the presses.
for _ in $(seq 1000); do
    kill -0 "$pid" 2>/dev/null || break
    rss=$(rss_kb) && [[ -n $rss ]] && after_rss=$rss
    xdotool key 1 2>/dev/null || true
    sleep 0.05
done
wait_for_end "$ended" "after the flood, 1 1"
echo "flood of $keys keys and $motions motions in $flood_took s: quit by 1 1 $took s after it;" \
    "VmRSS $start_rss kB before, $after_rss kB after"
[[ $status == 0 ]] || fail "1 1 after the flood: status $status; $(cat "$work/err")"
judge "1 1 after the flood"
# AddressSanitizer holds freed memory back (its quarantine): there the
# figure tells about it, not the program.
if ((sanitized)); then
    echo "memory not judged under AddressSanitizer"
else
    ((after_rss <= 3 * start_rss)) || fail "memory grew from $start_rss to $after_rss kB"
fi

# --- SIGTERM and the close button in the middle of a flood --------------------
for ending in SIGTERM close; do
    start
    flood &
    sleep "$((seconds / 2)).5"
    asked=$(now)
    if [[ $ending == SIGTERM ]]; then
        kill -TERM "$pid"
    else
        "$close_window" "$window"
    fi
    wait_for_end "$asked" "$ending during a flood"
    echo "$ending during a flood: ended $took s after it, status $status"
    [[ $status == 0 ]] || fail "$ending during a flood: status $status; $(cat "$work/err")"
    judge "$ending during a flood"
    wait
done
echo "window floods: ok"
