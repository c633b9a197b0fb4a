#!/usr/bin/env bash
# quillon-convert on a small music collection, end to end with the real
# encoder and ffprobe: folders given as arguments, each naming mode, a re-run
# that skips what exists, hostile tags, the JSON lines, and the same list
# converted by two runs at once through GNU parallel into one output folder.
# Usage: collection_e2e.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../common/collection.sh"
convert=$build/quillon-convert
coder=$build/codecs/coder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# The shared collection, and a second album of the artist and a cover.
music=$work/music
make_collection "$coder" "$music"
mkdir -p "$music/Nina/Live"
collection_tone "$coder" "$music/Nina/Live/01.flac" -metadata artist=Nina -metadata album=Live \
    -metadata title=Opening -metadata track=1
echo "not media" >"$music/Nina/Blues/cover.jpg"

profile="MP3 - Standard Quality (128 kbps)"
run() {  # output folder, then options; prints the exit status
    local out=$1
    shift
    mkdir -p "$out"
    local code=0
    "$convert" -p "$profile" -o "$out" --jobs 2 "$@" >"$out.stdout" 2>"$out.stderr" || code=$?
    echo "$code"
}

# 1. Flat: every output in the output folder under its source's name; the
# second 01 gets a number.
[[ $(run "$work/flat" "$music") == 0 ]] || fail "flat run: $(cat "$work/flat.stderr")"
expect_outputs --codec mp3 "$work/flat" 01.mp3 "01(1).mp3" 02.mp3 untagged.mp3 hostile.mp3

# 2. The folder structure below the added folder.
[[ $(run "$work/tree" --keep-folders "$music/") == 0 ]] || fail "tree run: $(cat "$work/tree.stderr")"
expect_outputs --codec mp3 "$work/tree" Nina/Blues/01.mp3 Nina/Blues/02.mp3 Nina/Live/01.mp3 \
    Misc/untagged.mp3 Misc/deep/hostile.mp3

# 3. Names from the tags; the hostile ones stay inside the output folder.
pattern='{artist}/{album}/{track} {title}'
[[ $(run "$work/named" --name "$pattern" "$music") == 0 ]] ||
    fail "named run: $(cat "$work/named.stderr")"
expect_outputs --codec mp3 "$work/named" "Nina/Blues/01 Trouble.mp3" "Nina/Blues/02 Second.mp3" \
    "Nina/Live/01 Opening.mp3" "Unknown Artist/Unknown Album/untagged.mp3" \
    "_.._x/Unknown Album/a_b_c.mp3"
[[ -z $(find "$work" -maxdepth 1 -newer "$music/.hidden/secret.flac" -name 'x*') ]] ||
    fail "a file was written outside the output folder"

# 4. The same run again, skipping what exists: nothing converts, and it says so.
before=$(outputs "$work/named" | xargs -d '\n' -I{} stat -c '%Y %n' "$work/named/{}")
[[ $(run "$work/named" --name "$pattern" --existing skip --json "$music") == 0 ]] ||
    fail "skip run: $(cat "$work/named.stderr")"
[[ $(grep -c '"status":"skipped"' "$work/named.stdout") == 5 ]] ||
    fail "skip run JSON: $(cat "$work/named.stdout")"
[[ $(wc -l <"$work/named.stdout") == 5 ]] || fail "skip run wrote more than JSON on stdout"
grep -q 'skipped 5' "$work/named.stderr" || fail "skip run summary: $(cat "$work/named.stderr")"
after=$(outputs "$work/named" | xargs -d '\n' -I{} stat -c '%Y %n' "$work/named/{}")
[[ $before == "$after" ]] || fail "the skip run changed outputs"

# 5. Two runs at once (two machines), each given the whole list on standard
# input, into one output folder, as README's recipe drives them (':' is this
# machine's sshlogin): every source has exactly one output, converted once;
# the other run's line for it says another run converted it.
shared=$work/shared
mkdir -p "$shared"
find "$music" -name '*.flac' -o -name '*.wav' -o -name '*.ogg' | grep -v /.hidden/ >"$work/list"
count=$(wc -l <"$work/list")
parallel --will-cite --pipe --tee -j2 --sshlogin : \
    "'$convert' -p '$profile' -o '$shared' --jobs 1 --from-list - --existing skip --json --name '{artist}/{album}/{track} {title}' > '$work/json.{}' 2>'$work/log.{}'" \
    ::: 1 2 <"$work/list" || fail "parallel runs: $(cat "$work"/log.*)"
expect_outputs --codec mp3 "$shared" "Nina/Blues/01 Trouble.mp3" "Nina/Blues/02 Second.mp3" \
    "Nina/Live/01 Opening.mp3" "Unknown Artist/Unknown Album/untagged.mp3" \
    "_.._x/Unknown Album/a_b_c.mp3"
[[ -z $(find "$shared" -name '.quillon-unfinished-*') ]] || fail "unfinished files left"
converted=$(cat "$work"/json.* | grep -c '"status":"converted"' || true)
others=$(cat "$work"/json.* | grep -c '"status":"\(converted by another run\|skipped\)"' || true)
lines=$(cat "$work"/json.* | wc -l)
[[ $converted == "$count" && $others == "$count" && $lines == $((2 * count)) ]] ||
    fail "parallel JSON: $converted converted, $others by another run, $lines lines for $count files"
[[ -z $(find "$shared" -name '.quillon-claim-*') ]] || fail "claims left"
# Every line is one JSON object with the five fields.
cat "$work"/json.* | python3 -c '
import json, sys
for line in sys.stdin:
    entry = json.loads(line)
    assert set(entry) == {"source", "output", "status", "reason", "seconds"}, entry
' || fail "the JSON lines do not parse"
while IFS= read -r source; do
    [[ $(cat "$work"/json.* | grep -cF "\"source\":\"$source\"") == 2 ]] || fail "JSON of $source"
done <"$work/list"

echo "checked: flat, folder tree, tag names, re-run with skip, two runs at once ($count files)"
exit $status
