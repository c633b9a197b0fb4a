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
# XVFB_RUN_ARGS="-n 220" picks the display (default -a: the first free one).
window_batch_ns() {
    # shellcheck disable=SC2086,SC2016 # the arguments split into words; the script is for sh -c
    xvfb-run ${XVFB_RUN_ARGS:--a} -s '-screen 0 1024x768x24 -noreset' sh -c '
        "$0/Converter" "$1"/*.wav &
        app=$!
        sleep 4
        start=$(date +%s%N)
        xdotool mousemove 783 580 click 1
        while :; do
            done=$(find "$2" -maxdepth 1 -name "*.mp3" ! -name ".*" | wc -l)
            left=$(find "$2" -maxdepth 1 -name ".quillon-unfinished-*" | wc -l)
            [ "$done" -ge "$3" ] && [ "$left" -eq 0 ] && break
            sleep 0.05
        done
        end=$(date +%s%N)
        kill $app 2>/dev/null || true
        echo $((end - start))
    ' "$1" "$2" "$3" "$4"
}
