#!/usr/bin/env bash
# Converts two files from the real window as a user would, on a virtual screen:
# Converter starts with both files on its command line, Start is clicked, the
# completion message is waited for, and both outputs are read back with ffprobe.
# Usage: window_batch_e2e.sh BUILD_DIR [SHOT_DIR]   (needs xvfb-run and xdotool)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_window.sh"
e2e_program "$build"
mkdir -p "$work/out" "$work/in"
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
program=$1 work=$2 shots=$3 lib=$4
shift 4
source "$lib"
start_window "$program" "$work/converter.log" "$@"
rm -f "$work/in/vanishing.flac"
# Start (1017): the middle of its place in the template and in the Default skin.
xdotool mousemove $((X + 701)) $((Y + 460)) click 1
for _ in $(seq 50); do
    xdotool search --name '^Converting$' >/dev/null 2>&1 && break
    sleep 0.1
done
if [[ -n $shots ]]; then sleep 1.5; import -window root "$shots/progress-window.png"; fi
wait_for_message Information
if [[ -n $shots ]]; then import -window root "$shots/completion-message.png"; fi
close_window
DRIVE
xvfb-run -a -s '-screen 0 1024x768x24' bash "$work/drive.sh" "$program" "$work" "$shots" \
    "$here/e2e_window.sh" "${files[@]}"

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
