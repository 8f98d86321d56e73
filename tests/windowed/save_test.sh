#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+S in the real window: the picture as the window shows it, at the
# window's scale, written into the user's pictures folder under the time's
# name, the title saying where for a few seconds; where it cannot be
# written the title says so, and the program goes on.
#   save_test.sh TWOCIRCLES SNAPSHOT
set -u
app=$1
snapshot=$2

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 120 1280x1024 xdotool import compare convert identify -- "$0" "$@"

source "$(dirname "$0")/window_snapshot.sh"

export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME/Bilder" "$XDG_CONFIG_HOME"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
start_program
xdotool key --delay 150 3 5 Right ctrl+s
wait_for_title "保存しました: $HOME/Bilder/twocircles-*.png" 10
saved=$(ls "$HOME/Bilder")
[[ $saved =~ ^twocircles-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "saved as '$saved'"
[[ $(title) == "保存しました: $HOME/Bilder/$saved" ]] || fail "the title names another file: $(title)"
# The window is the picture here (1152 x 774: scale 1.8 fills it).
window_picture "$snapshot" "35→" "$WIDTH" "$HEIGHT" "$work/expected.png"
differing=$(compare -metric AE "$work/expected.png" "$HOME/Bilder/$saved" null: 2>&1) || true
[[ $differing == 0 ]] || fail "the saved picture differs from the snapshot of '35→' in $differing pixels"
wait_for_title "２つの円と直線" 10
xdotool key --delay 150 1 1
expect_exit "1 then 1 after a save"

# A home that is gone: said in the title, nothing else lost.
rm -rf "$HOME"
start_program
xdotool key --delay 150 ctrl+s
wait_for_title "保存できませんでした: cannot write *: No such file or directory" 10
xdotool key --delay 150 Right
expect_picture "→" "a key after the failed save"
xdotool key --delay 150 1 1
expect_exit "1 then 1 after a failed save"
[[ ! -s $work/stderr ]] || fail "twocircles wrote to stderr: $(cat "$work/stderr")"
finish "Ctrl+S saves the window's picture"
