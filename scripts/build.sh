#!/usr/bin/env bash
# Configures and builds Varnolt (used by run.sh and test.sh).
#   ./scripts/build.sh [target...]     builds the given targets, or everything
# In build/, or with SANITIZE=1 in build-asan/: the build with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer (no benchmarks there). With
# CI=true, warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 4)
if [ "${SANITIZE:-0}" = "1" ]; then
  dir=build-asan
  options=(-DVARNOLT_SANITIZE=ON -DVARNOLT_BENCHMARKS=OFF)
else
  dir=build
  options=()
fi
# CI (CI=true) builds with warnings as errors.
if [ "${CI:-}" = "true" ]; then
  options+=(-DVARNOLT_WERROR=ON)
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$jobs" "${targets[@]}"
