#!/usr/bin/env bash
# Configures, builds and runs every test. Usage: tools/build-and-test.sh [BUILD_DIR]
# OMBRIVOX_SANITIZE=address,undefined or =thread builds everything with those sanitizers.
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build}

cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIVOX_SANITIZE="${OMBRIVOX_SANITIZE:-}"
cmake --build "$build_dir" -j "$(nproc)"

# Tests that open windows or load editors need a display; give them a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
else
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
fi
