#!/usr/bin/env bash
# Converts two files from the real window as a user would, on a virtual screen:
# Converter starts with both files on its command line, Start is clicked, the
# completion message is waited for, and both outputs are read back with ffprobe.
# Usage: window_batch_e2e.sh BUILD_DIR [SHOT_DIR]   (needs xvfb-run and xdotool)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shots=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program folder of its own, so that Config.ini and the log are the run's.
program=$work/program
mkdir -p "$program" "$work/out" "$work/in"
cp "$build/Converter" "$program/"
for part in Lang Profiles Skins codecs; do
    [[ -e $build/$part ]] && ln -s "$build/$part" "$program/$part"
done
printf '[System]\nDefOutput=%s/out/\n[General]\nOpenDestDir=0\n' "$work" >"$program/Config.ini"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=440:duration=3 "$work/in/first tone.wav"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=660:duration=2 -ac 2 "$work/in/second.flac"

cat >"$work/drive.sh" <<'DRIVE'
set -euo pipefail
program=$1 work=$2 shots=$3
"$program/Converter" "$work/in/first tone.wav" "$work/in/second.flac" >"$work/converter.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Quillon Audio Converter$' 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.2
done
[[ -n $window ]] || { echo "no main window"; exit 1; }
sleep 3  # both files probed into the list
eval "$(xdotool getwindowgeometry --shell "$window")"
# Start (1017) sits at 405,264 (125 x 36) of the window.
xdotool mousemove $((X + 467)) $((Y + 282)) click 1
for _ in $(seq 50); do
    xdotool search --name '^Converting$' >/dev/null 2>&1 && break
    sleep 0.1
done
[[ -n $shots ]] && { sleep 0.6; import -window root "$shots/progress-window.png"; }
done_box=""
for _ in $(seq 300); do
    done_box=$(xdotool search --name '^Information$' 2>/dev/null | head -1) && [[ -n $done_box ]] && break
    sleep 0.2
done
[[ -n $done_box ]] || { echo "no completion message"; exit 1; }
sleep 0.5
[[ -n $shots ]] && import -window root "$shots/completion-message.png"
xdotool key --window "$done_box" Return
sleep 0.5
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
DRIVE
xvfb-run -a -s '-screen 0 1024x768x24' bash "$work/drive.sh" "$program" "$work" "$shots"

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
