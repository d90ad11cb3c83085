#!/usr/bin/env bash
# tikora's own command line on the real program: --help answers without a
# display, an unknown option and a second document end with exit code 2 and
# say why on standard error, and Qt takes no option after "--".
set -uo pipefail
exe=$1
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
status=0

# expect NAME EXIT-CODE STDOUT-START STDERR-PART COMMAND...; an empty
# STDOUT-START or STDERR-PART: that stream stays empty.
expect() {
  local name=$1 code=$2 stdout_start=$3 stderr_part=$4
  shift 4
  timeout 30 "$@" >"$out" 2>"$err"
  local got=$? verdict=ok
  if [ -n "$stdout_start" ]; then
    [ "$(head -c ${#stdout_start} "$out")" = "$stdout_start" ] || verdict="standard output: $(head -c 200 "$out")"
  elif [ -s "$out" ]; then
    verdict="standard output not empty: $(head -c 200 "$out")"
  fi
  if [ -n "$stderr_part" ]; then
    grep -qF -- "$stderr_part" "$err" || verdict="standard error: $(head -c 200 "$err")"
  elif [ -s "$err" ]; then
    verdict="standard error not empty: $(head -c 200 "$err")"
  fi
  [ "$got" = "$code" ] || verdict="exit code $got, not $code; $verdict"
  echo "$name: $verdict"
  [ "$verdict" = ok ] || status=1
}

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
expect "--help without a display" 0 "Aufruf: tikora " "" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help
expect "-h after Qt's options" 0 "Aufruf: tikora " "" "$exe" -platform offscreen -h
expect "unknown option" 2 "" 'tikora: unbekannte Option "-x"' "$exe" -platform offscreen -x
expect "two documents" 2 "" "tikora: nur ein Anordnungsdokument, nicht 2" \
  "$exe" -platform offscreen a.tikora b.tikora
# Were "-style x" Qt's, no document would be left and the program would run.
expect "Qt's option after --" 2 "" "tikora: nur ein Anordnungsdokument, nicht 2" \
  "$exe" -platform offscreen -- -style x
exit $status
