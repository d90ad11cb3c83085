#!/usr/bin/env bash
# What the real installer prints when host text is bad: a working directory
# named to set the terminal's title and clear its screen, and such a value of
# TEMPOLINO_SERIAL_PORTS. It ends with exit code 3 and names the value with
# its control characters written out; no ESC, BEL or other control byte but
# the line end reaches the terminal.
# usage: hostile_text_check.sh <install program>
set -uo pipefail
install=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
hostile=$'\e]0;pwned\a\e[2J'

# check NAME EXPECTED-PART: the last run's exit code and standard error.
check() {
  local name=$1 part=$2 verdict=ok
  [ "$got" = 3 ] || verdict="exit code $got, not 3"
  grep -qF -- "$part" "$scratch/err" || verdict="standard error: $(head -c 300 "$scratch/err" | od -c | head -5)"
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$scratch/err"; then
    verdict="a control byte reached the terminal: $(od -c "$scratch/err" | head -5)"
  fi
  echo "$name: $verdict"
  [ "$verdict" = ok ] || status=1
}

mkdir "$scratch/pc" "$scratch/pc/$hostile"
(cd "$scratch/pc/$hostile" && env -i TEMPOLINO_DRIVE_A="$scratch/pc" "$install" </dev/null \
  >/dev/null 2>"$scratch/err")
got=$?
check "working directory" 'keinen DOS-Namen ("\x1B]0;pwned\x07\x1B[2J")'

(cd "$scratch/pc" && env -i TEMPOLINO_DRIVE_A="$scratch/pc" TEMPOLINO_SERIAL_PORTS="3$hostile" \
  "$install" </dev/null >/dev/null 2>"$scratch/err")
got=$?
check "TEMPOLINO_SERIAL_PORTS" 'nicht "3\x1B]0;pwned\x07\x1B[2J"'
exit $status
