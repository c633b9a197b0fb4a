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

one_run() {  # output folder
    echo "'$converter' -q --jobs 1 ${PROFILE:+-p '$PROFILE'} -o '$1' --from-list '$work/list' --existing skip --json >/dev/null"
}

walls=() cpus=()
printf '%-6s %10s %10s %10s %10s %10s %10s %8s\n' round single_ms pair_ms single_cpu pair_cpu \
    wall_ratio cpu_ratio load
for round in $(seq 1 "$rounds"); do
    rm -rf "$work/single" "$work/pair"
    mkdir -p "$work/single" "$work/pair"
    read -r single_ms single_cpu < <(measure "$(one_run "$work/single")")
    read -r pair_ms pair_cpu < <(measure "$(one_run "$work/pair") & $(one_run "$work/pair"); wait")
    made=$(find "$work/pair" -type f ! -name '.*' | wc -l)
    [[ $made == "$files" ]] || { echo "the pair made $made outputs for $files files" >&2; exit 1; }
    wall=$(python3 -c "print(f'{$pair_ms / $single_ms:.3f}')")
    cpu=$(python3 -c "print(f'{$pair_cpu / $single_cpu:.3f}')")
    walls+=("$wall") cpus+=("$cpu")
    printf '%-6s %10s %10s %10s %10s %10s %10s %8s\n' "$round" "$single_ms" "$pair_ms" \
        "$single_cpu" "$pair_cpu" "$wall" "$cpu" "$(cut -d' ' -f1 /proc/loadavg)"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
echo "median pair/single wall: $(median "${walls[@]}")  cpu: $(median "${cpus[@]}")  (load now: $(cut -d' ' -f1-3 /proc/loadavg))"
