#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X window, driven by the mouse alone: drags and
# clicks made with xdotool (a fast double click too) give the picture the
# snapshot tool draws for the keys they stand for, pixel for pixel; clicking 終了＝１ and then Ｙ＝１ ends
# it with status 0.
#   pointer_window_test.sh TWOCIRCLES SNAPSHOT
set -u
app=$1
snapshot=$2

source "$(dirname "$0")/windowed/xvfb.sh"
rerun_in_xvfb 120 1920x1080 xdotool import compare convert identify -- "$0" "$@"

source "$(dirname "$0")/windowed/window_snapshot.sh"
start_program

# Logical units of the 640 x 430 screen to pixels of the window, which the
# picture fills.
at() {
    awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" \
        'BEGIN { printf "%d %d", x * w / 640 + 0.5, y * h / 430 + 0.5 }'
}
to() { xdotool mousemove --window "$window" $(at "$1" "$2"); }
press() { to "$1" "$2"; xdotool mousedown 1; }
release() { xdotool mouseup 1; }
click() { to "$1" "$2"; xdotool click 1; }
# A drag: press at the first point, move through the others a little apart
# (as a hand would), hold at the last while the figure catches up, release.
drag() {
    press "$1" "$2"
    shift 2
    while (($#)); do
        sleep 0.05
        to "$1" "$2"
        shift 2
    done
    sleep 0.6
    release
}

times() { local out= i; for ((i = 0; i < $2; i++)); do out+=$1; done; echo "$out"; }
r8=$(times → 8)

# P' starts at about (492, 143): dragged round to 0 degrees (8 × →).
drag 492 143 500 170 515 200 520 220
expect_picture "$r8" "P' dragged"
# A click on P' moves nothing; a click on nothing draws nothing.
click 520 220
click 10 420
expect_picture "$r8" "clicks that hand out nothing"
# Circle B's top, dragged up to the largest circle (6 × 8), then its inside
# to the right as far as it goes (20 × 6).
drag 400 100 400 80 400 40
expect_picture "${r8}888888" "the outline dragged"
drag 400 220 450 220 520 225 700 230
b=${r8}888888$(times 6 20)
expect_picture "$b" "the inside dragged past the limit"
# 補助線＝５ and 助言＝３
click 460 40
click 370 40
expect_picture "${b}53" "clicks on 補助線＝５ and 助言＝３"
# A fast double click: both clicks taken, the lines shown and hidden again.
to 460 40
xdotool click --repeat 2 --delay 120 1
expect_picture "${b}5355" "a double click on 補助線＝５"
# 終了＝１ and はじめに＝９ at the prompt: the start screen.
click 200 40
expect_picture "${b}53551" "click on 終了＝１"
click 240 376
expect_picture "" "click on はじめに＝９"

click 200 40
click 150 376
expect_exit "終了＝１ then Ｙ＝１"
finish "mouse in the window matches the snapshot"
