#!/usr/bin/env bash
# Builds and runs every test of Nimbra Flurr through CTest; GUI tests get a
# virtual X server. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

nimbra_install_missing "${NIMBRA_BUILD_PACKAGES[@]}" "${NIMBRA_TEST_PACKAGES[@]}"

BUILD_DIR=build-tests
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR"

# Tests never touch a real user's presets.
export NIMBRA_FLURR_USER_DATA="$PWD/$BUILD_DIR/test-user-data"
rm -rf "$NIMBRA_FLURR_USER_DATA"

run_ctest() {
    ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 "$@"
}
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1200x24" bash -c "$(declare -f run_ctest); BUILD_DIR='$BUILD_DIR' run_ctest"
else
    run_ctest
fi
