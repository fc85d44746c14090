#!/usr/bin/env bash
# Formats Varnolt's C++ sources with clang-format and the style in .clang-format.
#   ./scripts/format.sh           formats every tracked *.cpp / *.h in place
#   ./scripts/format.sh --check   changes nothing; lists the files that differ
#                                 from the style and exits 1 when there are any
# CLANG_FORMAT names another clang-format binary. The style is tuned for
# clang-format 14 (Debian 12); other versions may format a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
if [ $# -gt 1 ]; then echo "usage: $0 [--check]" >&2; exit 2; fi

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "$clang_format not found; ./scripts/setup.sh installs it (package clang-format)." >&2
  exit 2
fi
version=$("$clang_format" --version | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p')
if [ "$version" != "14" ]; then
  echo "warning: $("$clang_format" --version) is not clang-format 14; its output may differ." >&2
fi

# Every tracked C++ source; the golden files and fixtures are data, not code.
files=()
while IFS= read -r -d '' f; do
  case "$f" in
    tests/generators/golden/*|*/fixtures/*) continue ;;
  esac
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#files[@]} -eq 0 ]; then
  echo "No C++ files found." >&2
  exit 2
fi

if [ "$check" = "0" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 4)" \
    "$clang_format" --style=file -i
  exit 0
fi

formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT
differ=0
for f in "${files[@]}"; do
  if ! "$clang_format" --style=file "$f" >"$formatted"; then
    echo "clang-format failed on $f" >&2
    exit 2
  fi
  if ! cmp -s "$formatted" "$f"; then
    echo "$f"
    differ=1
  fi
done
if [ "$differ" = "1" ]; then
  echo "These files differ from .clang-format; ./scripts/format.sh formats them." >&2
  exit 1
fi
exit 0
