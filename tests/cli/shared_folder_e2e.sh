#!/usr/bin/env bash
# Two machines sharing one output folder, played by two sshfs mounts of one
# folder (through a throw-away ssh server on a free port of 127.0.0.1, with
# keys made for this test): a lock taken through one mount is not seen
# through the other, and RENAME_NOREPLACE is refused, as on many network
# folders. Runs given the same list with --existing skip must split the work:
# exactly one complete output per source, one "converted" per source in the
# JSON lines of all runs, nothing unfinished and no claim left, no failure.
# Then the stress case: 3 runs, one of them (in a PID namespace of its own,
# i.e. another machine as far as the others can tell) killed half-way; the
# others finish its work once its lease has run out.
# Usage: shared_folder_e2e.sh BUILD_DIR [--stress ROUNDS]
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
rounds=0
[[ ${2:-} == --stress ]] && rounds=${3:?rounds}
convert=$build/quillon-convert
coder=$build/codecs/coder
profile="MP3 - Standard Quality (128 kbps)"

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[[ -c /dev/fuse ]] || skip "FUSE is not available (no /dev/fuse)"
for tool in sshfs /usr/sbin/sshd ssh-keygen fusermount ffprobe; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh)"
done

work=$(mktemp -d)
[[ -n ${KEEP:-} ]] && echo "work: $work"
sshd_pid=""
cleanup() {
    for mount in "$work"/m1 "$work"/m2; do
        mountpoint -q "$mount" 2>/dev/null && fusermount -u -z "$mount"
    done
    [[ -n $sshd_pid ]] && kill "$sshd_pid" 2>/dev/null
    [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# The ssh server: its own host key, one user key, a free port.
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p /run/sshd 2>/dev/null || true  # privilege separation; an ordinary user runs without
/usr/sbin/sshd -D -e -f /dev/null -o "ListenAddress=127.0.0.1:$port" -o "HostKey=$work/host_key" \
    -o "AuthorizedKeysFile=$work/authorized_keys" -o StrictModes=no -o PasswordAuthentication=no \
    -o KbdInteractiveAuthentication=no -o PermitRootLogin=prohibit-password -o UsePAM=no \
    -o "PidFile=$work/sshd.pid" -o "Subsystem=sftp internal-sftp" 2>"$work/sshd.log" &
sshd_pid=$!
mkdir -p "$work/shared" "$work/m1" "$work/m2"
mount_shared() {
    local tries
    for tries in $(seq 50); do
        sshfs -p "$port" -o "IdentityFile=$work/user_key" -o StrictHostKeyChecking=no \
            -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR \
            "$(id -un)@127.0.0.1:$work/shared" "$1" 2>"$work/sshfs.log" && return 0
        sleep 0.1
    done
    skip "sshfs cannot mount through the test's ssh server: $(cat "$work/sshfs.log" "$work/sshd.log")"
}
mount_shared "$work/m1"
mount_shared "$work/m2"
# The two mounts must share no locks, or they would not stand for two machines.
python3 - "$work/m1/probe" "$work/m2/probe" <<'PY' || echo "note: locks are shared between the mounts"
import fcntl, sys
a = open(sys.argv[1], "w"); fcntl.flock(a, fcntl.LOCK_EX)
b = open(sys.argv[2], "w"); fcntl.flock(b, fcntl.LOCK_EX | fcntl.LOCK_NB)
PY
rm -f "$work/m1/probe"

# The stress case plays a third machine by a PID namespace of its own.
if ((rounds > 0)) && ! unshare --pid --fork --mount-proc true 2>/dev/null; then
    skip "a PID namespace cannot be made here (unshare --pid needs root or user namespaces)"
fi

# The sources: tones of a few seconds, so that a run is killed while it converts.
count=12
((rounds > 0)) && count=60
mkdir -p "$work/music"
for i in $(seq -w 1 "$count"); do
    "$coder" -v error -nostdin -f lavfi -i "sine=frequency=$((200 + 10#$i * 10)):duration=6" \
        "$work/music/tone$i.flac"
done
ls "$work"/music/*.flac >"$work/list"

# run NAME MOUNT [PREFIX...]: one run on the whole list, into MOUNT/out.
run() {
    local name=$1 mount=$2
    shift 2
    "$@" "$convert" -p "$profile" -o "$mount/$outname" --jobs 1 --from-list "$work/list" \
        --existing skip --lease 3 --json >"$work/$name.jsonl" 2>"$work/$name.log"
}

# check LABEL RUNS...: one complete output per source, nothing left over, and
# the JSON lines of RUNS add up to one conversion per source.
check() {
    local label=$1 out=$work/shared/$outname
    shift
    local made
    made=$(find "$out" -maxdepth 1 -name '*.mp3' | wc -l)
    [[ $made == "$count" ]] || fail "$label: $made outputs for $count sources: $(ls -A "$out")"
    for i in $(seq -w 1 "$count"); do
        local seconds
        seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/tone$i.mp3" || true)
        awk -v s="${seconds:-0}" 'BEGIN { exit !(s > 5.8 && s < 6.2) }' ||
            fail "$label: tone$i.mp3 is not complete (${seconds:-unreadable} s)"
    done
    local left
    left=$(find "$out" -name '.quillon-*')
    [[ -z $left ]] || fail "$label: left over: $left"
    local lines converted
    lines=$(for name in "$@"; do cat "$work/$name.jsonl"; done)
    converted=$(grep -c '"status":"converted"' <<<"$lines" || true)
    [[ $converted == "$count" ]] || fail "$label: $converted converted for $count sources"
    ! grep -q '"status":"failed"' <<<"$lines" || fail "$label: a failure: $(grep failed <<<"$lines")"
    ! grep -q '"status":"skipped"' <<<"$lines" || fail "$label: a plain skip of shared work"
    for i in $(seq -w 1 "$count"); do
        [[ $(grep -c "tone$i.flac\",\"output\":\"[^\"]*\",\"status\":\"converted\"" <<<"$lines") == 1 ]] ||
            fail "$label: tone$i.flac was not converted exactly once"
    done
}

if ((rounds == 0)); then
    # Two machines, one list: the work is split, not done twice.
    outname=out
    mkdir -p "$work/shared/out"
    run a "$work/m1" &
    first=$!
    run b "$work/m2" || fail "run b: $(cat "$work/b.log")"
    wait "$first" || fail "run a: $(cat "$work/a.log")"
    check "two runs" a b
    by_other=$(cat "$work/a.jsonl" "$work/b.jsonl" | grep -c '"status":"converted by another run"' || true)
    [[ $by_other == "$count" ]] || fail "two runs: $by_other converted by another run"
    echo "two runs over two mounts: $count sources, a: $(grep -c '"converted"' "$work/a.jsonl") b: $(grep -c '"converted"' "$work/b.jsonl") converted"
    exit $status
fi

# The stress case, ROUNDS times: runs a and b, and c in a PID namespace of its
# own (another machine: its process cannot be looked up), killed half-way.
for round in $(seq "$rounds"); do
    # A folder of its own each round: sshfs keeps what it saw of a name for a
    # while, so a folder emptied under it would still show last round's files.
    outname=out$round
    mkdir -p "$work/shared/$outname"
    run a "$work/m1" &
    a=$!
    run b "$work/m2" &
    b=$!
    run c "$work/m1" unshare --pid --fork --mount-proc --kill-child &
    c=$!
    # Half-way: a third of the outputs are there.
    for wait in $(seq 600); do
        (($(find "$work/shared/$outname" -maxdepth 1 -name '*.mp3' | wc -l) >= count / 3)) && break
        sleep 0.1
    done
    kill -KILL "$c"
    wait "$c" 2>/dev/null || true
    wait "$a" || fail "round $round, run a: $(tail -3 "$work/a.log")"
    wait "$b" || fail "round $round, run b: $(tail -3 "$work/b.log")"
    before=$status
    check "round $round" a b c
    ((status == before)) && echo "round $round: passed (c converted $(grep -c '"converted"' "$work/c.jsonl" || true) before it was killed)"
    ((status == 0)) || break
done
exit $status
