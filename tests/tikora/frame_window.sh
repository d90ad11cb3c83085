#!/usr/bin/env bash
# Starts the real tikora under Xvfb and checks its frame window as the X
# server sees it: title "Tikora", the whole window (frame and caption
# included) 580 x 400 at 50,30. Once without a window manager, once under
# openbox, which reports its frame through _NET_FRAME_EXTENTS.
set -euo pipefail
exe=$1
export exe

# Prints "WIDTHxHEIGHT+X+Y" of the frame window's outer rectangle, once it is
# what was asked for or after 10 s, and whether the program still runs.
check='
  "$exe" & pid=$!
  outer=none
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null | awk "/\"Tikora\": \\(/ {print \$1; exit}")
    if [ -n "$id" ]; then
      read -r x y w h < <(xwininfo -id "$id" |
        awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF}
             /^ *Width:/ {w=\$NF} /^ *Height:/ {h=\$NF} END {print x, y, w, h}")
      extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -o "[0-9, ]*$" | tr -d " " || true)
      IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
      outer="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
      [ "$outer" = "580x400+50+30" ] && break
    fi
    sleep 0.1
  done
  alive=yes
  kill -0 "$pid" 2>/dev/null || alive=no
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$outer $alive"'

with_wm='
  openbox >/dev/null 2>&1 & wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  '"$check"'
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true'

status=0
for wm in none openbox; do
  script=$check
  [ "$wm" = openbox ] && script=$with_wm
  read -r outer alive < <(xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$script" 2>/dev/null | tail -1)
  echo "window manager $wm: frame window ${outer:-none}; still running: ${alive:-no}"
  [ "${alive:-no}" = yes ] && [ "$outer" = "580x400+50+30" ] || status=1
done
exit $status
