#!/usr/bin/env bash
# Installs what is missing, builds, and starts Varnolt.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -x build/app/varnolt ]; then
  exec build/app/varnolt "$@"
fi
echo "The program is not built yet (build/app/varnolt is missing)." >&2
exit 1
