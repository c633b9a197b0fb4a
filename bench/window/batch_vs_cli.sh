#!/usr/bin/env bash
# The window's batch (MultiThread on) against `quillon-convert --jobs 2` and a
# plain `xargs -P2` loop of the very same encoder commands, on the same 20
# generated files, in turn, for several rounds. The window is timed from the
# press of Start until every output is complete; its designed wait of 500 ms
# before the first task is part of that time and is also shown taken out.
# Usage: bench/window/batch_vs_cli.sh [BUILD_FOLDER] [ROUNDS]   (default: build 3)
#        SECONDS_PER_FILE=30 ... (default: 30)
# Needs xvfb-run and xdotool (scripts/install-deps.sh installs them);
# XVFB_RUN_ARGS="-n 220" picks the display (default -a: the first free one).
set -euo pipefail
default_seconds=30
source "$(dirname "$0")/../bench_common.sh"

make_inputs
learn_commands
tr '\n' '\0' <"$work/commands.sh" >"$work/commands.nul"

source "$(dirname "$0")/../window_program.sh"
copy_program "$build" "$work/program" "$work/out"

run_cli() { "$converter" -q --jobs 2 "${profile_args[@]}" -o "$work/out" "${inputs[@]}"; }
run_xargs() { out="$work/out" xargs -0 -P2 -n1 sh -c 'eval "$0"' <"$work/commands.nul"; }
# Prints the window's time in ns from the press of Start to the last output.
run_window() {
    rm -rf "$work/out" && mkdir -p "$work/out"
    printf '[System]\nMultiThread=1\nDefOutput=%s/\nOpenDestDir=0\n' "$work/out" \
        >"$work/program/Config.ini"
    window_batch_ns "$work/program" "$work/in" "$work/out" "$files"
}

printf '%-6s %10s %10s %10s %14s %14s\n' round window_ms cli_ms xargs_ms cli/window_ms cli/xargs_ms
w_ratios=() x_ratios=() w_sum=0 c_sum=0
for round in $(seq 1 "$rounds"); do
    w=$(run_window)
    c=$(timed run_cli)
    x=$(timed run_xargs)
    wr=$(ratio "$c" "$w") xr=$(ratio "$c" "$x")
    w_ratios+=("$wr") x_ratios+=("$xr")
    w_sum=$((w_sum + w)) c_sum=$((c_sum + c))
    printf '%-6s %10d %10d %10d %14s %14s\n' "$round" $((w / 1000000)) $((c / 1000000)) \
        $((x / 1000000)) "$wr" "$xr"
done
echo
echo "median speed of the window's batch against quillon-convert --jobs 2 (its time over the window's):" \
    "$(median "${w_ratios[@]}") (the 500 ms wait left out:" \
    "$(ratio "$c_sum" $((w_sum - rounds * 500000000))))"
echo "median time of quillon-convert --jobs 2 over the time of xargs -P2: $(median "${x_ratios[@]}")"
echo "($files files of $seconds s, $(nproc) cores; load: $(uptime | sed 's/.*load average/load average/'))"
