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
  local log="$dir/Testing/suite.log"
  mkdir -p "$dir/Testing"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" | tee "$log"
  rerun_skipped_unprivileged "$dir" "$log"
}

# Root may write wherever it likes, so the tests that need a read-only folder
# skip when run as root. Run those once more as an ordinary user, so that a
# run as root (CI's) still shows that failed writes keep the old file.
rerun_skipped_unprivileged() {
  local dir=$1 log=$2
  [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null || return 0
  local names
  names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | sed 's/ *#.*$//')
  [ -n "$names" ] || return 0
  # (Only where an ordinary user can reach the build.)
  if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -r "$dir/CTestTestfile.cmake" 2>/dev/null; then
    echo "== $(printf '%s\n' "$names" | wc -l) tests skipped as root: the build cannot be reached as user nobody =="
    return 0
  fi
  local regex
  regex=$(printf '%s\n' "$names" | sed 's/[][\.*^$()+?{}|]/\\&/g' | paste -sd'|')
  local home
  home=$(mktemp -d)
  chmod 0777 "$home" "$dir/Testing"
  mkdir -p "$dir/Testing/Temporary" && chmod 0777 "$dir/Testing/Temporary"
  echo "== the tests skipped as root, as user nobody =="
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" TMPDIR=/tmp \
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" -R "^($regex)( .*)?\$" \
    | tee "$dir/Testing/unprivileged.log"
  rm -rf "$home"
  if grep -q '(Skipped)' "$dir/Testing/unprivileged.log"; then
    echo "tests still skipped as an ordinary user" >&2
    return 1
  fi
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
