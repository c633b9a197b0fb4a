#!/bin/sh
# Screenshots of the main window as a user meets it, on virtual displays:
#   idle-1024x768.png        the window just started
#   hover-*.png, pressed-*.png   two buttons under the pointer and held down
#   second-start-1024x768.png    the window started again after Config.ini changed
#   idle-1920x1080.png       the window just started on a large screen
# The program runs from a copy of the program folder, so the build's own
# settings and log stay untouched.
# Usage: scripts/take-screenshots.sh [BUILD] [OUTPUT_FOLDER]
# Needs: sh scripts/install-deps.sh --screenshots (Xvfb, xdotool, ImageMagick).
set -eu
build=$(cd "${1:-build}" && pwd)
out=${2:-screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run sh scripts/install-deps.sh --screenshots" >&2; exit 1; }
done
[ -x "$build/Converter" ] || { echo "No program in $build: build the Converter target first." >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A private program folder: the program, its libraries and data.
app="$work/app"
mkdir -p "$app"
cp -a "$build/Converter" "$build"/*.so* "$app/"
for folder in Lang Profiles Skins codecs; do
    [ -e "$build/$folder" ] && cp -a "$build/$folder" "$app/"
done
skin_name=Default

# start_display WIDTHxHEIGHT: a virtual screen of that size becomes DISPLAY.
start_display() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    fifo="$work/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
    xvfb_pid=$!
    read -r number <"$fifo"
    export DISPLAY=":$number"
}

# start_program: starts the window and waits until it is on the screen.
start_program() {
    HOME="$work/home" "$app/Converter" >"$work/program.log" 2>&1 &
    app_pid=$!
    xdotool search --sync --onlyvisible --class Converter >/dev/null
    sleep 1
}

# stop_program: presses the close button, as a user does, and waits for the end.
stop_program() {
    click_button 1041
    wait "$app_pid" || true
    app_pid=""
}

shot() {
    sleep 0.4
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}

# The window's top-left corner on the screen.
window_origin() {
    xdotool search --onlyvisible --class Converter getwindowgeometry --shell | sed -n 's/^[XY]=//p' | head -n 2 | tr '\n' ' '
}

# button_centre ID: the centre of bitmap button ID as the skin places it, on screen.
button_centre() {
    set -- "$1" $(window_origin)
    awk -v id="$1" -v ox="$2" -v oy="$3" '
        function value(name,    s) { s = $0; if (!sub(".*<" name ">[ \t\r\n]*", "", s)) return 0; sub("<.*", "", s); return s + 0 }
        BEGIN { RS = "</BmpButton>" }
        index($0, "<BmpButtonID>" id "</BmpButtonID>") {
            print ox + value("left") + int(value("length") / 2), oy + value("top") + int(value("height") / 2); exit
        }' "$app/Skins/$skin_name/SkinSetting.xml"
}

click_button() {
    set -- $(button_centre "$1")
    xdotool mousemove "$1" "$2" click 1
}

# hover_and_press ID NAME: the pointer over the button, then held down on it;
# the pointer leaves before the release, so nothing is clicked.
hover_and_press() {
    set -- "$2" $(button_centre "$1")
    xdotool mousemove 5 5
    sleep 0.2
    xdotool mousemove "$2" "$3"
    shot "hover-$1"
    xdotool mousedown 1
    shot "pressed-$1"
    xdotool mousemove 5 5 mouseup 1
}

mkdir -p "$work/home"
start_display 1024x768
start_program
shot idle-1024x768
hover_and_press 1017 start
hover_and_press 1000 add
stop_program

# A second start with settings a user changed by hand: another output folder,
# and the second shipped skin when there is one.
sed -i 's|^DefOutput=.*|DefOutput=/home/quillon/Music/Converted|' "$app/Config.ini"
for other in "$app"/Skins/*/SkinSetting.xml; do
    other=$(basename "$(dirname "$other")")
    if [ "$other" != Default ]; then
        skin_name=$other
        sed -i "s|^Skin=.*|Skin=$skin_name|" "$app/Config.ini"
        break
    fi
done
start_program
shot second-start-1024x768
stop_program

skin_name=Default
sed -i 's|^Skin=.*|Skin=Default|' "$app/Config.ini"
start_display 1920x1080
start_program
shot idle-1920x1080
stop_program
