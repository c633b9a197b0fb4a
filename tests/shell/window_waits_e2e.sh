#!/usr/bin/env bash
# Files that would keep the real window waiting, on a virtual screen:
# 1. A pipe named like a cue sheet, added beside a tone: the sheet is refused
#    at once with its reason (no writer ever comes) and Start converts the tone.
# 2. Start pressed while a file is still being read (the encoder's probe of it
#    takes seconds: a stand-in encoder sleeps before it answers): a box says
#    that the conversion waits for the files being read; its Cancel calls the
#    start off (nothing starts when the file is in), and Start left to wait
#    begins once the file is in.
# Usage: window_waits_e2e.sh BUILD_DIR [SHOT_DIR]   (needs xvfb-run and xdotool)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_window.sh"
e2e_program "$build"
mkdir -p "$work/out" "$work/in"
printf '[System]\nDefOutput=%s/out/\n[General]\nOpenDestDir=0\n' "$work" >"$program/Config.ini"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=440:duration=2 "$work/in/tone.wav"
"$build/codecs/coder" -v error -f lavfi -i sine=frequency=660:duration=2 "$work/in/slow.wav"
mkfifo "$work/in/pipe.cue"

# The stand-in encoder: the real one, but a bare probe ("-i FILE") of a file
# named slow.wav answers after 8 seconds.
rm "$program/codecs"
mkdir "$program/codecs"
ln -s "$build/codecs/"* "$program/codecs/"
rm "$program/codecs/coder"
cat >"$program/codecs/coder" <<CODER
#!/bin/sh
if [ \$# -eq 2 ] && [ "\$1" = -i ] && [ "\${2##*/}" = slow.wav ]; then sleep 8; fi
exec "$build/codecs/coder" "\$@"
CODER
chmod +x "$program/codecs/coder"

cat >"$work/drive.sh" <<'DRIVE'
set -euo pipefail
program=$1 work=$2 shots=$3 lib=$4
source "$lib"
shot() { if [[ -n $shots ]]; then import -window root "$shots/$1.png"; fi; }
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
click_start() { xdotool mousemove $((X + 701)) $((Y + 460)) click 1; }

echo "1. a pipe named like a cue sheet"
start_window "$program" "$work/converter-1.log" "$work/in/pipe.cue" "$work/in/tone.wav"
wait_for_message Information  # the refusal, within moments
shot pipe-refused
xdotool key Return
sleep 0.5
click_start
wait_for_message Information  # the end of the batch
shot pipe-batch-done
close_window
ls "$work/out" >"$work/outputs-1"
rm -f "$work/out"/*

echo "2. Start while a file is being read, called off"
export QUILLON_PROBE=external
start_window "$program" "$work/converter-2.log" "$work/in/slow.wav"
click_start
wait_for_message Information  # the wait, said
shot start-waits
xdotool key Escape
sleep 0.5
if visible Information; then echo "the box stayed after Cancel"; exit 1; fi
sleep 8  # the file is in meanwhile
if visible Converting; then echo "a called-off start began"; exit 1; fi
shot start-called-off
kill "$pid"; wait "$pid" 2>/dev/null || true
[[ -z $(ls -A "$work/out") ]] || { echo "a called-off start converted"; exit 1; }

echo "3. Start while a file is being read, left to wait"
start_window "$program" "$work/converter-3.log" "$work/in/slow.wav"
click_start
wait_for_message Information  # the wait
for _ in $(seq 150); do visible Converting && break; sleep 0.1; done
visible Converting || { echo "the batch never began"; exit 1; }
for _ in $(seq 150); do visible Information && break; sleep 0.1; done
shot start-waited-done
close_window
ls "$work/out" >"$work/outputs-3"
DRIVE
xvfb-run -a -s '-screen 0 1024x768x24' bash "$work/drive.sh" "$program" "$work" "$shots" \
    "$here/e2e_window.sh"

status=0
for run in 1 3; do
    outputs=$(cat "$work/outputs-$run")
    expected=tone
    [[ $run -eq 3 ]] && expected=slow
    if [[ $(wc -l <<<"$outputs") -ne 1 || $outputs != "$expected".* ]]; then
        echo "run $run: expected one output of $expected, found: $outputs"; status=1
    fi
done
exit $status
