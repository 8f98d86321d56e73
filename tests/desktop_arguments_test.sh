#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop program's own words, before and without a window: its
# arguments, and what it says when there is no display to open one on.
#   desktop_arguments_test.sh TWOCIRCLES
set -u
twocircles=$1
source "$(dirname "$0")/shell_test.sh"
# No display anywhere unless a case gives one: arguments are answered before
# SDL starts, so a window can never open here.
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR SDL_VIDEODRIVER

# arguments (| between them) | status | stdout holds | stderr is one line holding
# ("" for nothing on that stream)
cases=(
    "--help|0|Usage: twocircles [--figure CODE|"
    "-h|0|Options:|"
    "--version|0|twocircles 1.|"
    "--bogus|2||twocircles: unknown option '--bogus' (see --help)"
    "figure.png|2||twocircles: cannot read 'figure.png': No such file or directory"
    "figure.png|extra|2||twocircles: unexpected argument 'extra' (see --help)"
    "figure.txt|2||twocircles: unexpected argument 'figure.txt' (see --help)"
    "--figure|2||twocircles: --figure needs a figure code (see --help)"
    "--figure|2Q|2||twocircles: figure code: version 2 is not one this program reads"
    "--figure|1RQ|2||twocircles: figure code: \"Q\" at character 3 is no key letter"
    "--figure|1R0|2||twocircles: figure code: the count at character 3 starts with 0"
    "--figure|1R99999999|2||twocircles: figure code: it holds more than 100000 keys"
    "--figure|1R|extra|2||twocircles: unexpected argument 'extra' (see --help)"
    "--help|extra|2||unexpected argument 'extra'"
    "--version|--help|2||unknown option '--help'"
    "--fullscreen|2||unknown option '--fullscreen'"
    $'a\nb\e[2J|2||\'a\\nb\\x1B[2J\''
)
for case in "${cases[@]}"; do
    IFS='|' read -r -d '' -a fields <<<"${case}"
    fields[-1]=${fields[-1]%$'\n'}
    stderr_pattern=${fields[-1]}
    stdout_pattern=${fields[-2]}
    status=${fields[-3]}
    arguments=("${fields[@]:0:${#fields[@]}-3}")
    what=$(printf '%q ' "${arguments[@]}")
    timeout 20 "$twocircles" "${arguments[@]}" >"$work/out" 2>"$work/err"
    got=$?
    [[ $got == "$status" ]] || fail "$what: status $got, not $status"
    if [[ -n $stdout_pattern ]]; then
        grep -qF -- "$stdout_pattern" "$work/out" || fail "$what: stdout lacks '$stdout_pattern'"
    else
        [[ ! -s $work/out ]] || fail "$what: said on stdout: $(cat "$work/out")"
    fi
    if [[ -n $stderr_pattern ]]; then
        [[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == *"$stderr_pattern"* ]] ||
            fail "$what: stderr is not one line with $stderr_pattern: $(cat -v "$work/err")"
    else
        [[ ! -s $work/err ]] || fail "$what: said on stderr: $(cat "$work/err")"
    fi
done

# No display: the one line says what DISPLAY is. The font is found first.
# DISPLAY (UNSET for none) | what the line holds
cases=(
    "UNSET|DISPLAY is not set"
    "|DISPLAY is empty"
    ":359|no X server answers at DISPLAY ':359'"
    "unix:358.0|no X server answers at DISPLAY 'unix:358.0'"
    "no-such-host.invalid:0|the host 'no-such-host.invalid' cannot be found"
)
for case in "${cases[@]}"; do
    IFS='|' read -r display pattern <<<"$case"
    if [[ $display == UNSET ]]; then
        timeout 20 "$twocircles" 2>"$work/err"
    else
        DISPLAY=$display timeout 20 "$twocircles" 2>"$work/err"
    fi
    got=$?
    [[ $got == 1 ]] || fail "DISPLAY $display: status $got, not 1"
    [[ $(wc -l <"$work/err") == 1 && $(cat "$work/err") == "twocircles: cannot open a window: no display is available: "*"$pattern"* ]] ||
        fail "DISPLAY $display: stderr is not one line with \"$pattern\": $(cat "$work/err")"
done

finish "desktop arguments"
