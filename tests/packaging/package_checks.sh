#!/bin/sh
# The Debian package as the distribution's tools see it, and the program as
# it lands: packs the build with cpack, runs lintian on the package, unpacks it
# into a scratch root, validates its AppStream data and menu entry, runs the
# installed quillon-convert (--help, its completion, a real conversion through
# the relative codecs/coder link), and checks that `cmake --install` lays out
# the same manuals, completion and data.
#   package_checks.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/pack" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$scratch"/pack/*.deb)
echo "package: $(basename "$deb")"

# Every error and warning fails (README tells the notes it gives at the info level).
lintian --allow-root --fail-on error,warning "$deb" || fail "lintian"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
metainfo=$share/metainfo/org.quillon.audioconverter.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
desktop-file-validate "$share/applications/org.quillon.audioconverter.desktop" ||
    fail "desktop-file-validate"
for f in "$share/man/man1/quillon.1.gz" "$share/man/man1/quillon-convert.1.gz" \
    "$share/doc/quillon/copyright" "$share/doc/quillon/changelog.gz" \
    "$share/bash-completion/completions/quillon-convert"; do
    [ -s "$f" ] || fail "the package lacks ${f#"$root"}"
done

# The codecs links point into /usr relatively, so they hold in the scratch root.
for name in coder player; do
    target=$(readlink "$root/usr/lib/quillon/codecs/$name")
    case "$target" in /*) fail "codecs/$name is absolute: $target" ;; esac
    echo "codecs/$name -> $target"
done

"$root/usr/bin/quillon-convert" --help | grep -q "^Usage: quillon-convert" ||
    fail "the installed quillon-convert --help"
bash -c '. "$1" && complete -p quillon-convert' sh \
    "$share/bash-completion/completions/quillon-convert" | grep -q "_quillon_convert" ||
    fail "the installed completion does not register"

# A real conversion by the installed program, its encoder reached through the
# relative link (the scratch root's ffmpeg is the system's).
ln -s "$(command -v ffmpeg)" "$root/usr/bin/ffmpeg"
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=1" "$scratch/tone.wav"
mkdir "$scratch/home"
profile=$(HOME=$scratch/home "$root/usr/bin/quillon-convert" --list-profiles |
    sed -n 's/^  MP3 /MP3 /p' | sed 's/  (default)$//' | head -n 1)
HOME=$scratch/home "$root/usr/bin/quillon-convert" -q -p "$profile" -o "$scratch/out/new" \
    "$scratch/tone.wav" || fail "the installed quillon-convert did not convert"
codec=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$scratch/out/new/tone.mp3")
[ "$codec" = "mp3" ] || fail "the installed program's output holds '$codec', not mp3"

# cmake --install lays out the same files; a prefix outside /usr links the
# system's programs absolutely.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in share/man/man1/quillon.1.gz share/man/man1/quillon-convert.1.gz \
    share/bash-completion/completions/quillon-convert share/doc/quillon/copyright \
    share/metainfo/org.quillon.audioconverter.metainfo.xml; do
    [ -s "$scratch/prefix/$f" ] || fail "cmake --install lacks $f"
done
[ "$(readlink "$scratch/prefix/lib/quillon/codecs/coder")" = "$(command -v ffmpeg)" ] ||
    fail "codecs/coder under a prefix outside /usr"
echo "package: every check passed"
