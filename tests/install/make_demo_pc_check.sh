#!/usr/bin/env bash
# make-demo-pc: a second run gives the same fresh PC again, and a folder it
# did not make is never wiped.
# usage: make_demo_pc_check.sh <make-demo-pc> <build tree>
set -euo pipefail
make_pc=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "make_demo_pc_check: $*" >&2; exit 1; }

"$make_pc" "$build" "$scratch/pc" 2>/dev/null
for f in A/INSTALL.EXE A/ZTRD.COM A/TIKORA.EXE A/EARTH.BMP A/README.WIN C/AUTOEXEC.BAT \
         C/CONFIG.SYS C/COMMAND.COM pc.env; do
  [ -f "$scratch/pc/$f" ] || fail "$f is missing"
done
grep -q $'^@ECHO OFF\r$' "$scratch/pc/C/AUTOEXEC.BAT" || fail "AUTOEXEC.BAT has no DOS line ends"
first=$(cd "$scratch/pc" && find . -type f -exec md5sum {} + | sort)

# An installation changed the PC; the next run puts it back as it was.
mkdir "$scratch/pc/C/TEMPOLI"
echo changed > "$scratch/pc/C/AUTOEXEC.BAT"
"$make_pc" "$build" "$scratch/pc" 2>/dev/null
[ ! -e "$scratch/pc/C/TEMPOLI" ] || fail "C:\\TEMPOLI survived a new PC"
again=$(cd "$scratch/pc" && find . -type f -exec md5sum {} + | sort)
[ "$first" = "$again" ] || fail "the second PC differs from the first"

# Someone else's folder stays as it is.
mkdir "$scratch/mine"
echo keep > "$scratch/mine/notes.txt"
if "$make_pc" "$build" "$scratch/mine" 2>/dev/null; then fail "a foreign folder was taken"; fi
[ "$(cat "$scratch/mine/notes.txt")" = keep ] || fail "a foreign folder was changed"
[ ! -e "$scratch/mine/A" ] || fail "a foreign folder got a floppy"
echo "make_demo_pc_check: ok"
