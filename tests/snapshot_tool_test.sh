#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The snapshot tool end to end: pictures against the golden ones, the trace,
# and how it refuses bad arguments.
#   snapshot_tool_test.sh TOOL GOLDEN_DIR
set -u
tool=$1
golden=$2
source "$(dirname "$0")/shell_test.sh"

same_picture() {
    local differing
    differing=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [[ $differing == 0 ]]
}

for scale in 1 2; do
    out="$work/start-s$scale.png"
    "$tool" --scale "$scale" --png "$out" || fail "start screen at scale $scale: exit $?"
    same_picture "$golden/start-s$scale.png" "$out" || fail "start screen at scale $scale differs from the golden picture"
done

# A window 960 pixels wide has scale 1.5.
"$tool" --scale 1.5 --keys 5 --png "$work/s15.png" || fail "scale 1.5"
[[ $(identify -format '%wx%h' "$work/s15.png" 2>/dev/null) == 960x645 ]] || fail "scale 1.5 picture is not 960x645"

# One JSON line for the start, then one per key; keys after the end still
# get theirs.
trace=$("$tool" --keys $'1x1→→' --ops) || fail "trace run: exit $?"
python3 - "$trace" <<'PY' || fail "trace lines"
import json, sys
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
assert [l["key"] for l in lines] == [None, 49, 120, 49, 28, 28], [l["key"] for l in lines]
assert [l["mode"] for l in lines] == ["loop", "prompt", "prompt", "ended", "ended", "ended"]
assert lines[0]["state"]["XX"] == 320.25 and lines[0]["state"]["BH"] == 120
assert lines[0]["ops"][0] == ["clearScreen"] and lines[0]["ops"][1] == ["setWindow", 0, 0, 640, 430]
assert lines[1]["ops"] == [["locate", 0, 23], ["print", "終了しますか。（Ｙ＝１，はじめに＝９）", False]]
assert lines[3]["ops"] == [["end"]] and lines[4]["ops"] == []
assert lines[3]["state"]["P$"] == "1" and lines[3]["state"]["A$"] == "1"
assert list(lines[0]["state"])[:3] == ["AX", "AY", "AH"] and "KAKUDOB" in lines[0]["state"]
PY
arrow=$("$tool" --keys '→' --trace | tail -n 1)
[[ $arrow == *'"PP1": -35,'* && $arrow == *'"A$": "\u001c"'* ]] || fail "arrow key in the trace: $arrow"

# The figure code: the keys taken since the last start (a drag's steps
# included; 9 starts a new record), on the trace's last line and from
# --print-figure; --figure and --figure-of start there, before any other
# key, and give the very picture, which carries its code.
[[ $("$tool" --keys '→→→↓5' --print-figure) == 1R3DA ]] || fail "--print-figure"
[[ $("$tool" --keys '↓↓9→→→↓5x' --print-figure) == 1R3DAX ]] || fail "--print-figure after a 9"
[[ $("$tool" --keys '→1x9' --print-figure) == 1 ]] || fail "--print-figure after 9 at the prompt"
dragged=$("$tool" --pointer 'press 492,143 move 520,220 release' --print-figure)
[[ $dragged =~ ^1R[0-9]+$ ]] || fail "a drag of P′ is not a run of →: $dragged"
last=$("$tool" --keys '→→5' --trace | tail -n 1)
[[ $last == *'"figure": "1R2A"}' ]] || fail "the trace's last line lacks the figure: $last"
[[ $("$tool" --keys '→→5' --trace | grep -c figure) == 1 ]] || fail "the figure on more than the last line"
"$tool" --keys '→→→↓5' --scale 1.5 --png "$work/keys.png" || fail "keys picture"
"$tool" --figure 1R3DA --scale 1.5 --png "$work/code.png" || fail "--figure picture"
cmp -s "$work/keys.png" "$work/code.png" || fail "--figure gives another picture than its keys"
"$tool" --figure 1r3da --scale 1.5 --png "$work/small.png" || fail "--figure in small letters"
cmp -s "$work/keys.png" "$work/small.png" || fail "a code in small letters gives another picture"
[[ $("$tool" --figure-of "$work/code.png" --print-figure) == 1R3DA ]] || fail "--figure-of"
[[ $("$tool" --keys 4 --figure-of "$work/code.png" --print-figure) == 1R3DAW ]] ||
    fail "--figure-of does not come before --keys"
"$tool" --figure "$dragged" --keys 3 --png "$work/dragged-code.png" &&
    "$tool" --pointer 'press 492,143 move 520,220 release' --keys 3 --png "$work/dragged.png" &&
    same_picture "$work/dragged.png" "$work/dragged-code.png" || fail "a drag's code gives another picture"

