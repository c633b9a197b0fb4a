#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build folder (`make fuzz` builds them) for
# SECONDS each, one after the other, at low priority. New inputs collect in
# BUILD/corpus/<name>/, crash inputs in BUILD/crashes/<name>/; copy a crash
# input into fuzz/regressions/<name>/ once it is mended, so that the test
# suite replays it. Exit status 1 when any target found a crash.
#   fuzz/run.sh [BUILD] [SECONDS] [NAME...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
    for program in "$build"/fuzz/fuzz_*; do names+=("${program##*/fuzz_}"); done
fi

# The targets write every input to a scratch file (and the settings writer
# syncs it to disk): in memory this costs far less.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

found=0
for name in "${names[@]}"; do
    program="$build/fuzz/fuzz_$name"
    [[ -x "$program" ]] || { echo "no fuzz program $program" >&2; exit 2; }
    corpus="$build/corpus/$name"
    crashes="$build/crashes/$name"
    mkdir -p "$corpus" "$crashes"
    seeds=(fuzz/corpus/"$name")
    [[ -d fuzz/regressions/$name ]] && seeds+=(fuzz/regressions/"$name")
    echo "== $name: ${seconds} s"
    start=$(date +%s)
    # Inputs up to 1 MiB, so that a size fault (a reader without a limit of its
    # own) can be found; every target has a seed of a few hundred KiB to start
    # from. libFuzzer still tries short inputs first. One process, one core.
    nice "$program" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -max_len="${FUZZ_MAX_LEN:-1048576}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$crashes/" 2>"$build/fuzz-$name.log"
    status=$?
    echo "   ran $(( $(date +%s) - start )) s, exit $status; $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" | awk '{print $2}') runs, corpus $(ls "$corpus" | wc -l) files, log $build/fuzz-$name.log"
    if [[ $status -ne 0 ]]; then
        found=1
        grep -m3 -E 'ERROR|runtime error|SUMMARY' "$build/fuzz-$name.log" | sed 's/^/   /'
        ls "$crashes" | sed 's/^/   crash input: /'
    fi
done
exit $found
