#!/bin/sh
# Installs, with apt-get, the Debian packages that building, running and testing
# need; with --screenshots also those of scripts/take-screenshots.sh, and any
# package named on the command line (e.g. `clang libclang-rt-14-dev` for the
# fuzz build). Silent when everything is there already. Needs only sh (and root
# or sudo to install).
set -eu

# compiler and build tools; Qt Widgets; the XML parser; the test framework; the
# encoder and the player the program runs, and the media libraries the probe
# reads files with; the font configuration library the window loads at start;
# xdg-open, through which the program opens folders, the user guide and web
# pages; a font that stands in for Verdana; a virtual display and a pointer
# driven from a script for the tests that run the real window; Python for the
# test that checks the layering of the tree; GNU parallel for the test of a
# collection converted by several runs at once; an ssh server and sshfs for the
# test of two machines sharing an output folder (two mounts of one folder); the
# checkers of the Debian package, its AppStream data and its menu entry; time
# for the benchmarks that measure peak memory.
packages="g++ make cmake pkg-config qt6-base-dev libpugixml-dev libgtest-dev libgmock-dev
ffmpeg mplayer libavformat-dev libavcodec-dev libavutil-dev libfontconfig-dev xdg-utils fonts-dejavu-core
xvfb xauth xdotool python3 parallel openssh-server openssh-client sshfs lintian appstream
desktop-file-utils time"
for arg in "$@"; do
    case "$arg" in
    # screen captures, a browser that pictures the user guide's pages, a
    # window manager that draws the dialogs' captions
    --screenshots) packages="$packages imagemagick chromium openbox" ;;
    *) packages="$packages $arg" ;;
    esac
done

missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Run as root or install sudo to install:$missing" >&2
    exit 1
fi
# apt-get's own chatter goes to a log that is shown only when something fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# sudo resets the environment, so the setting is passed on the command line.
# shellcheck disable=SC2086 # one word per package
if ! { $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Installing the packages failed." >&2
    exit 1
fi
