#!/usr/bin/env bash
# installed-clocks: the command it prints starts the clocks in the target
# directory, whatever characters of a DOS name that directory holds.
# usage: installed_clocks_check.sh <installed-clocks>
set -euo pipefail
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "installed_clocks_check: $*" >&2; exit 1; }

for name in TEMPOLI "A'&X&'" 'B$(X)' ; do
  pc="$scratch/pc"
  rm -rf "$pc"
  mkdir -p "$pc/C/$name" "$scratch/bin"
  printf '@REM --- tempolino Installation ---\r\n@LH C:\\%s\\ZTRD.COM COM1 /U\r\n' "$name" \
    > "$pc/C/AUTOEXEC.BAT"
  printf '#!/bin/sh\npwd\n' > "$pc/C/$name/TIKORA.EXE"
  chmod +x "$pc/C/$name/TIKORA.EXE"
  # A command that the folder's name must never start.
  printf '#!/bin/sh\ntouch %q\n' "$scratch/ran" > "$scratch/bin/X"
  chmod +x "$scratch/bin/X"
  command=$("$tool" "$pc" | sed -n 's/^  cd /cd /p')
  [ -n "$command" ] || fail "$name: no command printed"
  started=$(cd "$scratch" && PATH="$scratch/bin:$PATH" bash -c "$command" 2>/dev/null) || true
  [ "$started" = "$pc/C/$name" ] || fail "$name: started in '$started'"
  [ ! -e "$scratch/ran" ] || fail "$name: the folder's name ran a command"
done

rm -f "$pc/C/AUTOEXEC.BAT"
"$tool" "$pc" | grep -q "nicht installiert" || fail "no driver line: no word that nothing was installed"
echo "installed_clocks_check: ok"
