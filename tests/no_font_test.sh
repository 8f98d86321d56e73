#!/usr/bin/env bash
# On a machine without a Japanese font both programs say which package to
# install, in one line, and exit with status 2, before they look for a
# display; a font file that cannot be read is reported the same way.
#   no_font_test.sh TWOCIRCLES SNAPSHOT
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fontconfig setup that knows no fonts at all.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$work/cache</cachedir></fontconfig>
CONF
failures=0
expect_refusal() {
    local what=$1 pattern=$2
    shift 2
    "$@" >/dev/null 2>"$work/err"
    local status=$?
    if [[ $status != 2 || $(wc -l <"$work/err") != 1 || $(cat "$work/err") != *"$pattern"* ]]; then
        echo "FAIL: $what: status $status, stderr: $(cat "$work/err")"
        failures=$((failures + 1))
    fi
}
for program in "$1" "$2 --png $work/x.png"; do
    read -r -a command <<<"$program"
    expect_refusal "${command[0]##*/} without fonts" fonts-ipafont-gothic \
        env -u TWOCIRCLES_FONT FONTCONFIG_FILE="$work/fonts.conf" "${command[@]}"
done
expect_refusal "snapshot with an unreadable font" "$work/none.ttf" \
    env TWOCIRCLES_FONT="$work/none.ttf" "$2" --png "$work/x.png"
[[ ! -e $work/x.png ]] || { echo "FAIL: a picture was written"; failures=$((failures + 1)); }
((failures == 0)) || exit 1
echo "no font: all checks passed"
