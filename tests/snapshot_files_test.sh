#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The snapshot tool's files: what --png may replace, that a run which does
# not finish leaves nothing behind, memory at the largest scale, key files
# of any length, and messages that stay one line.
#   snapshot_files_test.sh TOOL
# TWOCIRCLES_SANITIZED=1 leaves out the checks that limit or weigh memory,
# which mean nothing under AddressSanitizer.
set -u
set -m # background runs keep SIGINT and SIGQUIT, as in a terminal
ulimit -c 0
tool=$1
source "$(dirname "$0")/shell_test.sh"
sanitized=${TWOCIRCLES_SANITIZED:-0}

# Every name in folder $1 but the ones given after it, one per line.
files_in() {
    local dir=$1 name
    shift
    local -a skip=()
    for name in "$@"; do
        skip+=(-not -name "$name")
    done
    find "$dir" -mindepth 1 -maxdepth 1 "${skip[@]}" -printf '%P\n' | sort
}

# $1 ran with status $2, wanting status $3 and one line on stderr ($work/err)
# holding $4.
one_line() {
    local what=$1 got=$2 status=$3 pattern=$4
    if [[ $got != "$status" ]]; then
        fail "$what: status $got, not $status; stderr: $(cat "$work/err")"
    elif [[ $(wc -l <"$work/err") != 1 || $(cat "$work/err") != *"$pattern"* ]]; then
        fail "$what: stderr is not one line with \"$pattern\": $(cat "$work/err")"
    fi
}

# --- What --png may replace -------------------------------------------------
t=$work/targets
mkdir "$t" "$t/dir"
mkfifo "$t/fifo"
echo kept >"$t/regular"
ln -s regular "$t/to-regular"
# A device of its own where the test may make one: a tool that replaced
# the device would, run as root, take /dev/null away from the machine.
null=/dev/null
if mknod "$t/null" c 1 3 2>/dev/null; then
    null=$t/null
