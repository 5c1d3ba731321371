#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, starting from its seed corpus. Inputs
# it discovers and any crashing input go to a work folder, never into the
# repository. Usage: run_fuzzer.sh BINARY SEED_FOLDER WORK_FOLDER SECONDS [libFuzzer options...]
set -euo pipefail
binary=$1
seeds=$2
work=$3
seconds=$4
shift 4

mkdir -p "$work/corpus" "$work/artifacts"
exec "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
