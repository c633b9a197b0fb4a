#!/usr/bin/env bash
# Re-draws the shipped skins (data/Skins/<name>/: SkinSetting.xml and every
# picture it names) with skinpainter, the drawing program in skinpainter/.
# The pictures in the repository are this script's output; the build only
# copies them. Run it after changing skinpainter/, then look at the previews
# and commit the changed files.
#
#   scripts/draw-skins.sh [BUILD_DIR] [PREVIEW_DIR]
#
# BUILD_DIR defaults to build/ (configured already, see README); PREVIEW_DIR,
# when given, receives <skin>-window.png (the window at rest),
# <skin>-switched.png (the same after switching to the skin at run time, which
# leaves the profile row 10 and the output row 5 pixels lower) and
# <skin>-strips.png (every button's four frames, twice as large).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
preview=${2:-}

# The pictures' text is set in DejaVu Sans; another face would change them all.
if ! fc-list 2>/dev/null | grep -q 'DejaVuSans\.ttf'; then
    echo "draw-skins: the DejaVu Sans font is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

cmake --build "$build" --target skinpainter
args=("$root/data/Skins")
[[ -n "$preview" ]] && args+=(--preview "$preview")
"$build/tools/skinpainter" "${args[@]}"
echo "Skins drawn into $root/data/Skins"