fi
ln -s "$null" "$t/to-null"
ln -s dir "$t/to-dir"
ln -s missing "$t/dangling"
# target | status | what stderr says ("" for nothing) | what the name is after
cases=(
    "fifo|2|is not a regular file|p"
    "$null|2|is not a regular file|c"
    "to-null|2|is not a regular file|l"
    "dir|2|is a folder|d"
    "to-dir|2|is a folder|l"
    "to-regular|0||f"
    "dangling|0||f"
    "new.png|0||f"
)
for case in "${cases[@]}"; do
    IFS='|' read -r target status pattern type <<<"$case"
    [[ $target == /* ]] || target=$t/$target
    "$tool" --png "$target" 2>"$work/err"
    got=$?
    if [[ -n $pattern ]]; then
        one_line "--png $target" "$got" "$status" "$pattern"
    elif [[ $got != 0 || -s $work/err ]]; then
        fail "--png $target: status $got, $(cat "$work/err")"
    fi
    now=$(find "$target" -maxdepth 0 -printf %y)
    [[ $now == "$type" ]] || fail "--png $target: the name is now of type $now, not $type"
done
[[ $(cat "$t/regular") == kept ]] || fail "the file a replaced link pointed to was changed"
leftovers=$(files_in "$t" dir fifo null regular to-regular to-null to-dir dangling new.png)
[[ -z $leftovers ]] || fail "left behind next to the targets: $leftovers"

# The picture may not replace what the run reads: the font, a key file, the
# file standard input reads keys from; not through a link either.
cp "$TWOCIRCLES_FONT" "$t/font.ttf"
printf '→→' >"$t/lesson.keys"
ln -s lesson.keys "$t/to-lesson"
# what | the picture | more arguments
cases=(
    "the font|$t/font.ttf|"
    "a key file|$t/lesson.keys|--keys-file $t/lesson.keys"
    "a key file through a link|$t/lesson.keys|--keys-file $t/to-lesson"
    "a link to a key file|$t/to-lesson|--keys-file $t/lesson.keys"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what target more <<<"$case"
    TWOCIRCLES_FONT=$t/font.ttf "$tool" --keys 53 $more --png "$target" 2>"$work/err"
    one_line "--png onto $what" $? 2 "which the picture would replace"
done
"$tool" --keys-file - --png "$t/lesson.keys" <"$t/lesson.keys" 2>"$work/err"
one_line "--png onto the keys of standard input" $? 2 "which the picture would replace"
cmp -s "$TWOCIRCLES_FONT" "$t/font.ttf" || fail "the font was changed"
[[ $(cat "$t/lesson.keys") == '→→' && -L $t/to-lesson ]] || fail "the key file or its link was changed"
rm "$t/font.ttf" "$t/lesson.keys" "$t/to-lesson"

# The picture's mode follows the umask, whatever mode the temporary had.
for mask in 022 077 002; do
    (umask "$mask" && "$tool" --png "$work/mode.png")
    want=$(printf '%o' $((0666 & ~8#$mask)))
    [[ $(stat -c %a "$work/mode.png") == "$want" ]] || fail "umask $mask: mode $(stat -c %a "$work/mode.png"), not $want"
done
rm -f "$work/mode.png"

# --- Runs that do not finish leave nothing behind ---------------------------
# The tool waits for keys from a FIFO with its picture's file open; then the
# signal comes. The file has no name while it is written, so that even
# SIGKILL, which no handler sees, leaves nothing.
s=$work/signals
mkdir "$s"
mkfifo "$work/keys"
# Whether process $1 has a file in the folder $2 open, named or not.
writes_in() {
    local link
    for link in /proc/"$1"/fd/*; do
        [[ $(readlink "$link") == "$2"/* ]] && return 0
    done
    return 1
}
for signal in INT TERM HUP QUIT PIPE XFSZ KILL USR1 USR2 ALRM VTALRM PROF IO ABRT SEGV BUS; do
    "$tool" --keys-file "$work/keys" --png "$s/out.png" 2>/dev/null &
    pid=$!
    exec 3<>"$work/keys" # read and write: opens without waiting for the tool
    printf '→→' >&3
    for _ in $(seq 400); do
        writes_in "$pid" "$s" && break
        sleep 0.05
    done
    writes_in "$pid" "$s" || fail "SIG$signal: no picture file open while the run waits"
    kill -s "$signal" "$pid"
    wait "$pid"
    got=$?
    exec 3>&-
    want=$((128 + $(kill -l "$signal")))
    # AddressSanitizer takes SIGSEGV and SIGBUS for its own report.
    if [[ $got != "$want" ]] && ! { ((sanitized)) && [[ $signal == SEGV || $signal == BUS ]]; }; then
        fail "SIG$signal: status $got, not $want"
    fi
    leftovers=$(files_in "$s")
    [[ -z $leftovers ]] || fail "SIG$signal left behind: $leftovers"
    rm -f "$s"/* "$s"/.[!.]*
done

# Without /proc an unnamed file cannot be named: the picture goes to a named
# temporary beside the target, which the signals that can be caught remove.
# (AddressSanitizer cannot start without /proc.)
if ((!sanitized)) && unshare --map-root-user --mount true 2>/dev/null; then
    unshare --map-root-user --mount bash -c '
        tool=$1 s=$2 keys=$3
        set -m # background runs keep SIGINT and SIGQUIT
        mount -t tmpfs none /proc || exit 3
        for signal in INT TERM HUP QUIT PIPE XFSZ; do
            "$tool" --keys-file "$keys" --png "$s/out.png" 2>/dev/null &
            pid=$!
            exec 3<>"$keys"
            printf "→→" >&3
            for _ in $(seq 400); do
                compgen -G "$s/.twocircles-*" >/dev/null && break
                sleep 0.05
            done
            compgen -G "$s/.twocircles-*" >/dev/null || { echo "SIG$signal: no named temporary"; exit 1; }
            kill -s "$signal" "$pid"
            wait "$pid"
            exec 3>&-
            [[ -z $(ls -A "$s") ]] || { echo "SIG$signal left behind: $(ls -A "$s")"; exit 1; }
        done
        "$tool" --keys 5 --png "$s/out.png" && [[ $(ls -A "$s") == out.png ]] ||
            { echo "no picture, or more than the picture: $(ls -A "$s")"; exit 1; }
        ' _ "$tool" "$s" "$work/keys" >"$work/err" 2>&1
    got=$?
    [[ $got == 0 ]] || fail "the named temporary without /proc (status $got): $(cat "$work/err")"
    rm -f "$s"/* "$s"/.[!.]*
else
    echo "note: no mount namespace here (or sanitized), so the named temporary is left out"
fi

# Errors found once the temporary is made: a font that cannot be read, a
# trace that cannot be written, a key file that turns out bad.
printf '→\xff' >"$work/late-error.keys"
TWOCIRCLES_FONT=$work/none.ttf "$tool" --png "$s/out.png" 2>"$work/err"
one_line "a missing font" $? 2 "none.ttf"
"$tool" --trace --png "$s/out.png" 2>"$work/err" >&-
one_line "a closed standard output" $? 2 "cannot write the trace"
"$tool" --keys-file "$work/late-error.keys" --png "$s/out.png" 2>"$work/err"
one_line "a key file bad after its first key" $? 2 "not valid UTF-8"
leftovers=$(files_in "$s")
[[ -z $leftovers ]] || fail "errors after the temporary was made left behind: $leftovers"

# The same from where such signals come: a reader that stops early, a file
# size limit, and memory running out.
"$tool" --keys "$(printf '6%.0s' $(seq 400))" --trace --png "$s/out.png" | head -n 1 >/dev/null
got=${PIPESTATUS[0]}
[[ $got == 141 ]] || fail "trace into a closed pipe: status $got, not 141"
(ulimit -f 2 && "$tool" --scale 4 --png "$s/out.png" 2>/dev/null)
got=$?
[[ $got == 153 ]] || fail "over the file size limit: status $got, not 153"
if ((!sanitized)); then
    (ulimit -v 100000 && "$tool" --scale 16 --png "$s/out.png" 2>"$work/err")
    one_line "out of memory" $? 1 "twocircles-snapshot: out of memory"
    # Tighter, until the font no longer fits: a lack of memory still, never
    # a font that cannot be read. (Tighter yet, the program cannot start.)
    short=0
    for limit in $(seq 7000 100 10000); do
        (ulimit -v "$limit" && "$tool" --png "$work/tight.png" 2>"$work/err")
        got=$?
        grep -q font "$work/err" && fail "under ulimit -v $limit the font is blamed: $(cat "$work/err")"
        if ((got == 1)); then
            one_line "--png under ulimit -v $limit" "$got" 1 "out of memory"
            ((++short))
        fi
    done
    ((short > 0)) || fail "no limit from 7000 to 10000 kB ran out of memory with the font"
    rm -f "$work/tight.png"
fi
leftovers=$(files_in "$s")
[[ -z $leftovers ]] || fail "a closed pipe, the size limit or a lack of memory left behind: $leftovers"

# A full disk: a tiny file system of its own, where a mount namespace can be
# made. One line, the system's reason, and nothing left.
if unshare --map-root-user --mount true 2>/dev/null; then
    mkdir "$work/full"
    unshare --map-root-user --mount bash -c \
        'mount -t tmpfs -o size=32k none "$1" && "$2" --scale 4 --png "$1/out.png" 2>"$3"
         status=$?; [[ -z $(ls -A "$1") ]] || echo "left behind: $(ls -A "$1")" >>"$3"; exit $status' \
        _ "$work/full" "$tool" "$work/err"
    one_line "a full disk" $? 2 "No space left on device"
else
    echo "note: no mount namespace here, so the full disk is left out"
fi

# --- Memory at the largest scale --------------------------------------------
# The two planes of 10240 x 6880 bytes are the picture; writing the PNG adds
# a row at a time. A full copy for the PNG (three bytes a pixel) would come
# to over 2.5 times the planes.
if ((!sanitized)); then
    peak=$(python3 - "$tool" "$work/big.png" <<'PY'
import resource, subprocess, sys
subprocess.run([sys.argv[1], "--scale", "16", "--png", sys.argv[2]], check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024)
PY
    )
    planes=$((2 * 10240 * 6880))
    [[ $(identify -format '%wx%h' "$work/big.png") == 10240x6880 ]] || fail "scale 16 is not 10240x6880"
    ((peak <= planes * 3 / 2)) || fail "scale 16 peaks at $peak bytes, over 1.5 x the planes ($planes)"
    rm -f "$work/big.png"
fi

# --- Key files --------------------------------------------------------------
trace() { "$tool" --trace "$@" 2>&1; }
printf '→→\n↓4\r\n3' >"$work/keys.txt"
want=$(trace --keys '→→↓43')
[[ $(trace --keys-file "$work/keys.txt") == "$want" ]] || fail "--keys-file differs from --keys"
[[ $(trace --keys-file - <"$work/keys.txt") == "$want" ]] || fail "--keys-file - differs from --keys"
printf '↓4' >"$work/middle.txt"
[[ $(trace --keys '→→' --keys-file "$work/middle.txt" --keys 3) == "$want" ]] ||
    fail "--keys-file between --keys is not pressed in its place"
[[ $(trace --keys-file "$work/middle.txt" --pointer 'tap 430,40') == "$(trace --keys '↓4' --pointer 'tap 430,40')" ]] ||
    fail "--pointer after --keys-file does not come after its keys"

# A character cut across reads: 4096 bytes of keys, then an arrow.
{ head -c 4095 /dev/zero | tr '\0' x && printf '→'; } >"$work/across.txt"
[[ $(trace --keys-file "$work/across.txt" | tail -n 1) == *'"key": 28'* ]] || fail "an arrow across two reads"

# An editor's byte-order mark at the start is no key; anywhere else it is
# a character no key types.
printf '\xef\xbb\xbf→→\n↓4\r\n3' >"$work/bom.txt"
[[ $(trace --keys-file "$work/bom.txt") == "$want" ]] || fail "--keys-file with a byte-order mark"
printf '→\xef\xbb\xbf' >"$work/late-bom.txt"

printf '→\xff' >"$work/bad-utf8.txt"
printf '→\xe2\x86' >"$work/cut.txt"
printf 'あ' >"$work/no-key.txt"
# what | file | what its one line holds
cases=(
    "a missing key file|$work/none.txt|No such file or directory"
    "a folder as the key file|$work|it is a folder"
    "bytes that are not UTF-8|$work/bad-utf8.txt|not valid UTF-8"
    "a character cut off at the end|$work/cut.txt|not valid UTF-8"
    "a character no key types|$work/no-key.txt|no key types the character U+3042"
    "a byte-order mark after the start|$work/late-bom.txt|no key types the character U+FEFF"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what file pattern <<<"$case"
    "$tool" --keys-file "$file" --png "$work/x.png" >/dev/null 2>"$work/err"
    one_line "$what" $? 2 "$pattern"
    [[ ! -e $work/x.png ]] || fail "$what: a picture was written"
done
"$tool" --keys-file "" --trace 2>"$work/err"
one_line "an empty --keys-file" $? 2 "needs a file name"

# Memory does not grow with the keys: ten times as many keys, the same peak
# (it grew by some 70 bytes a key when every key was kept).
if ((!sanitized)); then
    peaks=$(python3 - "$tool" <<'PY'
import resource, subprocess, sys
for n in (10000, 100000):
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    keys = ("6→4\n" * (n // 3 + 1))[: n + n // 3]
    subprocess.run([sys.argv[1], "--keys-file", "-", "--trace"], input=keys.encode(),
                   stdout=subprocess.DEVNULL, check=True)
    print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PY
    )
    read -r small large <<<"$(echo $peaks)"
    ((large - small < 1024)) || fail "peak memory grows with the keys: $small KiB, then $large KiB"
fi

# --- Names and messages -----------------------------------------------------
# The longest name a folder takes is a name the picture can have.
long=$(printf 'n%.0s' $(seq 251)).png
"$tool" --png "$work/$long" 2>"$work/err" || fail "a 255-byte file name: $(cat "$work/err")"
[[ -f $work/$long ]] || fail "no picture under a 255-byte name"
rm -f "$work/$long"

# Arguments echoed in a message cannot break its line or reach the terminal.
# (--pointer splits its text at the line break: its case has none.)
nasty=$'a\nb\e[2Jc'
options=(--png --scale "$nasty" --keys-file --pointer)
values=("$work/no/$nasty.png" "$nasty" "" "$work/$nasty" $'\e[2J')
for i in "${!options[@]}"; do
    arguments=("${options[i]}")
    [[ -n ${values[i]} ]] && arguments+=("${values[i]}")
    what=$(printf '%q ' "${arguments[@]}")
    "$tool" "${arguments[@]}" --trace >/dev/null 2>"$work/err"
    got=$?
    [[ $got == 2 && $(wc -l <"$work/err") == 1 ]] || fail "$what: status $got, $(wc -l <"$work/err") lines"
    grep -q $'\e' "$work/err" && fail "$what: an escape character reached stderr"
    grep -qF '\x1B[2J' "$work/err" || fail "$what: the argument is not shown escaped: $(cat -v "$work/err")"
done

finish "snapshot files"
