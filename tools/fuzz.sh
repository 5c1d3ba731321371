#!/usr/bin/env bash
# Runs the fuzz targets for longer than CI does, in the AddressSanitizer build,
# through the same CTest tests CI runs for 20 s each.
#   tools/fuzz.sh [SECONDS_EACH] [TARGET_REGEX]     (default: 600 s, every target)
# Discovered inputs accumulate in build-asan/fuzz-work/<target>/corpus and crashing
# inputs in build-asan/fuzz-work/<target>/artifacts; replay one with
#   build-asan/fuzz/<target> <file>
# ./test.sh sets the CI duration back.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-600}"
pattern="${2:-.}"
build=build-asan

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNIMBRA_SANITIZE=address -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=OFF \
    -DNIMBRA_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$build" --target nimbra_fuzz_targets

source tests/sanitizers/options.sh
export NIMBRA_FLURR_USER_DATA="$PWD/$build/fuzz-user-data"
mkdir -p "$build/fuzz-work"

# One at a time: each target gets a whole core for its time.
ctest --test-dir "$build" -L fuzz -R "$pattern" --output-on-failure -V 2>&1 \
    | tee "$build/fuzz-work/last-run.log" | grep -E "^[0-9]+: (stat::|Done|#[0-9]+ *DONE)|Test *#|tests passed|==ERROR|fuzz:"
