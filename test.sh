#!/usr/bin/env bash
# Builds and runs every test of Nimbra Flurr through CTest, in three stages:
#   1. the normal build (g++, Release) with every test; GUI tests get a virtual X server;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer (clang): the whole suite again,
#      plus a short run of every fuzz target;
#   3. ThreadSanitizer (clang): the processor's thread tests only.
# Every stage runs even when an earlier one failed; a summary follows, and the
# script exits non-zero on any failure. NIMBRA_SKIP_SANITIZERS=1 runs stage 1 only.
set -uo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

nimbra_install_missing "${NIMBRA_BUILD_PACKAGES[@]}" "${NIMBRA_TEST_PACKAGES[@]}" || exit 1

source tests/sanitizers/options.sh

# Runs the command with a virtual X server unless one is there already.
with_display() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
    else
        "$@"
    fi
}

# Tests never touch a real user's presets.
fresh_user_data() { # build folder
    export NIMBRA_FLURR_USER_DATA="$PWD/$1/test-user-data"
    rm -rf "$NIMBRA_FLURR_USER_DATA"
}

stage_normal() {
    local dir=build-tests
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=ON -DNIMBRA_SANITIZE= || return 1
    cmake --build "$dir" || return 1
    fresh_user_data "$dir"
    with_display ctest --test-dir "$dir" --output-on-failure --timeout 600
}

stage_address() {
    local dir=build-asan
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNIMBRA_SANITIZE=address -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=OFF \
        -DNIMBRA_FUZZ_SECONDS=20 || return 1
    cmake --build "$dir" || return 1
    fresh_user_data "$dir"
    # Two at a time: the fuzz runs are single-threaded and time-bound. A real
    # host's scan cannot load a module that needs the sanitizer runtime.
    with_display ctest --test-dir "$dir" --output-on-failure --timeout 900 -j2 -E '^ClapQtractorScan$'
}

stage_thread() {
    local dir=build-tsan
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNIMBRA_SANITIZE=thread -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=OFF || return 1
    cmake --build "$dir" --target nimbra_thread_tests || return 1
    fresh_user_data "$dir"
    with_display "$dir/tests/nimbra_thread_tests"
}

names=()
results=()
times=()
run_stage() { # title function
    local title="$1" start=$SECONDS status
    echo
    echo "=== $title ==="
    "$2"
    status=$?
    names+=("$title")
    results+=("$([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)")")
    times+=("$((SECONDS - start))")
    return 0
}

run_stage "Normal build, all tests" stage_normal
if [ "${NIMBRA_SKIP_SANITIZERS:-0}" != 1 ]; then
    run_stage "AddressSanitizer + UBSan, all tests and fuzzing" stage_address
    run_stage "ThreadSanitizer, thread tests" stage_thread
fi

echo
echo "=== Summary ==="
failed=0
for i in "${!names[@]}"; do
    printf '  %-50s %-12s %4d s\n' "${names[$i]}" "${results[$i]}" "${times[$i]}"
    [ "${results[$i]}" = passed ] || failed=1
done
printf '  %-50s %-12s %4d s\n' "Total" "" "$SECONDS"
exit "$failed"
