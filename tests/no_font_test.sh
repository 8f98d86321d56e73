#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How the programs find their font, and how they refuse one they cannot
# use: in one line, with status 2, before they look for a display (the
# desktop program's box for a font that fails once the window is open is
# the windowed part at the end).
#   no_font_test.sh TWOCIRCLES SNAPSHOT
# The scratch folder's name has a space, and the programs are called through
# links there, so that a path split on spaces fails the test.
set -u
source "$(dirname "$0")/shell_test.sh"
scratch=$work
trap 'rm -rf "$scratch"' EXIT
work="$scratch/with space"
mkdir "$work"
ln -s "$(realpath "$1")" "$work/twocircles"
ln -s "$(realpath "$2")" "$work/twocircles-snapshot"
twocircles="$work/twocircles"
snapshot="$work/twocircles-snapshot"
packaged=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
pinned=${TWOCIRCLES_FONT:-$packaged}
unset TWOCIRCLES_FONT

# fontconfig setups: one that knows no fonts, one that knows only a copy of
# the pinned font (so that it is found there when the packaged one is
# hidden), one that knows only a Latin font.
fonts_conf() {
    local dir=$1
    cat <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>${dir:+<dir>$dir</dir>}<cachedir>$work/cache</cachedir></fontconfig>
CONF
}
mkdir "$work/japanese" "$work/latin"
cp "$pinned" "$work/japanese/"
latin=$(find /usr/share/fonts -name 'DejaVuSans.ttf' -print -quit)
[[ -n $latin ]] && cp "$latin" "$work/latin/"
fonts_conf "" >"$work/none.conf"
fonts_conf "$work/japanese" >"$work/japanese.conf"
fonts_conf "$work/latin" >"$work/latin.conf"
mkfifo "$work/fifo.ttf"
mkdir "$work/dir.ttf"
ln -s "$pinned" "$work/link.ttf"

# Runs a command with the packaged font hidden, in a mount namespace of
# its own; fails with 77 where no namespace can be made.
hidden() {
    unshare --map-root-user --mount bash -c \
        'mount -t tmpfs none "$(dirname "$0")" && exec "$@"' "$packaged" "$@"
}
can_hide=0
[[ -e $packaged ]] && hidden true 2>/dev/null && can_hide=1

export TWOCIRCLES_FONT="$pinned"
"$snapshot" --keys 3 --png "$work/pinned.png" || fail "no picture with the pinned font"
unset TWOCIRCLES_FONT

# what | how to run it (split at spaces, WORK standing for the scratch
# folder) | status | what its one line on stderr holds ("" for no line, and
# the picture must then equal the pinned one)
: >"$work/empty.ttf"
cases=(
    "a font through a link|env TWOCIRCLES_FONT=WORK/link.ttf SNAPSHOT|0|"
    "a font file that does not exist|env TWOCIRCLES_FONT=WORK/none.ttf SNAPSHOT|2|WORK/none.ttf"
    "a FIFO as the font|env TWOCIRCLES_FONT=WORK/fifo.ttf SNAPSHOT|2|is not a regular file"
    "a folder as the font|env TWOCIRCLES_FONT=WORK/dir.ttf SNAPSHOT|2|is not a regular file"
    "a device as the font|env TWOCIRCLES_FONT=/dev/null SNAPSHOT|2|is not a regular file"
    "an empty font file|env TWOCIRCLES_FONT=WORK/empty.ttf SNAPSHOT|2|cannot read the font file"
)
# The packaged font is found without asking fontconfig.
[[ $pinned == "$packaged" ]] && cases+=(
    "the packaged font, fontconfig knowing none|env FONTCONFIG_FILE=WORK/none.conf SNAPSHOT|0|"
)
[[ -n $latin ]] && cases+=(
    "a font without the Japanese characters|env TWOCIRCLES_FONT=WORK/latin/DejaVuSans.ttf SNAPSHOT|2|has no glyph for '、' (U+3001); install IPAGothic with: sudo apt-get install fonts-ipafont-gothic"
)
if ((can_hide)); then
    cases+=(
        "no font at all (snapshot)|hidden env FONTCONFIG_FILE=WORK/none.conf SNAPSHOT|2|sudo apt-get install fonts-ipafont-gothic"
        "no font at all (desktop)|hidden env FONTCONFIG_FILE=WORK/none.conf TWOCIRCLES|2|sudo apt-get install fonts-ipafont-gothic"
        "the font through fontconfig|hidden env FONTCONFIG_FILE=WORK/japanese.conf SNAPSHOT|0|"
        "the desktop's font through fontconfig, then no display|hidden env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER FONTCONFIG_FILE=WORK/japanese.conf TWOCIRCLES|1|no display is available: DISPLAY is not set"
    )
    [[ -n $latin ]] && cases+=(
        "only a Latin font for fontconfig|hidden env FONTCONFIG_FILE=WORK/latin.conf SNAPSHOT|2|sudo apt-get install fonts-ipafont-gothic"
    )
else
    echo "note: no mount namespace here, so the runs without the packaged font are left out"
fi

for case in "${cases[@]}"; do
    IFS='|' read -r what how status pattern <<<"$case"
    pattern=${pattern//WORK/$work}
    read -r -a command <<<"$how"
    for i in "${!command[@]}"; do
        case ${command[i]} in
            SNAPSHOT) command[i]=$snapshot ;;
            TWOCIRCLES) command[i]=$twocircles ;;
            *) command[i]=${command[i]//WORK/$work} ;;
        esac
    done
    [[ ${command[-1]} == "$snapshot" ]] && command+=(--keys 3 --png "$work/x.png")
    rm -f "$work/x.png"
    if [[ ${command[0]} == hidden ]]; then
        hidden timeout 20 "${command[@]:1}" >/dev/null 2>"$work/err"
    else
        timeout 20 "${command[@]}" >/dev/null 2>"$work/err"
    fi
    got=$?
    if [[ $got != "$status" ]]; then
        fail "$what: status $got, not $status; stderr: $(cat "$work/err")"
    elif [[ -z $pattern ]]; then
        [[ ! -s $work/err ]] || fail "$what: said $(cat "$work/err")"
        if [[ ${command[-1]} == *.png ]]; then
            cmp -s "$work/x.png" "$work/pinned.png" || fail "$what: the picture is not the pinned font's"
        fi
    elif [[ $(wc -l <"$work/err") != 1 || $(cat "$work/err") != *"$pattern"* ]]; then
        fail "$what: stderr is not one line with \"$pattern\": $(cat "$work/err")"
    elif [[ -e $work/x.png ]]; then
        fail "$what: a picture was written"
    fi
done

finish fonts
