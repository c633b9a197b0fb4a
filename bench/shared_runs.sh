#!/usr/bin/env bash
# Benchmark: two quillon-convert runs sharing one list and one output folder
# (--existing skip, --jobs 1 each, as two machines would) against one run
# with --jobs 1 on the same list, in turns within each round. Prints each
# round's wall times and CPU times (the runs and their encoders, from the
# kernel's accounting of ended children), the machine's load, and the medians
# of pair/single wall time and pair/single CPU time. Claims split the work,
# so the pair's CPU should be the single run's and its wall time about half.
# Meant for a machine with (at least) 2 free processors.
#
# Usage: bench/shared_runs.sh [BUILD_FOLDER] [ROUNDS]  (default: build 5)
#        SECONDS_PER_FILE=4 bench/shared_runs.sh ...   (default: 20)
set -euo pipefail
default_seconds=20
source "$(dirname "$0")/bench_common.sh"

make_inputs
printf '%s\n' "${inputs[@]}" >"$work/list"

# measure COMMAND...: "wall_ms cpu_ms" of COMMAND and everything it started.
measure() {
    python3 - "$@" <<'PY'
import os, resource, subprocess, sys, time
start = time.monotonic()
subprocess.run(["bash", "-c", sys.argv[1]], check=True)
wall = (time.monotonic() - start) * 1000
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.0f} {(usage.ru_utime + usage.ru_stime) * 1000:.0f}")
PY
}

one_run() {  # output folder [jobs]
    echo "'$converter' -q --jobs ${2:-1} ${PROFILE:+-p '$PROFILE'} -o '$1' --from-list '$work/list' --existing skip --json >/dev/null"
}

# Two encoders at once cost more CPU each than one alone (the processors
# share caches), so the pair's CPU is also set against one run with --jobs 2,
# which has the same two encoders at once and no claims: that ratio shows
# work done twice, if any.
walls=() cpus=() cpus2=()
printf '%-6s %10s %10s %10s %10s %10s %10s %10s %11s %8s\n' round single_ms pair_ms single_cpu \
    pair_cpu jobs2_cpu wall_ratio cpu_ratio cpu_vs_jobs2 load
for round in $(seq 1 "$rounds"); do
    rm -rf "$work/single" "$work/pair" "$work/jobs2"
    mkdir -p "$work/single" "$work/pair" "$work/jobs2"
    read -r single_ms single_cpu < <(measure "$(one_run "$work/single")")
    read -r _ jobs2_cpu < <(measure "$(one_run "$work/jobs2" 2)")
    read -r pair_ms pair_cpu < <(measure "$(one_run "$work/pair") & $(one_run "$work/pair"); wait")
    made=$(find "$work/pair" -type f ! -name '.*' | wc -l)
    [[ $made == "$files" ]] || { echo "the pair made $made outputs for $files files" >&2; exit 1; }
    wall=$(python3 -c "print(f'{$pair_ms / $single_ms:.3f}')")
    cpu=$(python3 -c "print(f'{$pair_cpu / $single_cpu:.3f}')")
    cpu2=$(python3 -c "print(f'{$pair_cpu / $jobs2_cpu:.3f}')")
    walls+=("$wall") cpus+=("$cpu") cpus2+=("$cpu2")
    printf '%-6s %10s %10s %10s %10s %10s %10s %10s %11s %8s\n' "$round" "$single_ms" "$pair_ms" \
        "$single_cpu" "$pair_cpu" "$jobs2_cpu" "$wall" "$cpu" "$cpu2" "$(cut -d' ' -f1 /proc/loadavg)"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
echo "median pair/single wall: $(median "${walls[@]}")  cpu: $(median "${cpus[@]}")" \
    " pair/jobs2 cpu: $(median "${cpus2[@]}")  (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