# Codes and pictures that give no figure: status 2, one line that says why.
printf 'not a picture' >"$work/text.png"
head -c 300 "$work/code.png" >"$work/cut.png"
convert "$work/code.png" -strip "$work/stripped.png" 2>/dev/null
# arguments | what the line holds
refused=(
    "--figure 2R|figure code: version 2 is not one this program reads"
    "--figure 1R5Q|\"Q\" at character 4 is no key letter"
    "--figure 1R0|the count at character 3 starts with 0"
    "--figure 1R200000|it holds more than 100000 keys"
    "--figure 1R --figure 1L|the figure to start at is given once"
    "--figure-of $work/text.png|is not a PNG picture"
    "--figure-of $work/cut.png|is a broken PNG picture"
    "--figure-of $work/stripped.png|carries no figure code"
    "--figure-of $work/none.png|No such file or directory"
)
for case in "${refused[@]}"; do
    IFS='|' read -r arguments message <<<"$case"
    read -r -a arguments <<<"$arguments"
    "$tool" "${arguments[@]}" --print-figure >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 2 && ! -s $work/out && $(wc -l <"$work/err") == 1 &&
        $(cat "$work/err") == *"$message"* ]] ||
        fail "${arguments[*]}: status $status, $(cat "$work/err")"
done

# Bad arguments: status 2, one line on stderr, and no file left behind.
bad_cases=(
    "--bogus"
    "--scale"
    "--scale 0.5"
    "--scale 17"
    "--scale nan"
    "--scale 2x"
    "--keys"
    "--keys あ"
    "--png"
)
for case in "${bad_cases[@]}"; do
    read -r -a arguments <<<"$case"
    rm -f "$work/out.png"
    "$tool" "${arguments[@]}" --png "$work/out.png" >/dev/null 2>"$work/err"
    status=$?
    [[ $status == 2 ]] || fail "'$case' exits $status, not 2"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "'$case' does not give one line on stderr: $(cat "$work/err")"
    [[ ! -e $work/out.png ]] || fail "'$case' left a picture behind"
done
for option in --keys --scale --png; do
    "$tool" --trace "$option" 2>"$work/err"
    [[ $? == 2 && $(cat "$work/err") == *"needs a value"* ]] || fail "$option without its value"
done
"$tool" --keys $'\xff' --png "$work/out.png" 2>"$work/err"
[[ $? == 2 && $(cat "$work/err") == *UTF-8* && ! -e $work/out.png ]] || fail "key text that is not UTF-8"
"$tool" --png "$work/no/such/dir/x.png" 2>"$work/err"
[[ $? == 2 && $(wc -l <"$work/err") == 1 ]] || fail "a picture file in a missing folder"
mkdir "$work/dir"
"$tool" --png "$work/dir" 2>"$work/err"
[[ $? == 2 && $(wc -l <"$work/err") == 1 ]] || fail "a directory as the picture file"
leftovers=$(find "$work" -name '.twocircles-*')
[[ -z $leftovers ]] || fail "temporary files left behind: $leftovers"
"$tool" >/dev/null 2>&1
[[ $? == 2 ]] || fail "no task at all is a bad use"
"$tool" --help | grep -q -- '--keys TEXT' || fail "--help"
[[ $("$tool" --version) =~ ^twocircles-snapshot\ [0-9]+\.[0-9]+ ]] || fail "--version: $("$tool" --version)"
# What was asked for cannot be written: status 2 and one line, as for any
# output that fails.
for option in --help --version; do
    "$tool" "$option" >/dev/full 2>"$work/err"
    [[ $? == 2 && $(wc -l <"$work/err") == 1 ]] || fail "$option onto a full device: $(cat "$work/err")"
    "$tool" "$option" >&- 2>"$work/err"
    [[ $? == 2 && $(wc -l <"$work/err") == 1 ]] || fail "$option onto a closed output: $(cat "$work/err")"
done

# One number syntax for --scale and --pointer: decimal, nothing around it.
# number | taken
numbers=(
    "2|yes" "1.5|yes" "+2|yes" "2.|yes" ".5e1|yes" "1E1|yes"
    "0x10|no" "0x1p4|no" " 2|no" "2 |no" "inf|no" "nan|no" "1e999|no" "e1|no" ".|no" "|no"
)
for case in "${numbers[@]}"; do
    IFS='|' read -r number taken <<<"$case"
    "$tool" --scale "$number" --trace >/dev/null 2>&1
    scale=$?
    want=$([[ $taken == yes ]] && echo 0 || echo 2)
    [[ $scale == "$want" ]] || fail "--scale '$number': status $scale, not $want"
    if [[ $number != *" "* ]]; then
        "$tool" --pointer "tap $number,5" --trace >/dev/null 2>&1
        pointer=$?
        [[ $pointer == "$want" ]] || fail "--pointer 'tap $number,5': status $pointer, not $want"
    fi
done

finish "snapshot tool"
