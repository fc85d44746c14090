#!/usr/bin/env bash
# Installs what is missing, builds the program (only what it needs: no tests,
# no benchmarks), and starts Varnolt.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0 ./scripts/build.sh varnolt
if [ -x build/app/varnolt ]; then
  exec build/app/varnolt "$@"
fi
echo "The program is not built yet (build/app/varnolt is missing)." >&2
exit 1
