#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What twocircles' window costs against the least an SDL window costs
# (bare_window), on an X server of its own (Xvfb, no window manager), both
# watched from outside by window_probe:
#   first frame  exec to the first change of the window's content that shows
#                more than black (X DAMAGE), in ms
#   idle         over IDLE s of waiting for a key: CPU time as the
#                scheduler counts it, % of a core, and wake-ups (context
#                switches) per second
#   peak RSS     VmHWM just before the window is asked to close, in kB
#   key          an arrow key sent with XTEST to the next change of the
#                window's content, in ms; for the bare window, which shows
#                a changed 64 x 64 square on every key (--changed-frame),
#                the least a changed frame costs
# twocircles runs twice each time: with its font pinned by TWOCIRCLES_FONT,
# and with the font found through fontconfig. The programs take turns, RUNS
# times each; the table gives the median, minimum and maximum.
#   bench/measure_window.sh [--runs N] [--keys N] [--idle S] [--screen WxH] [--smoke]
#                           [--before BUILD_DIR] BUILD_DIR
# --smoke: one short run of each, to see that the tools work.
# --before: also the twocircles of another build, font pinned, side by side.
set -euo pipefail

usage() {
    echo "usage: $0 [--runs N] [--keys N] [--idle S] [--screen WxH] [--smoke] [--before BUILD_DIR] BUILD_DIR" >&2
    exit 2
}

runs=5
keys=50
idle=30
screen=1920x1080
build=
before=
while (($#)); do
    case $1 in
        --runs | --keys | --idle | --screen | --before)
            (($# >= 2)) || usage
            declare "${1#--}=$2"
            shift 2
            ;;
        --smoke)
            runs=1 keys=5 idle=1
            shift
            ;;
        -*) usage ;;
        *)
            [[ -z $build ]] || usage
            build=$1
            shift
            ;;
    esac
done
[[ -n $build ]] || usage
[[ $runs =~ ^[1-9][0-9]*$ && $keys =~ ^[0-9]+$ && $idle =~ ^[0-9.]+$ && $screen =~ ^[0-9]+x[0-9]+$ ]] ||
    usage

twocircles=$build/app/desktop/twocircles
bare=$build/bench/bare_window
probe=$build/bench/window_probe
font=${MEASURE_FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
for program in "$twocircles" "$bare" ${before:+"$before/app/desktop/twocircles"}; do
    [[ -x $program ]] || {
        echo "$0: $program is not built" >&2
        exit 1
    }
done
[[ -x $probe ]] || {
    echo "$0: $probe is not built: it needs libxdamage-dev and libxtst-dev" >&2
    exit 1
}
for tool in Xvfb; do
    command -v "$tool" >/dev/null || {
        echo "$0: $tool is not installed (bash scripts/setup-debian.sh test)" >&2
        exit 1
    }
done
[[ -r $font ]] || {
    echo "$0: no font file $font (set MEASURE_FONT)" >&2
    exit 1
}

if [[ -z ${MEASURE_WINDOW_IN_XVFB:-} ]]; then
    exec timeout "$(awk -v r="$runs" -v i="$idle" -v k="$keys" 'BEGIN { printf "%d", r * (6 * (i + 4) + k / 2 + 10) + 60 }')" \
        bash "$(dirname "$0")/../tests/windowed/own_display.sh" "$screen" \
        env MEASURE_WINDOW_IN_XVFB=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        bash "$0" --runs "$runs" --keys "$keys" --idle "$idle" --screen "$screen" \
        ${before:+--before "$before"} "$build"
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT
probe_run() {
    local label=$1
    shift
    local line
    # Every program starts after the same quiet time: one started right
    # after another's burst of keys starts faster than after a pause.
    sleep 2
    # A line with exit= other than 0 still counts; the table shows it.
    line=$("$probe" --idle "$idle" "$@") || [[ $line == *" exit="* ]] || {
        echo "$0: $label: window_probe failed" >&2
        exit 1
    }
    echo "$label $line" >>"$results"
}
for ((run = 1; run <= runs; ++run)); do
    probe_run bare_window -- "$bare"
    probe_run "twocircles(pinned)" --keys "$keys" -- env TWOCIRCLES_FONT="$font" "$twocircles"
    probe_run "bare_window(changed-frame)" --keys "$keys" -- "$bare" --changed-frame
    probe_run "twocircles(fontconfig)" --keys "$keys" -- env -u TWOCIRCLES_FONT "$twocircles"
    if [[ -n $before ]]; then
        probe_run "before(pinned)" --keys "$keys" -- env TWOCIRCLES_FONT="$font" "$before/app/desktop/twocircles"
    fi
done

echo "Xvfb screen ${screen}x24, $runs runs of each, idle ${idle} s, $keys arrow keys"
awk '
    {
        program = $1
        if (!(program in seen)) { seen[program] = 1; order[++programs] = program }
        for (i = 2; i <= NF; ++i) {
            split($i, pair, "=")
            if (pair[1] == "keys") continue
            if (pair[1] == "exit") { if (pair[2] != "0") failed[program] = failed[program] " " pair[2]; continue }
            if (!(pair[1] in known)) { known[pair[1]] = 1; metrics[++nmetrics] = pair[1] }
            n = ++count[program, pair[1]]
            value[program, pair[1], n] = pair[2]
        }
    }
    function sorted(program, metric,    n, i, j, t) {
        n = count[program, metric]
        for (i = 1; i <= n; ++i) v[i] = value[program, metric, i] + 0
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n
    }
    function median(n) { return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
    END {
        printf "%-24s %-16s %10s %10s %10s\n", "program", "measure", "median", "min", "max"
        for (p = 1; p <= programs; ++p)
            for (m = 1; m <= nmetrics; ++m) {
                n = sorted(order[p], metrics[m])
                if (n == 0) continue
                mid[order[p], metrics[m]] = median(n)
                printf "%-24s %-16s %10.2f %10.2f %10.2f\n", order[p], metrics[m], median(n), v[1], v[n]
            }
        print ""
        floor = "bare_window(changed-frame)"
        for (p = 1; p <= programs; ++p) {
            if (order[p] ~ /^bare_window/) continue
            printf "%s / bare_window (medians): first frame %.2fx (goal <= 1.2), peak RSS %.2fx (goal <= 1.3); idle %.3f %% and %.2f wake-ups/s (bare: %.3f %%, %.2f/s)",
                order[p], mid[order[p], "first_frame_ms"] / mid["bare_window", "first_frame_ms"],
                mid[order[p], "hwm_kb"] / mid["bare_window", "hwm_kb"], mid[order[p], "idle_cpu_pct"],
                mid[order[p], "idle_wakeups_per_s"], mid["bare_window", "idle_cpu_pct"],
                mid["bare_window", "idle_wakeups_per_s"]
            if (mid[floor, "key_ms_median"] > 0)
                printf "; key to frame %.2fx the bare changed frame (goal <= 1.2)", mid[order[p], "key_ms_median"] / mid[floor, "key_ms_median"]
            printf "\n"
        }
        for (p = 1; p <= programs; ++p)
            if (order[p] in failed) printf "%s did not exit 0 on closing:%s\n", order[p], failed[order[p]]
    }' "$results"
