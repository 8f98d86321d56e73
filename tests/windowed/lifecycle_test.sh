#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window lives through what a desktop does to it, over and over, while
# keys rain on it: it is resized, put on the full screen and back (by F11,
# and by the window manager), minimized and restored, covered by another
# window and laid bare again. After that the program still runs, its memory
# has not grown, and once the window has its opening size again, 9 (start
# over) and a few keys bring the picture the snapshot tool predicts, pixel
# for pixel; 1, 1 then ends it with status 0.
#   lifecycle_test.sh TWOCIRCLES SNAPSHOT COVER_WINDOW
# LIFECYCLE_CYCLES sets the number of cycles (100). Exits 77, which ctest
# counts as skipped, when the X tools are missing.
set -euo pipefail

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 170 1280x1024 xdotool wmctrl xwininfo openbox import compare convert identify -- "$0" "$@"

twocircles=$1
snapshot=$2
cover_window=$3
cycles=${LIFECYCLE_CYCLES:-100}
work=$(mktemp -d)
trap 'touch "$work/stop"; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

has_size() {
    geometry
    [[ ${WIDTH}x${HEIGHT} == "$1" ]]
}

has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]
}

is_viewable() {
    xwininfo -id "$window" | grep -q "Map State: IsViewable"
}

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
}

# Arrows and digits, a batch at a time, until told to stop: never 1, which
# would ask whether to quit; 9 starts over, which is harmless.
flood() {
    local keys=(Right Left Up Down 0 2 3 4 5 6 7 8 9) batch
    until [[ -e $work/stop ]]; do
        batch=()
        for _ in $(seq 20); do
            batch+=("${keys[RANDOM % ${#keys[@]}]}")
        done
        xdotool key --delay 15 "${batch[@]}"
    done
}

openbox >/dev/null 2>&1 &
wait_until "openbox to start" xdotool get_num_desktops

"$twocircles" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "twocircles opened no window"
# 90 % of 1280 x 1024 at 640:430.
opening=1152x774
wait_until "the opening size $opening" has_size "$opening"
wait_until "the keyboard focus" has_focus

# xdotool complains while no window is active, as after minimizing.
activate() {
    xdotool windowactivate --sync "$window" 2>/dev/null
}

# Back to the opening size, windowed and in front, with a frame presented.
restore() {
    activate
    xdotool windowsize --sync "$window" "${opening%x*}" "${opening#*x}"
    wait_until "the opening size $opening" has_size "$opening"
    sleep 0.5
}

# The memory at three restored cycles early and three at the end, each
# taken as its median: a resize's surfaces and the keys' work are still
# being given back now and then when it is read, a few hundred kB either
# way, where a leak grows every cycle's figure alike.
median() {
    printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}
flood &
flood_pid=$!
early_cycles=$((cycles < 5 ? cycles : 5))
early_samples=()
late_samples=()
for ((cycle = 1; cycle <= cycles; ++cycle)); do
    kill -0 "$pid" 2>/dev/null || fail "twocircles died in cycle $cycle: $(cat "$work/err")"

    size="$((660 + cycle * 37 % 560))x$((450 + cycle * 53 % 480))"
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    wait_until "size $size in cycle $cycle" has_size "$size"

    # Full screen by the program's own key, then by the window manager.
    activate
    xdotool key F11
    wait_until "the full screen by F11 in cycle $cycle" has_size 1280x1024
    xdotool key F11
    wait_until "size $size after F11 in cycle $cycle" has_size "$size"
    wmctrl -i -r "$window" -b add,fullscreen
    wait_until "the full screen by wmctrl in cycle $cycle" has_size 1280x1024
    wmctrl -i -r "$window" -b remove,fullscreen
    wait_until "size $size after wmctrl in cycle $cycle" has_size "$size"

    xdotool windowminimize --sync "$window"
    activate
    wait_until "the window back in cycle $cycle" is_viewable

    geometry
    "$cover_window" "${WIDTH}x${HEIGHT}+${X}+${Y}" 30

    if ((cycle > early_cycles - 3 && cycle <= early_cycles)); then
        restore
        early_samples+=("$(rss_kb)")
    elif ((cycle > cycles - 2)); then
        restore
        late_samples+=("$(rss_kb)")
    fi
done
kill -0 "$pid" 2>/dev/null || fail "twocircles died: $(cat "$work/err")"
restore
late_samples+=("$(rss_kb)")
early_rss=$(median "${early_samples[@]}")
late_rss=$(median "${late_samples[@]}")
touch "$work/stop"
wait "$flood_pid"
echo "VmRSS by cycles $((early_cycles - 2))-$early_cycles: ${early_samples[*]} kB (median $early_rss)," \
    "by cycles $((cycles - 1))-$cycles and after: ${late_samples[*]} kB (median $late_rss)"
# AddressSanitizer holds freed memory back (its quarantine), so there the
# figures tell about it, not the program; its leak check at the end stands in.
if grep -q __asan_init "$twocircles"; then
    echo "memory growth not judged under AddressSanitizer"
else
    ((late_rss - early_rss <= 2048)) || fail "memory grew by $((late_rss - early_rss)) kB"
fi

# Whatever the keys did, 9 starts over; the keys after it move the figure
# away from the chord ends, where P would keep an angle from before.
restore
wait_until "the keyboard focus" has_focus
xdotool key --delay 100 9 Right Right Down 6 5
keys="9→→↓65"
window_picture "$snapshot" "$keys" "${opening%x*}" "${opening#*x}" "$work/expected.png" ||
    fail "the snapshot tool failed"
differing=
for _ in $(seq 25); do
    sleep 0.2
    import -silent -window "$window" "$work/window.png"
    differing=$(compare -metric AE "$work/expected.png" "$work/window.png" null: 2>&1) || true
    [[ $differing == 0 ]] && break
done
if [[ $differing != 0 ]]; then
    cp "$work/window.png" "${TMPDIR:-/tmp}/twocircles-lifecycle-window.png"
    cp "$work/expected.png" "${TMPDIR:-/tmp}/twocircles-lifecycle-expected.png"
    fail "$differing pixels differ from the snapshot of '$keys' (pictures in ${TMPDIR:-/tmp})"
fi

xdotool key --delay 200 1 1
timeout 10 tail --pid="$pid" -f /dev/null || fail "twocircles did not end on 1, 1"
status=0
wait "$pid" || status=$?
((status == 0)) || fail "twocircles ended with status $status: $(cat "$work/err")"
[[ ! -s $work/err ]] || fail "twocircles wrote to stderr: $(cat "$work/err")"
echo "passed"
