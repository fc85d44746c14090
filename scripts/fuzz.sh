#!/usr/bin/env bash
# Builds the update packet's fuzz target with clang (libFuzzer, AddressSanitizer,
# UBSan) in build-fuzz/ and runs it; not part of the test suite.
#   ./scripts/fuzz.sh [RUNS]      (default: 1000000 executions)
# The corpus grows in build-fuzz/corpus from the seeds in fuzz/seeds; a crash
# leaves its input in build-fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
runs="${1:-1000000}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed" >&2
  exit 1
fi
dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNOLT_FUZZ=ON -DBUILD_TESTING=OFF -DVARNOLT_BENCHMARKS=OFF
fi
cmake --build "$dir" --target update_packet_fuzzer -j"$(nproc 2>/dev/null || echo 4)"
mkdir -p "$dir/corpus"
cd "$dir"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
./fuzz/update_packet_fuzzer -runs="$runs" -max_len=4096 -print_final_stats=1 corpus ../fuzz/seeds
