#!/bin/sh
# Starts the main window of the program folder BUILD (default: build) and waits
# until it closes. Usage: scripts/run.sh [BUILD]
set -eu
build=${1:-build}
if [ ! -x "$build/Converter" ]; then
    echo "No program in $build: run 'make build' first." >&2
    exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is available (DISPLAY is not set), so the window cannot be shown." >&2
    exit 1
fi
exec "$build/Converter"
