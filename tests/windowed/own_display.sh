#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs COMMAND on an X server of its own, of W x H pixels (depth 24), and
# gives back COMMAND's status. Xvfb takes a free display number itself and
# writes it to a file (-displayfd), so runs started together never share a
# server; xvfb-run -a looks for a free lock file before it starts one, and
# two runs at once can take the same number. -noreset keeps the server (and
# its Num Lock state) while no client is connected.
#   own_display.sh WxH COMMAND...
set -euo pipefail
if (($# < 2)); then
    echo "usage: $0 WxH COMMAND..." >&2
    exit 2
fi
size=$1
shift
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb not found: install Debian's xvfb (bash scripts/setup-debian.sh test)" >&2
    exit 127
fi
work=$(mktemp -d)
xvfb=
stop() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp 3>"$work/display" >"$work/log" 2>&1 &
xvfb=$!
for _ in $(seq 400); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.025
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start: $(tail -n 3 "$work/log" | tr '\n' ' ')" >&2
    exit 1
fi
status=0
DISPLAY=:$(tr -dc 0-9 <"$work/display") "$@" || status=$?
exit "$status"
