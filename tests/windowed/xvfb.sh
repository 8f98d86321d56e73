# SPDX-License-Identifier: MIT
# Sourced by the windowed tests. rerun_in_xvfb runs the calling script again
# on a fresh Xvfb of its own (own_display.sh), with SDL's x11 driver forced
# (without a display SDL would silently fall back on a driver that shows
# nothing), and returns at once when it is already there. It exits 77,
# which ctest counts as skipped, when one of the X tools is missing.
#   rerun_in_xvfb SECONDS WxH TOOL... -- "$0" "$@"
rerun_in_xvfb() {
    [[ -n ${TWOCIRCLES_IN_XVFB:-} ]] && return 0
    local seconds=$1 size=$2
    shift 2
    set -- Xvfb "$@"
    while [[ $1 != -- ]]; do
        if ! command -v "$1" >/dev/null; then
            echo "skipped: $1 is not installed"
            exit 77
        fi
        shift
    done
    shift
    exec timeout "$seconds" bash "${BASH_SOURCE[0]%/*}/own_display.sh" "$size" \
        env TWOCIRCLES_IN_XVFB=1 SDL_VIDEODRIVER=x11 bash "$@"
}

# wait_until WHAT COMMAND...: runs COMMAND every 20 ms until it succeeds;
# after 10 s in vain the test fails, naming WHAT.
wait_until() {
    local what=$1 tries=0
    shift
    until "$@" >/dev/null 2>&1; do
        if ((++tries >= 500)); then
            echo "FAIL: waited 10 s in vain for: $what" >&2
            exit 1
        fi
        sleep 0.02
    done
}

# The picture a window of W x H pixels shows after KEYS: the snapshot
# tool's drawing at s = min(W / 640, H / 430), centred on bars of colour 0
# (black), as the desktop host places it.
#   window_picture SNAPSHOT KEYS W H OUT.png
window_picture() {
    local snapshot=$1 keys=$2 width=$3 height=$4 out=$5 scale size
    scale=$(awk -v w="$width" -v h="$height" \
        'BEGIN { s = w / 640; if (h / 430 < s) s = h / 430; printf "%.17g", s }')
    "$snapshot" --keys "$keys" --scale "$scale" --png "$out.drawing.png" || return 1
    size=$(identify -format "%w %h" "$out.drawing.png") || return 1
    set -- $size
    convert -size "${width}x${height}" xc:black "$out.drawing.png" \
        -geometry "+$(((width - $1) / 2))+$(((height - $2) / 2))" -composite "$out" &&
        rm -f "$out.drawing.png"
}
