# SPDX-License-Identifier: MIT
# Sourced by the tests that compare the real program's window with the
# snapshot tool, after rerun_in_xvfb. Needs $app and $snapshot.
#   start_program [ARGUMENT...]
#                        starts $app, sets $pid, $window and the window's
#                        X, Y, WIDTH and HEIGHT
#   expect_picture KEYS WHAT
#                        the window's pixels against the snapshot of KEYS
#   expect_exit WHAT     the program ends by itself, with status 0
#   title                the window's title
#   wait_for_title PATTERN SECONDS
#                        waits for the title to match the pattern
#   finish MESSAGE       the test's result
work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

start_program() {
    "$app" "$@" 2>"$work/stderr" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
    [[ -n $window ]] || { echo "FAIL: no window appeared"; cat "$work/stderr"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    sleep 0.5
}

# A screenshot of the window, once the program has caught up, against the
# snapshot tool's picture for the same keys at the window's scale. The two
# pictures of the first difference are kept in TMPDIR.
expect_picture() {
    local keys=$1 what=$2
    sleep 1
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png"
    window_picture "$snapshot" "$keys" "$WIDTH" "$HEIGHT" "$work/expected.png" ||
        { fail "$what: snapshot failed"; return; }
    local differing
    differing=$(compare -metric AE "$work/expected.png" "$work/window.png" null: 2>&1) || true
    [[ $differing == 0 ]] || {
        fail "$what: $differing pixels differ from the snapshot of '$keys' (window ${WIDTH}x${HEIGHT})"
        cp -n "$work/window.png" "${TMPDIR:-/tmp}/twocircles-window.png"
        cp -n "$work/expected.png" "${TMPDIR:-/tmp}/twocircles-expected.png"
    }
}

title() {
    xdotool getwindowname "$window"
}
wait_for_title() {
    local tries=0
    until [[ $(title) == $1 ]]; do
        ((++tries < $2 * 10)) || { fail "title '$(title)', not '$1'"; return 1; }
        sleep 0.1
    done
}

expect_exit() {
    local what=$1
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "$what did not end the program"
    else
        wait "$pid"
        local status=$?
        [[ $status == 0 ]] || fail "$what ended with status $status: $(cat "$work/stderr")"
    fi
    pid=
}

finish() {
    if ((failures)); then
        echo "$failures failed"
        exit 1
    fi
    echo "$1: all checks passed"
}
