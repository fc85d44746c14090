#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first in build/, then
# once more in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer. SANITIZE=0 runs the first suite only, SANITIZE=1 the
# sanitizer suite only. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 4)

run_suite() {
  local dir=$1
  shift
  ./scripts/build.sh
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@"
}

case "${SANITIZE:-}" in
  1)
    source scripts/sanitizers.env
    run_suite build-asan "$@"
    ;;
  0)
    run_suite build "$@"
    ;;
  *)
    SANITIZE=0 run_suite build "$@"
    echo "== the same tests with AddressSanitizer, UBSan and LeakSanitizer (build-asan/) =="
    SANITIZE=1 "$0" "$@"
    ;;
esac
