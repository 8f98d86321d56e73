#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where an arrow key's time goes in twocircles' window, step by step, on an
# X server of its own (Xvfb, no window manager): uprobes on the host's
# functions and the system calls, recorded by perf while window_probe sends
# the keys. Per key, from the poll that wakes the program for it:
#   event    until SdlHost::inkey returns the key (SDL reads the event)
#   draw     until SdlHost::pumpEvents, which shows the frame (the
#            demonstration erases and draws, the redraw log keeps it)
#   compose  from SdlWindow::present to its first request (writev)
#   reply    from that request until present returns (XShmPutImage, XSync)
# Medians over the keys of each run, one line per run and key of --key-list
# (window_probe's key names, sent in turn; by default the right arrow).
#   bench/key_timeline.sh [--runs N] [--keys N] [--key-list SYM,SYM...] BUILD_DIR
# Needs perf (the linux-perf package) and root, for uprobes and tracepoints.
set -euo pipefail

usage() {
    echo "usage: $0 [--runs N] [--keys N] [--key-list SYM,SYM...] BUILD_DIR" >&2
    exit 2
}

runs=3
keys=60
key_list=Right
build=
while (($#)); do
    case $1 in
        --runs | --keys)
            (($# >= 2)) || usage
            declare "${1#--}=$2"
            shift 2
            ;;
        --key-list)
            (($# >= 2)) || usage
            key_list=$2
            shift 2
            ;;
        -*) usage ;;
        *)
            [[ -z $build ]] || usage
            build=$1
            shift
            ;;
    esac
done
[[ -n $build && $runs =~ ^[1-9][0-9]*$ && $keys =~ ^[1-9][0-9]*$ && $key_list =~ ^[^,]+(,[^,]+)*$ ]] ||
    usage

program=$(realpath "$build/app/desktop/twocircles" 2>/dev/null) || program=
probe=$build/bench/window_probe
font=${MEASURE_FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
[[ -x $program ]] || {
    echo "$0: $build/app/desktop/twocircles is not built" >&2
    exit 1
}
[[ -x $probe ]] || {
    echo "$0: $probe is not built: it needs libxdamage-dev and libxtst-dev" >&2
    exit 1
}
command -v perf >/dev/null || {
    echo "$0: perf is not installed (apt-get install linux-perf)" >&2
    exit 1
}
((EUID == 0)) || {
    echo "$0: uprobes and tracepoints need root" >&2
    exit 1
}
[[ -r $font ]] || {
    echo "$0: no font file $font (set MEASURE_FONT)" >&2
    exit 1
}

if [[ -z ${KEY_TIMELINE_IN_XVFB:-} ]]; then
    exec timeout $((runs * (keys / 10 + 30) + 60)) \
        bash "$(dirname "$0")/../tests/windowed/own_display.sh" 1920x1080 \
        env KEY_TIMELINE_IN_XVFB=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        bash "$0" --runs "$runs" --keys "$keys" --key-list "$key_list" "$build"
fi

group=twocircles_timeline
scratch=$(mktemp -d)
trap 'perf probe -q -d "$group:*" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# A function's address in the program, for perf probe.
address() {
    local at kind name
    while read -r at kind name; do
        if [[ $kind == T && $name == "$1" ]]; then
            printf '0x%s\n' "$at"
            return
        fi
    done < <(nm -C "$program")
    echo "$0: no function $1 in $program" >&2
    exit 1
}
present=$(address 'SdlWindow::present(Canvas&, bool)')
inkey=$(address 'SdlHost::inkey[abi:cxx11]()')
pump=$(address 'SdlHost::pumpEvents()')
perf probe -q -d "$group:*" 2>/dev/null || true
for event in "present=$present" "presented=$present%return" "inkey=$inkey%return" "pump=$pump"; do
    if ! said=$(perf probe -x "$program" -a "$group:$event" 2>&1); then
        echo "$0: perf probe: $said" >&2
        exit 1
    fi
done

for ((run = 1; run <= runs; ++run)); do
    "$probe" --idle 0.5 --keys "$keys" --key-list "$key_list" -- \
        perf record -q -o "$scratch/perf.data" -e "$group:*" \
        -e syscalls:sys_enter_writev,syscalls:sys_exit_poll \
        env TWOCIRCLES_FONT="$font" "$program" >/dev/null
    perf script -i "$scratch/perf.data" -F time,event 2>/dev/null | tee "${KEY_TIMELINE_DUMP:-/dev/null}" | awk -v list="$key_list" '
        function median(x, n,    v, i, j, t) {
            for (i = 1; i <= n; ++i) v[i] = x[i]
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        # The keys come in turn from the list; a key that left no complete
        # frame still takes its turn. The start-up frame is no key.
        function keep(    k, i) {
            if (!key || (presenting && presenting < key)) return
            k = names[seen++ % count + 1]
            if (key && pumped && request && presented) {
                i = ++n[k]
                event[k, i] = key - woke; draw[k, i] = pumped - key
                compose[k, i] = request - presenting; reply[k, i] = presented - request
                total[k, i] = presented - woke
            }
        }
        function med(a, k, m,    x, i) {
            for (i = 1; i <= m; ++i) x[i] = a[k, i]
            return 1000 * median(x, m)
        }
        BEGIN { count = split(list, names, ",") }
        { t = $1 + 0; name = $2 }
        # A key wakes the program from a wait of far longer than a frame.
        name ~ /sys_exit_poll/ && t - last > 0.02 {
            keep(); woke = t; key = pumped = presenting = request = presented = 0
        }
        woke && name ~ /:inkey/ && !key { key = t }
        woke && key && name ~ /:pump:/ && !pumped { pumped = t }
        woke && name ~ /:present:/ && !presenting { presenting = t }
        woke && presenting && name ~ /sys_enter_writev/ && !request { request = t }
        woke && name ~ /:presented/ && !presented { presented = t }
        { last = t }
        END {
            keep()
            for (j = 1; j <= count; ++j) {
                k = names[j]
                if (!n[k] || done[k]++) continue
                printf "key=%s keys=%d event=%.3f draw=%.3f compose=%.3f reply=%.3f total=%.3f (ms, medians)\n",
                    k, n[k], med(event, k, n[k]), med(draw, k, n[k]), med(compose, k, n[k]),
                    med(reply, k, n[k]), med(total, k, n[k])
            }
        }'
done
