#!/usr/bin/env bash
# Benchmark: quillon-convert --jobs 2 against --jobs 1, and the same encoder
# commands run by a plain loop and by xargs -P2, on 20 generated files of 30 s,
# in turns within each round, for several rounds. Prints each round and the
# medians of: the speed-up of --jobs 2 over --jobs 1, the speed-up of xargs -P2
# over the plain loop, and --jobs 2 time / xargs -P2 time.
# Meant for a machine with (at least) 2 free processors.
#
# Usage: bench/parallel.sh [BUILD_FOLDER] [ROUNDS]  (default: build 5)
#        SECONDS_PER_FILE=4 bench/parallel.sh ...   (default: 30)
#        PROFILE="MP3 ..." bench/parallel.sh ...     (default: the default profile)
set -euo pipefail
default_seconds=30
source "$(dirname "$0")/bench_common.sh"

make_inputs
learn_commands
{ echo 'out=$1'; cat "$work/commands.sh"; } >"$work/plain.sh"

run_jobs() { "$converter" -q --jobs "$1" "${profile_args[@]}" -o "$work/out" "${inputs[@]}"; }
run_plain() { bash "$work/plain.sh" "$work/out"; }
# Each command line becomes one "bash -c" of its own, two at a time.
run_xargs() {
    tr '\n' '\0' <"$work/commands.sh" | out="$work/out" xargs -0 -P2 -n1 bash -c
}

speedups=() xargs_speedups=() vs_xargs=()
printf '%-6s %10s %10s %10s %10s %10s %10s %12s\n' round jobs1_ms jobs2_ms plain_ms xargs_ms \
    P2 xargs_P2 jobs2/xargs
for round in $(seq 1 "$rounds"); do
    if ((round % 2)); then
        j1=$(timed run_jobs 1); j2=$(timed run_jobs 2); p=$(timed run_plain); x=$(timed run_xargs)
    else
        x=$(timed run_xargs); p=$(timed run_plain); j2=$(timed run_jobs 2); j1=$(timed run_jobs 1)
    fi
    s=$(ratio "$j1" "$j2"); xs=$(ratio "$p" "$x"); vx=$(ratio "$j2" "$x")
    speedups+=("$s") xargs_speedups+=("$xs") vs_xargs+=("$vx")
    printf '%-6s %10d %10d %10d %10d %10s %10s %12s\n' "$round" $((j1 / 1000000)) \
        $((j2 / 1000000)) $((p / 1000000)) $((x / 1000000)) "$s" "$xs" "$vx"
done

echo
echo "$files files of $seconds s, medians over $rounds rounds:"
echo "  P2 = --jobs 1 time / --jobs 2 time:        $(median "${speedups[@]}")x"
echo "  plain loop time / xargs -P2 time:          $(median "${xargs_speedups[@]}")x"
echo "  --jobs 2 time / xargs -P2 time:            $(median "${vs_xargs[@]}")"
