#!/usr/bin/env bash
# A music collection converted from the real window on a virtual screen: the
# collection's folder is given on Converter's command line, the [Output]
# options of Config.ini choose the naming, Start is clicked and the completion
# message waited for; the outputs are read back with ffprobe. Runs: flat names,
# the folder structure, names from tags, and the tag names again with "skip",
# which converts nothing and says so.
# Usage: collection_window_e2e.sh BUILD_DIR [SHOT_DIR]   (needs xvfb-run and xdotool)
# With SHOT_DIR it also pictures the options dialog on both skins and the
# completion message of the run that skips.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_window.sh"
source "$here/../common/collection.sh"
e2e_program "$build"
status=0
fail() { echo "FAIL: $*"; status=1; }

music=$work/music
make_collection "$build/codecs/coder" "$music"

cat >"$work/drive.sh" <<'DRIVE'
set -euo pipefail
program=$1 work=$2 shot=$3 skin=$4 lib=$5
shift 5
source "$lib"
start_window "$program" "$work/converter.log" "$@"
if [[ $shot == options ]]; then
    # The first row selected, then Help > Options...: the dialog with its example.
    list_top=108; [[ $skin == Dark ]] && list_top=168
    xdotool mousemove $((X + 120)) $((Y + list_top + 30)) click 1
    sleep 0.3
    xdotool mousemove $((X + 740)) $((Y + 20)) click 1
    sleep 0.5
    xdotool key Down Down Down Return
    sleep 1
    import -window root "$work/shot.png"
    xdotool key Escape
    sleep 0.3
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit 0
fi
start_y=460; [[ $skin == Dark ]] && start_y=482
xdotool mousemove $((X + 701)) $((Y + start_y)) click 1
wait_for_message Information
if [[ $shot == end ]]; then import -window root "$work/shot.png"; fi
close_window
DRIVE

# One run of the window with `skin` and the [Output] lines given; `shot`:
# none, options or end.
run_window() {
    local out=$1 skin=$2 shot=$3 output=$4
    mkdir -p "$out"
    printf '[System]\nSkin=%s\nDefOutput=%s/\n[General]\nOpenDestDir=0\n[Output]\n%s\n' \
        "$skin" "$out" "$output" >"$program/Config.ini"
    xvfb-run "${display[@]}" -s '-screen 0 1024x768x24' bash "$work/drive.sh" "$program" "$work" "$shot" \
        "$skin" "$here/e2e_window.sh" "$music"
}
# Screenshots on the display set aside for them (QUILLON_SHOT_DISPLAY), tests on any free one.
display=(-a)
[[ -n $shots && -n ${QUILLON_SHOT_DISPLAY:-} ]] && display=(-n "$QUILLON_SHOT_DISPLAY")
skipped_in_log() { cat "$program"/Scribe/* 2>/dev/null | grep -c 'Skipped, the output exists' || true; }

run_window "$work/flat" Default none "NamePattern="
expect_outputs "$work/flat" 01.mp3 02.mp3 untagged.mp3 hostile.mp3

run_window "$work/tree" Default none "KeepFolders=1"
expect_outputs "$work/tree" Nina/Blues/01.mp3 Nina/Blues/02.mp3 Misc/untagged.mp3 \
    Misc/deep/hostile.mp3

pattern='NamePattern={artist}/{album}/{track} {title}'
run_window "$work/named" Default none "$pattern"
named=("Nina/Blues/01 Trouble.mp3" "Nina/Blues/02 Second.mp3"
    "Unknown Artist/Unknown Album/untagged.mp3" "_.._x/Unknown Album/a_b_c.mp3")
expect_outputs "$work/named" "${named[@]}"

before=$(cd "$work/named" && find . -type f -printf '%T@ %P\n' | sort)
logged=$(skipped_in_log)
shot=none
[[ -n $shots ]] && shot=end
run_window "$work/named" Default "$shot" "$pattern
WhenExists=skip"
[[ -n $shots ]] && cp "$work/shot.png" "$shots/end-message-skipped.png"
[[ $(cd "$work/named" && find . -type f -printf '%T@ %P\n' | sort) == "$before" ]] ||
    fail "the run with skip changed the outputs"
[[ $(($(skipped_in_log) - logged)) == 4 ]] || fail "the run with skip did not skip 4 files"

if [[ -n $shots ]]; then
    for skin in Default Dark; do
        run_window "$work/shot-$skin" "$skin" options "$pattern
WhenExists=skip
KeepFolders=0"
        cp "$work/shot.png" "$shots/options-output-$skin.png"
    done
fi
echo "checked: flat, folder tree, tag names, re-run with skip"
exit $status
