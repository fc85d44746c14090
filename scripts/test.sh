#!/usr/bin/env bash
# Installs what is missing, checks that the C++ sources are in the house style
# (./scripts/format.sh --check), builds, and runs every test: first in build/
# (and checks that the golden files are what the generators write), then once more
# in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer. SANITIZE=0 runs the first suite only, SANITIZE=1 the
# sanitizer suite only. Arguments go to ctest. The test programs give up
# root's right to ignore file permissions, so a run as root covers the tests
# of read-only folders too.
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

# The C++ sources are in the style of .clang-format.
check_format() {
  ./scripts/setup.sh
  ./scripts/format.sh --check
}

# The golden files are what the generators write today: remade into a scratch
# folder and compared, so that a generator change cannot land without them.
check_golden() {
  CHECK=1 SKIP_BUILD=1 ./scripts/make-golden.sh
}

case "${SANITIZE:-}" in
  1)
    source scripts/sanitizers.env
    run_suite build-asan "$@"
    ;;
  0)
    check_format
    run_suite build "$@"
    check_golden
    ;;
  *)
    check_format
    SANITIZE=0 run_suite build "$@"
    check_golden
    echo "== the same tests with AddressSanitizer, UBSan and LeakSanitizer (build-asan/) =="
    SANITIZE=1 "$0" "$@"
    ;;
esac
