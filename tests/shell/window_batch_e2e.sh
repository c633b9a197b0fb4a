#!/usr/bin/env bash
# Converts two files from the real window as a user would, on a virtual screen:
# Converter starts with both files on its command line, Start is clicked, the
# completion message is waited for, and both outputs are read back with ffprobe.
# Usage: window_batch_e2e.sh BUILD_DIR [SHOT_DIR]   (needs xvfb-run and xdotool)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shots=${2:-}
# The bitmap buttons (Start among them) take clicks only where their skin
# picture is: without a skin there is nothing to press.
skins=${QUILLON_SKINS:-$build/Skins}
if [[ ! -f $skins/Default/SkinSetting.xml ]]; then
    echo "no Default skin in $skins: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program folder of its own, so that Config.ini and the log are the run's.
program=$work/program
mkdir -p "$program" "$work/out" "$work/in"
cp "$build/Converter" "$program/"
ln -s "$build"/*.so "$program/"  # the program's libraries sit beside it
for part in Lang Profiles codecs; do
    ln -s "$build/$part" "$program/$part"
done
# The skins of the build, or another folder of skins (QUILLON_SKINS).
ln -s "$skins" "$program/Skins"
printf '[System]\nDefOutput=%s/out/\n[General]\nOpenDestDir=0\n' "$work" >"$program/Config.ini"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=440:duration=180 "$work/in/first tone.wav"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=660:duration=2 -ac 2 "$work/in/second.flac"

# With screenshots, a third file vanishes after it was added, so that the
# completion message has a failure to name.
files=("$work/in/first tone.wav" "$work/in/second.flac")
if [[ -n $shots ]]; then
    cp "$work/in/second.flac" "$work/in/vanishing.flac"
    files+=("$work/in/vanishing.flac")
fi

cat >"$work/drive.sh" <<'DRIVE'
set -euo pipefail
program=$1 work=$2 shots=$3
shift 3
# A window manager draws the captions, where one is installed.
if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 0.5; fi
"$program/Converter" "$@" >"$work/converter.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Quillon Audio Converter$' 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.2
done
[[ -n $window ]] || { echo "no main window"; exit 1; }
sleep 3  # the files probed into the list
rm -f "$work/in/vanishing.flac"
# The window's place on the screen (a window manager may have reparented it).
X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
# Start (1017): the middle of its place in the template and in the Default skin.
xdotool mousemove $((X + 701)) $((Y + 460)) click 1
for _ in $(seq 50); do
    xdotool search --name '^Converting$' >/dev/null 2>&1 && break
    sleep 0.1
done
if [[ -n $shots ]]; then sleep 1.5; import -window root "$shots/progress-window.png"; fi
done_box=""
for _ in $(seq 300); do
    done_box=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -1) && [[ -n $done_box ]] && break
    sleep 0.2
done
[[ -n $done_box ]] || { echo "no completion message"; exit 1; }
sleep 0.5
if [[ -n $shots ]]; then import -window root "$shots/completion-message.png"; fi
xdotool key Return || true
sleep 0.5
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
DRIVE
xvfb-run -a -s '-screen 0 1024x768x24' bash "$work/drive.sh" "$program" "$work" "$shots" "${files[@]}"

status=0
# The outputs take the start-up profile's format.
for title in "first tone" "second"; do
    files=("$work/out/$title".*)
    file=${files[0]}
    if [[ ${#files[@]} -ne 1 || ! -s $file ]]; then
        echo "missing output: $title"; ls -la "$work/out"; status=1; continue
    fi
    if ! duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$file"); then
        echo "unreadable output: $file"; status=1; continue
    fi
    echo "$(basename "$file"): $duration s"
done
[[ $(ls -A "$work/out" | wc -l) -eq 2 ]] || { echo "unexpected files:"; ls -A "$work/out"; status=1; }
exit $status
