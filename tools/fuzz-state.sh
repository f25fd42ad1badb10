#!/usr/bin/env bash
# Builds the saved-state fuzzer with clang (libFuzzer, ASan, UBSan) and runs it
# for a bounded time from the committed seed corpus. Exits non-zero on any
# finding: a crash, a hang, running out of memory or a broken round trip.
# Usage: tools/fuzz-state.sh [BUILD_DIR] [SECONDS]
set -euo pipefail

cd "$(dirname "$0")/.."
build_dir=${1:-build-fuzz}
seconds=${2:-60}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOMBRIVOX_BUILD_FUZZ=ON -DOMBRIVOX_SANITIZE=fuzzer-no-link,address,undefined -DOMBRIVOX_BUILD_BENCH=OFF
cmake --build "$build_dir" --target ombrivox-state-fuzzer -j "$(nproc)"

mkdir -p "$build_dir/corpus"
"$build_dir/tests/fuzz/ombrivox-state-fuzzer" "$build_dir/corpus" tests/fuzz/corpus \
    -dict=tests/fuzz/state.dict -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build_dir/"
