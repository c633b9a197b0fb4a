# Shared by the end-to-end runs of the real window (sourced by bash, not run).
#
# Outside the virtual screen: e2e_program BUILD makes $work (removed on exit)
# and $program, a program folder of the run's own (so that Config.ini and the
# log are the run's) with the build's program, libraries, languages, profiles
# and encoder, and the build's skins or another folder of them
# (QUILLON_SKINS). Without a Default skin it ends the run as skipped: the
# bitmap buttons (Start among them) take clicks only where their picture is.
#
# On the virtual screen: start_window PROGRAM LOG ARGS... starts Converter and
# sets $pid, $window and the window's place $X, $Y; wait_for_message TITLE
# waits for a message box of that title; close_window ends the program.

e2e_program() {
    local build=$1 part
    skins=${QUILLON_SKINS:-$build/Skins}
    if [[ ! -f $skins/Default/SkinSetting.xml ]]; then
        echo "no Default skin in $skins: skipped"
        exit 77
    fi
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    program=$work/program
    mkdir -p "$program"
    cp "$build/Converter" "$program/"
    ln -s "$build"/*.so "$program/"  # the program's libraries sit beside it
    for part in Lang Profiles codecs; do ln -s "$build/$part" "$program/$part"; done
    ln -s "$skins" "$program/Skins"
}

start_window() {
    local program=$1 log=$2
    shift 2
    # A window manager draws the captions, where one is installed.
    if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 0.5; fi
    "$program/Converter" "$@" >"$log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Quillon Audio Converter$' 2>/dev/null | head -1) &&
            [[ -n $window ]] && break
        sleep 0.2
    done
    [[ -n $window ]] || { echo "no main window"; exit 1; }
    sleep 3  # the files probed into the list
    # The window's place on the screen (a window manager may have reparented it).
    X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
}

wait_for_message() {
    local box=""
    for _ in $(seq 300); do
        box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [[ -n $box ]] && break
        sleep 0.2
    done
    [[ -n $box ]] || { echo "no message \"$1\""; exit 1; }
    sleep 0.5
}

close_window() {
    xdotool key Return || true  # the message box
    sleep 0.5
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
