#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Floods windowed programs with input through XTEST (tests/windowed/
# flood_window.cpp: keys, motion, clicks, crossings, resizes, focus), one
# after another on one Xvfb, and reports how each comes out of it. ENDING
# says when the program is asked to end and how:
#   after    the close button (WM_DELETE_WINDOW) once the flood is over
#   close    the close button in the middle of the flood
#   sigterm  SIGTERM in the middle of the flood
# and the figure is the time from the flood's end (after) or from the
# request (close, sigterm) until the program has ended, with its VmRSS
# before the flood and when it was asked. A program that has not ended
# within LIMIT seconds is killed and reported as such. FLOOD_WM=openbox
# runs openbox on the Xvfb first.
#   flood_window.sh FLOOD_WINDOW CLOSE_WINDOW RUNS SECONDS 'RATES' ENDING LIMIT -- PROGRAM...
# RATES are flood_window's, per second: "KEYS MOTIONS [BUTTONS [CROSSINGS
# [RESIZES [FOCUS]]]]". Prints one line per run and program: name, ending,
# seconds, RSS before and when asked, in kB.
set -euo pipefail
if [[ -z ${FLOOD_IN_XVFB:-} ]]; then
    exec bash "$(dirname "$0")/../tests/windowed/own_display.sh" 1280x1024 \
        env FLOOD_IN_XVFB=1 SDL_VIDEODRIVER=x11 bash "$0" "$@"
fi
flood_window=$1 close_window=$2 runs=$3 seconds=$4 rates=$5 ending=$6 limit=$7
shift 8

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo gone; }
now() { date +%s.%N; }

if [[ ${FLOOD_WM:-} == openbox ]]; then
    openbox >/dev/null 2>&1 &
    until xdotool get_num_desktops >/dev/null 2>&1; do sleep 0.05; done
fi

for ((run = 1; run <= runs; ++run)); do
    for program in "$@"; do
        "$program" >/dev/null 2>&1 &
        pid=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
        sleep 1
        before=$(rss "$pid")
        # shellcheck disable=SC2086
        "$flood_window" "$window" "$seconds" $rates >/dev/null &
        flood=$!
        if [[ $ending == after ]]; then
            wait "$flood"
        else
            sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
        fi
        asked=$(now)
        after=$(rss "$pid")
        if [[ $ending == sigterm ]]; then
            kill -TERM "$pid" 2>/dev/null || true
        else
            "$close_window" "$window" >/dev/null 2>&1 || true
        fi
        answer=
        while kill -0 "$pid" 2>/dev/null; do
            if awk -v a="$asked" -v b="$(now)" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
                after=$(rss "$pid")
                kill -KILL "$pid"
                answer=">$limit"
                break
            fi
            sleep 0.02
        done
        [[ -n $answer ]] || answer=$(awk -v a="$asked" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
        wait "$pid" 2>/dev/null || true
        wait "$flood" 2>/dev/null || true
        echo "$(basename "$(dirname "$program")")/$(basename "$program") $ending $answer $before $after"
    done
done
