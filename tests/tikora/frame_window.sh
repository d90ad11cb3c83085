#!/usr/bin/env bash
# Starts the real tikora under Xvfb and checks its frame window as the X
# server sees it: title "Tikora", 580 x 400 at 50,30.
set -euo pipefail
exe=$1
export exe
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$exe" & pid=$!
  info=""
  for _ in $(seq 100); do
    info=$(xwininfo -root -tree 2>/dev/null | grep "\"Tikora\": (" || true)
    [ -n "$info" ] && break
    sleep 0.1
  done
  alive=yes
  kill -0 "$pid" 2>/dev/null || alive=no
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "window: ${info:-none}; still running: $alive"
  [ "$alive" = yes ] && grep -Eq "\"Tikora\": \(.*\)  580x400\+50\+30 " <<<"$info"'
