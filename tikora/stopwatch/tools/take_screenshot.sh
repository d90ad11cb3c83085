#!/usr/bin/env bash
# Captures docs/tikora-stopwatches.png: runs the scene under Xvfb and grabs
# the frame (580 x 400 at 50,30) once the scene reports ready.
# Usage: take_screenshot.sh <build dir> <output png> [keypad]
set -euo pipefail
build=$1
out=$2
if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
"$build/tikora/stopwatch/stopwatch_screenshot_scene" 20 ${3:-} >"$fifo" &
scene=$!
read -r line <"$fifo"
[ "$line" = ready ]
sleep 1
import -window root -crop 580x400+50+30 +repage "$out"
kill "$scene"
wait "$scene" 2>/dev/null || true
rm -f "$fifo"
