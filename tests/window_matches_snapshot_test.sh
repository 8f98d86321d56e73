#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X window: keys typed with xdotool move the
# figure exactly as the snapshot tool predicts, pixel for pixel, and 1 then 1
# ends it with status 0.
#   window_matches_snapshot_test.sh TWOCIRCLES SNAPSHOT
set -u
app=$1
snapshot=$2

source "$(dirname "$0")/windowed/xvfb.sh"
rerun_in_xvfb 120 1920x1080 xdotool numlockx xset import compare convert identify -- "$0" "$@"

source "$(dirname "$0")/windowed/window_snapshot.sh"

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
# A start over that prints the same text again where it is.
xdotool key --delay 150 Right 9
expect_picture "→9" "start over after an arrow"

xdotool key --delay 150 1 1
expect_exit "1 then 1"
finish "window matches the snapshot"
