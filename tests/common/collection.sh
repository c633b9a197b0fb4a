# Shared by the end-to-end runs on a music collection, through the command
# line and through the window (sourced by bash, not run).
#
# make_collection CODER MUSIC makes the collection below MUSIC with the encoder
# CODER: two tagged tracks of an album, an untagged file, tags that try to
# climb out of the output folder (on the OGG stream), a hidden folder and a
# link back up the tree. Every file is one second of a tone, as one more made
# with collection_tone CODER PATH [ARGS...] (ARGS go before the path).
#
# outputs OUT lists every file below OUT, relative to it, sorted.
# expect_outputs [--codec NAME] OUT PATHS... checks that OUT holds exactly
# PATHS, each one second long (and of codec NAME); it calls the caller's
# fail MESSAGE for each fault.

collection_tone() {
    local coder=$1 path=$2
    shift 2
    "$coder" -v error -nostdin -f lavfi -i sine=frequency=440:duration=1 "$@" "$path"
}

make_collection() {
    local coder=$1 music=$2
    mkdir -p "$music/Nina/Blues" "$music/Misc/deep" "$music/.hidden"
    collection_tone "$coder" "$music/Nina/Blues/01.flac" -metadata artist=Nina \
        -metadata album=Blues -metadata title=Trouble -metadata track=1/9
    collection_tone "$coder" "$music/Nina/Blues/02.flac" -metadata artist=Nina \
        -metadata album=Blues -metadata title=Second -metadata track=2/9
    collection_tone "$coder" "$music/Misc/untagged.wav"
    collection_tone "$coder" "$music/Misc/deep/hostile.ogg" -metadata:s:a artist=../../x \
        -metadata:s:a "title=a/b
c" -metadata:s:a album=..
    collection_tone "$coder" "$music/.hidden/secret.flac"
    ln -s .. "$music/Misc/deep/loop"
}

outputs() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

expect_outputs() {
    local codec="" out file expected duration found
    if [[ $1 == --codec ]]; then
        codec=$2
        shift 2
    fi
    out=$1
    shift
    expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
    [[ $(outputs "$out") == "$expected" ]] || {
        fail "outputs of $(basename "$out"):"
        diff <(echo "$expected") <(outputs "$out") || true
    }
    while IFS= read -r file; do
        duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$out/$file") ||
            { fail "unreadable: $file"; continue; }
        awk -v d="$duration" 'BEGIN { exit !(d > 0.9 && d < 1.2) }' || fail "$file: $duration s"
        if [[ -n $codec ]]; then
            found=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name \
                -of default=nw=1:nk=1 "$out/$file") || true
            [[ $found == "$codec" ]] || fail "$file: codec $found"
        fi
    done < <(outputs "$out")
}
