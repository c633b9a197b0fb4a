# Shared by the window benchmarks (sourced, not run; plain sh).

# copy_program BUILD FOLDER OUTPUT: a program folder of the bench's own in
# FOLDER, made from the build folder BUILD, whose Config.ini sends outputs to
# OUTPUT, so the user's own Config.ini is never touched.
copy_program() {
    mkdir -p "$2"
    for item in Converter codecs Profiles Lang Skins help; do
        [ -e "$1/$item" ] && cp -a "$1/$item" "$2/"
    done
    cp -a "$1"/*.so* "$2/" 2>/dev/null || true
    printf '[System]\nDefOutput=%s/\n' "$3" >"$2/Config.ini"
}

# window_batch_ns PROGRAM INPUTS OUT FILES: starts the window of the program
# folder PROGRAM with the WAV files of the folder INPUTS on a virtual screen,
# presses Start, and prints the nanoseconds until FILES outputs are in OUT with
# no unfinished file left. The outputs go where PROGRAM's Config.ini says.
# The watch for the end starts no process: the encoders share two cores with
# it, and a loop of find, wc and sleep (some 80 processes a second) took their
# time and made the window look slower than it is. It looks every 10 ms.
# XVFB_RUN_ARGS="-n 220" picks the display (default -a: the first free one).
window_batch_ns() {
    # shellcheck disable=SC2086,SC2016 # the arguments split into words; the script is for bash -c
    xvfb-run ${XVFB_RUN_ARGS:--a} -s '-screen 0 1024x768x24 -noreset' bash -c '
        shopt -s nullglob
        "$0/Converter" "$1"/*.wav &
        app=$!
        sleep 4
        # A pipe nobody writes to: reading it with a time limit is a nap
        # that starts no process.
        nap=$(mktemp -u) && mkfifo "$nap" && exec 9<>"$nap" && rm -f "$nap"
        start=$(date +%s%N)
        xdotool mousemove 783 580 click 1
        while :; do
            done=("$2"/*.mp3)
            left=("$2"/.quillon-unfinished-*)
            [ "${#done[@]}" -ge "$3" ] && [ "${#left[@]}" -eq 0 ] && break
            read -r -t 0.01 -u 9 _ || true
        done
        end=$(date +%s%N)
        kill $app 2>/dev/null || true
        echo $((end - start))
    ' "$1" "$2" "$3" "$4"
}
