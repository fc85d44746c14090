#!/usr/bin/env bash
# (Re)makes the generator tests' golden files: builds the sample database from
# tests/generators/fixtures/standard.sql with the sqlite3 tool and runs
# build/tools/generate for every case of tests/generators/golden/cases.tsv and
# every generator, into tests/generators/golden/<generator>/<case>.<ext>.
#
# Run it after a deliberate change to what a generator writes, then read the
# change (git diff tests/generators/golden) before committing it: the tests
# take these files as the truth.
#   SKIP_BUILD=1 ./scripts/make-golden.sh    (use the build as it is)
#   CHECK=1 ./scripts/make-golden.sh         (write them into a scratch folder
#                                             and fail on any difference)
set -euo pipefail
cd "$(dirname "$0")/.."

# The date the Swift headers carry; the generator tests set their clock to it.
TODAY=2024-02-29
golden=tests/generators/golden
generate=build/tools/generate
committed=$golden

if [ "${SKIP_BUILD:-0}" != "1" ]; then
  ./scripts/build.sh
fi
if [ ! -x "$generate" ]; then
  echo "make-golden: $generate is missing (did the build succeed?)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${CHECK:-0}" = "1" ]; then
  golden=$work/golden
  mkdir -p "$golden"
  cp "$committed/cases.tsv" "$golden/"
fi
sqlite3 "$work/standard.db" < tests/generators/fixtures/standard.sql

#          folder     generator  extension
outputs=( "recordset  xml        xml"
          "mbs        mbs        xml"
          "swift      swift      swift"
          "json       json       json" )
for output in "${outputs[@]}"; do
  read -r folder _ _ <<< "$output"
  rm -rf "${golden:?}/$folder"
  mkdir -p "$golden/$folder"
done

count=0
while IFS=$'\t' read -r name table; do
  case "$name" in ''|'#'*) continue ;; esac
  for output in "${outputs[@]}"; do
    read -r folder generator ext <<< "$output"
    "$generate" --today "$TODAY" "$work/standard.db" "$table" "$generator" "$golden/$folder/$name.$ext"
    count=$((count + 1))
  done
done < "$golden/cases.tsv"
if [ "${CHECK:-0}" = "1" ]; then
  if ! diff -r "$committed" "$golden"; then
    echo "make-golden: the generators' output differs from $committed (see above)" >&2
    exit 1
  fi
  echo "make-golden: the $count golden files are what the generators write"
else
  echo "make-golden: wrote $count files under $golden"
fi
