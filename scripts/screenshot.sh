#!/usr/bin/env bash
# Builds Varnolt, starts a program under a virtual X display (Xvfb) and writes
# a PNG of the screen, so that anyone can see what a user sees.
#   ./scripts/screenshot.sh [output.png]      (default: build/screenshot.png)
#
# MODE=program (the default): Varnolt itself, with a sample database selected
#   and a table chosen; the main window alone is also written, next to the
#   screen, as <output>-window.png.
# MODE=gallery: the themed controls' gallery.
# MODE=update: the update window with two offered versions; the window alone
#   is also written as <output>-window.png.
#
# The program starts as a user's does, with its update check, but in a home of
# its own (empty settings and data folders, removed afterwards), so that the
# build's own update settings apply and nothing of yours is read or written.
# PRIVATE_HOME=0 runs it with your settings instead.
set -euo pipefail

MODE="${MODE:-program}"
# Seconds the program gets to open its windows before the screen is taken.
SETTLE_SECONDS="${SETTLE_SECONDS:-3}"
# Size and depth of the virtual screen (its background is white, so that
# dark windows stand out).
SCREEN="${SCREEN:-1280x800x24}"
GRABBER="${GRABBER:-build/tools/screengrab}"

cd "$(dirname "$0")/.."
out="${1:-build/screenshot.png}"

# The program to start and its arguments (relative to the project folder).
case "$MODE" in
  program)
    PROGRAM="${PROGRAM:-build/tools/app_screenshot}"
    PROGRAM_ARGS=(--stay --window "${out%.png}-window.png")
    ;;
  gallery)
    PROGRAM="${PROGRAM:-build/tools/controls_gallery}"
    PROGRAM_ARGS=()
    ;;
  update)
    PROGRAM="${PROGRAM:-build/tools/update_window_screenshot}"
    PROGRAM_ARGS=(--stay --window "${out%.png}-window.png")
    ;;
  *)
    echo "screenshot: MODE must be program, gallery or update" >&2
    exit 2
    ;;
esac

if [ "${SKIP_BUILD:-0}" != "1" ]; then
  ./scripts/build.sh
fi
for tool in "$PROGRAM" "$GRABBER"; do
  if [ ! -x "$tool" ]; then
    echo "screenshot: $tool is missing (did the build succeed?)" >&2
    exit 1
  fi
done
mkdir -p "$(dirname "$out")"

# One run inside the virtual display: start the program, wait, take the
# screen, stop the program again.
inner=$(cat <<'INNER'
set -u
unset QT_QPA_PLATFORM
"$PROGRAM" "${@}" &
pid=$!
sleep "$SETTLE_SECONDS"
if ! kill -0 "$pid" 2>/dev/null; then
  echo "screenshot: $PROGRAM ended before the screen was taken" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$GRABBER" "$OUT"
status=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
INNER
)
if [ "${PRIVATE_HOME:-1}" != "0" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime"
fi
export PROGRAM GRABBER SETTLE_SECONDS
export OUT="$out"
xvfb-run -a -s "-screen 0 $SCREEN -nolisten tcp -wr" bash -c "$inner" screenshot "${PROGRAM_ARGS[@]}"
