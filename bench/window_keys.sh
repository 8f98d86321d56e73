#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Key to frame in twocircles' window against the bare window's changed
# square, for every kind of key, on an X server of its own per screen size
# (Xvfb, no window manager): window_probe sends 40 keys of a list in turn
# and times each to the frame's last DAMAGE report. Rounds interleave the
# programs and the lists, each run after a quiet second; the table gives,
# per size, list and program, the median of the runs' medians, its range,
# and its ratio to the bare window's in the same rounds.
#   arrow   Right,Left (P' round circle B)
#   4/6     4,6 (circle B moves)
#   9       Right,9: the 9s alone (key_ms_median_9), each a start over
#   bench/window_keys.sh [--rounds N] [--keys N] [--screen WxH]... [--before BUILD_DIR] BUILD_DIR
# The default screens are 1920x1080 (a window of 1447 x 972) and 3840x2160
# (2893 x 1944, a 4K board).
set -euo pipefail

usage() {
    echo "usage: $0 [--rounds N] [--keys N] [--screen WxH]... [--before BUILD_DIR] BUILD_DIR" >&2
    exit 2
}

rounds=5
keys=40
screens=()
build=
before=
while (($#)); do
    case $1 in
        --rounds | --keys | --before)
            (($# >= 2)) || usage
            declare "${1#--}=$2"
            shift 2
            ;;
        --screen)
            (($# >= 2)) && [[ $2 =~ ^[0-9]+x[0-9]+$ ]] || usage
            screens+=("$2")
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
[[ -n $build && $rounds =~ ^[1-9][0-9]*$ && $keys =~ ^[1-9][0-9]*$ ]] || usage
((${#screens[@]})) || screens=(1920x1080 3840x2160)

probe=$build/bench/window_probe
bare=$build/bench/bare_window
font=${MEASURE_FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
programs=(bare "$build/app/desktop/twocircles")
labels=(bare after)
if [[ -n $before ]]; then
    programs=(bare "$before/app/desktop/twocircles" "$build/app/desktop/twocircles")
    labels=(bare before after)
fi
for program in "$probe" "$bare" "${programs[@]:1}"; do
    [[ -x $program ]] || {
        echo "$0: $program is not built" >&2
        exit 1
    }
done
[[ -r $font ]] || {
    echo "$0: no font file $font (set MEASURE_FONT)" >&2
    exit 1
}

results=$(mktemp)
work=$(mktemp -d)
server=
cleanup() {
    [[ -z $server ]] || kill "$server" 2>/dev/null || true
    rm -rf "$results" "$work"
}
trap cleanup EXIT

lists=(Right,Left 4,6 Right,9)
kinds=(arrow 4/6 9)
for screen in "${screens[@]}"; do
    # -displayfd: the server picks a free display itself.
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.05
    done
    export DISPLAY=:$(cat "$work/display") SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    for ((round = 1; round <= rounds; ++round)); do
        for l in "${!lists[@]}"; do
            for p in "${!programs[@]}"; do
                if [[ ${programs[p]} == bare ]]; then
                    command=("$bare" --changed-frame)
                else
                    command=(env TWOCIRCLES_FONT="$font" "${programs[p]}")
                fi
                sleep 1
                line=$(timeout 120 "$probe" --idle 0.5 --keys "$keys" --key-list "${lists[l]}" -- \
                    "${command[@]}") || {
                    echo "$0: window_probe failed for ${labels[p]} ${lists[l]}" >&2
                    exit 1
                }
                field=key_ms_median
                [[ ${kinds[l]} != 9 ]] || field=key_ms_median_9
                value=$(tr ' ' '\n' <<<"$line" | sed -n "s/^$field=//p")
                echo "$screen ${kinds[l]} ${labels[p]} $value" >>"$results"
            done
        done
    done
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=
    rm -f "$work/display"
done

echo "key to frame, ms: median of $rounds runs' medians ($keys keys a run) (least-most), ratio to the bare window"
awk '
    { key = $1 " " $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      if (!(($3) in known)) { known[$3] = 1; who[++m] = $3 }
      c = ++count[key, $3]; v[key, $3, c] = $4 + 0 }
    function median(key, p,    i, j, t, k) {
        k = count[key, p]
        for (i = 1; i <= k; ++i) s[i] = v[key, p, i]
        for (i = 2; i <= k; ++i) for (j = i; j > 1 && s[j - 1] > s[j]; --j) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
        lo = s[1]; hi = s[k]
        return k % 2 ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
    }
    END {
        for (i = 1; i <= n; ++i) {
            bare = median(order[i], "bare")
            line = sprintf("%-16s bare %.2f (%.2f-%.2f)", order[i], bare, lo, hi)
            for (p = 2; p <= m; ++p) {
                mid = median(order[i], who[p])
                line = line sprintf("  %s %.2f (%.2f-%.2f) %.2fx", who[p], mid, lo, hi, mid / bare)
            }
            print line
        }
    }' "$results"
