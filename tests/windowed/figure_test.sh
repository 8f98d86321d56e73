#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The figure's code in the real window: --figure CODE and a saved picture
# open at their figure; Ctrl+C copies the code and the title says so;
# Ctrl+Z after a start-over (9, or 9 at the quit prompt) brings back the
# figure just lost, until the next key; a code or picture that gives no
# figure is refused with one line and status 2.
#   figure_test.sh TWOCIRCLES SNAPSHOT
set -u
app=$1
snapshot=$2

source "$(dirname "$0")/xvfb.sh"
rerun_in_xvfb 120 1280x1024 xdotool xclip import compare convert identify -- "$0" "$@"

source "$(dirname "$0")/window_snapshot.sh"

export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"

start_program --figure 1R3DA
expect_picture "→→→↓5" "--figure 1R3DA"
xdotool key --delay 150 ctrl+c
wait_for_title "図形コードをコピーしました: 1R3DA" 10
[[ $(xclip -o -selection clipboard) == 1R3DA ]] ||
    fail "the clipboard holds '$(xclip -o -selection clipboard)', not 1R3DA"
xdotool key --delay 150 4 9
expect_picture "" "9 after the figure"
xdotool key --delay 150 ctrl+z
wait_for_title "元に戻しました" 10
expect_picture "→→→↓54" "Ctrl+Z after 9"
xdotool key --delay 150 Up 1 9 ctrl+z
expect_picture "→→→↓54↑" "Ctrl+Z after 9 at the quit prompt"
# Once a key is taken, the lost figure is gone.
xdotool key --delay 150 9 Right ctrl+z
wait_for_title "元に戻す図形はありません" 10
expect_picture "→" "Ctrl+Z after a key"
xdotool key --delay 150 Down ctrl+s
wait_for_title "保存しました: $HOME/twocircles-*.png" 10
xdotool key --delay 150 1 1
expect_exit "1 then 1"
saved=$(ls "$HOME"/twocircles-*.png)

# The saved picture opens at its figure.
start_program "$saved"
expect_picture "→↓" "the saved picture $saved"
xdotool key --delay 150 1 1
expect_exit "1 then 1 in the saved picture's figure"
[[ ! -s $work/stderr ]] || fail "twocircles wrote to stderr: $(cat "$work/stderr")"

# What gives no figure: one line, status 2, no window.
printf 'no picture' >"$work/text.png"
convert "$saved" -strip "$work/stripped.png"
for arguments in "--figure 1R3Q" "$work/text.png" "$work/stripped.png"; do
    read -r -a words <<<"$arguments"
    timeout 20 "$app" "${words[@]}" 2>"$work/err"
    status=$?
    [[ $status == 2 && $(wc -l <"$work/err") == 1 ]] ||
        fail "$arguments: status $status, said: $(cat "$work/err")"
done
finish "the figure's code in the window"
