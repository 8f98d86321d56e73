#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The snapshot tool's pointer script: every drag and tap gives the very
# picture of the keys it stands for, and a script it cannot read is refused.
#   pointer_snapshot_test.sh TOOL
set -u
tool=$1
source "$(dirname "$0")/shell_test.sh"

# same_as_keys WHAT KEYS SCALE ARGUMENTS...: the picture of ARGUMENTS is
# the picture of --keys KEYS, and not the start screen unless KEYS is empty.
same_as_keys() {
    local what=$1 keys=$2 scale=$3
    shift 3
    "$tool" --scale "$scale" "$@" --png "$work/pointer.png" || { fail "$what: exit $?"; return; }
    "$tool" --scale "$scale" --keys "$keys" --png "$work/keys.png" || { fail "$what: keys exit $?"; return; }
    local differing
    differing=$(compare -metric AE "$work/keys.png" "$work/pointer.png" null: 2>&1) || true
    [[ $differing == 0 ]] || fail "$what: $differing pixels differ from the keys '$keys'"
}

r=→ l=← u=↑ d=↓
times() { local out= i; for ((i = 0; i < $2; i++)); do out+=$1; done; echo "$out"; }

# P' starts at about (492, 143), Q' at (504, 280); circle B is centred at
# (400, 220) with radius 120.
same_as_keys "P' dragged to 0 degrees" "$(times $r 8)" 1 \
    --pointer 'press 492,143 move 510,200 move 520,220 release'
same_as_keys "P' dragged the other way" "$(times $l 10)" 2 \
    --pointer 'press 495,140 move 400,100 release'
same_as_keys "Q' dragged to 90 degrees" "$(times $d 12)" 1.5 \
    --pointer 'press 504,280 move 400,340 release'
same_as_keys "the outline out to the largest circle" 888888 1 \
    --pointer 'press 400,100 move 400,40 release'
same_as_keys "the outline in" 2222 1 --pointer 'press 280,220 move 300,220 release'
same_as_keys "inside B to the right" 6666666 1 --pointer 'press 400,220 move 437,220 release'
same_as_keys "inside B past the left limit" "$(times 4 26)" 2 \
    --pointer 'press 400,220 move 10,230 release'
same_as_keys "taps on 補助線＝５ and 助言＝３" 53 2 --pointer 'tap 460,40 tap 370,40'
same_as_keys "taps on 終了＝１ and はじめに＝９" 19 1 --pointer 'tap 200,40 tap 240,376'
same_as_keys "a tap on nothing" "" 1 --pointer 'tap 10,420 press 240,40 release'
same_as_keys "keys and pointer in turn" "5$(times $r 8)3$l" 1 \
    --keys 5 --pointer 'press 492,143 move 520,220' --keys 3 --keys "$l" --pointer 'release'

# The trace has a line for each key a gesture handed out.
keys=$("$tool" --pointer 'press 492,143 move 520,220 release tap 370,40' --trace |
    python3 -c 'import json, sys; print(*[json.loads(l)["key"] for l in sys.stdin])')
[[ $keys == "None $(times '28 ' 8)51" ]] || fail "trace of a drag and a tap: $keys"

bad_cases=(
    "--pointer"
    "--pointer drag"
    "--pointer press"
    "--pointer press 1"
    "--pointer press 1,"
    "--pointer move x,2"
    "--pointer tap 1,nan"
    "--pointer tap 0x10,2"
    "--pointer tap 1,2,3"
)
for case in "${bad_cases[@]}"; do
    read -r -a arguments <<<"$case"
    "$tool" "${arguments[@]}" --png "$work/bad.png" >/dev/null 2>"$work/err"
    status=$?
    [[ $status == 2 ]] || fail "'$case' exits $status, not 2"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "'$case' does not give one line on stderr: $(cat "$work/err")"
    [[ ! -e $work/bad.png ]] || fail "'$case' left a picture behind"
done
"$tool" --help | grep -q -- '--pointer ACTIONS' || fail "--help does not tell of --pointer"

finish "pointer script"
