#!/usr/bin/env bash
# tikora's own command line on the real program: --help answers, an unknown
# option and a second document end with exit code 2 and say why on standard
# error, alike with a display and without one; Qt takes no option after "--".
set -uo pipefail
exe=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$scratch/out err=$scratch/err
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

# Qt wants a runtime folder; one of our own, removed with the rest, if none is set.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$scratch/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
for display in offscreen none; do
  if [ $display = none ]; then
    run=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe")
  else
    run=(env QT_QPA_PLATFORM=offscreen "$exe")
  fi
  expect "$display: --help" 0 "Aufruf: tikora " "" "${run[@]}" --help
  expect "$display: -h after Qt's options" 0 "Aufruf: tikora " "" "${run[@]}" -platform offscreen -h
  expect "$display: unknown option" 2 "" 'tikora: unbekannte Option "--bogus"' "${run[@]}" --bogus
  expect "$display: unknown option after X11's" 2 "" 'tikora: unbekannte Option "-x"' \
    "${run[@]}" -display :99 -x
  expect "$display: two documents" 2 "" "tikora: nur ein Anordnungsdokument, nicht 2" \
    "${run[@]}" a.tikora b.tikora
  expect "$display: Qt's option without its value" 2 "" 'tikora: der Option "-style" fehlt ihr Wert' \
    "${run[@]}" a.tikora -style
  # Were "-style x" Qt's, no document would be left and the program would run.
  expect "$display: Qt's option after --" 2 "" "tikora: nur ein Anordnungsdokument, nicht 2" \
    "${run[@]}" -- -style x
done
# Without a display, a command line that starts the program ends in German words.
expect "none: start without a display" 1 "" "tikora: das Fenstersystem lässt sich nicht starten" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" a.tikora
expect "unreachable display" 1 "" 'keine Anzeige erreichbar (DISPLAY ist „:65000“)' \
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000 "$exe"
exit $status
