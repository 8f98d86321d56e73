#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Floods windowed programs with keys and pointer motion through XTEST, side
# by side on one Xvfb, and reports how each comes out of it: the time from
# the flood's end until the program has ended after its window was asked to
# close (WM_DELETE_WINDOW, as a window manager's close button), and its
# VmRSS before the flood and just before that request. A program that has
# not ended within LIMIT seconds is killed and reported as such.
#   flood_window.sh FLOOD_WINDOW CLOSE_WINDOW RUNS SECONDS KEYS_PER_S MOTIONS_PER_S LIMIT -- PROGRAM...
# Prints one line per run and program: name, answer seconds, RSS before and
# after in kB.
set -euo pipefail
if [[ -z ${FLOOD_IN_XVFB:-} ]]; then
    exec bash "$(dirname "$0")/../tests/windowed/own_display.sh" 1280x1024 \
        env FLOOD_IN_XVFB=1 SDL_VIDEODRIVER=x11 bash "$0" "$@"
fi
flood_window=$1 close_window=$2 runs=$3 seconds=$4 keys=$5 motions=$6 limit=$7
shift 8

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo gone; }
now() { date +%s.%N; }

for ((run = 1; run <= runs; ++run)); do
    for program in "$@"; do
        "$program" >/dev/null 2>&1 &
        pid=$!
        window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
        sleep 1
        before=$(rss "$pid")
        "$flood_window" "$window" "$seconds" "$keys" "$motions" >/dev/null
        ended=$(now)
        after=$(rss "$pid")
        "$close_window" "$window" >/dev/null 2>&1 || true
        answer=
        while kill -0 "$pid" 2>/dev/null; do
            if awk -v a="$ended" -v b="$(now)" -v l="$limit" 'BEGIN { exit !(b - a > l) }'; then
                after=$(rss "$pid")
                kill -KILL "$pid"
                answer=">$limit"
                break
            fi
            sleep 0.02
        done
        wait "$pid" 2>/dev/null || true
        [[ -n $answer ]] || answer=$(awk -v a="$ended" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
        echo "$(basename "$(dirname "$program")")/$(basename "$program") $answer $before $after"
    done
done
