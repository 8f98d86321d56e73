#!/usr/bin/env bash
# The real program in a real X window: keys typed with xdotool move the
# figure exactly as the snapshot tool predicts, pixel for pixel, and 1 then 1
# ends it with status 0.
#   window_matches_snapshot_test.sh TWOCIRCLES SNAPSHOT
set -u
app=$1
snapshot=$2

source "$(dirname "$0")/windowed/xvfb.sh"
rerun_in_xvfb 120 1920x1080 xdotool numlockx xset import compare -- "$0" "$@"

work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

start_program() {
    "$app" 2>"$work/stderr" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    [[ -n $window ]] || { echo "FAIL: no window appeared"; cat "$work/stderr"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    sleep 0.5
}

# Screenshot of the window against the snapshot tool's picture for the same
# keys at the window's scale.
expect_picture() {
    local keys=$1 what=$2
    sleep 1
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png"
    local scale
    scale=$(awk -v w="$WIDTH" 'BEGIN { printf "%.10g", w / 640 }')
    "$snapshot" --keys "$keys" --scale "$scale" --png "$work/expected.png" ||
        { fail "$what: snapshot failed"; return; }
    local differing
    differing=$(compare -metric AE "$work/expected.png" "$work/window.png" null: 2>&1) || true
    [[ $differing == 0 ]] || {
        fail "$what: $differing pixels differ from the snapshot (window ${WIDTH}x${HEIGHT}, scale $scale)"
        cp "$work/window.png" "${TMPDIR:-/tmp}/twocircles-window.png"
        cp "$work/expected.png" "${TMPDIR:-/tmp}/twocircles-expected.png"
    }
}

numlockx off
xset q | grep -q "Num Lock:    off" || fail "could not switch Num Lock off"

start_program
expect_picture "" "start screen"
# Arrows, main-row digits, then the keypad's 2 4 6 8 by their raw keycodes
# with Num Lock off.
xdotool key --delay 150 Right Right Down 2 4 6 8 Up 5 3 88 83 85 80 6 6
expect_picture "→→↓2468↑53246866" "moved figure"
xdotool key --delay 150 1
expect_picture "→→↓2468↑532468661" "quit prompt"
xdotool key --delay 150 x 9
expect_picture "" "start over from the prompt"

xdotool key --delay 150 1 1
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "1 then 1 did not end the program"
else
    wait "$pid"
    status=$?
    [[ $status == 0 ]] || fail "1 then 1 ended with status $status"
fi
pid=

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "window matches the snapshot: all checks passed"
