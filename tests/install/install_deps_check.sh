#!/usr/bin/env bash
# scripts/install-deps on a made-up Debian machine (dpkg-query, apt-get and
# id stand-ins first on PATH): chrony only where no other time service is
# installed or when asked for, and a short output with apt's in a log.
# usage: install_deps_check.sh <install-deps>
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install_deps_check: $*" >&2; exit 1; }

mkdir "$scratch/bin"
cat > "$scratch/bin/dpkg-query" <<'FAKE'
#!/bin/sh
# dpkg-query -W -f=... NAME: installed when NAME is in $FAKE_INSTALLED.
for name; do :; done
grep -qx "$name" "$FAKE_INSTALLED" && printf 'install ok installed'
exit 0
FAKE
cat > "$scratch/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >> "$FAKE_APT_CALLS"
i=0; while [ $i -lt 1900 ]; do echo "Unpacking package-$i ..."; i=$((i + 1)); done
exit "${FAKE_APT_RC:-0}"
FAKE
cat > "$scratch/bin/id" <<'FAKE'
#!/bin/sh
echo "${FAKE_UID:-0}"
FAKE
chmod +x "$scratch/bin/"*

# run <installed packages> <uid> [arguments]: the output in $out, the code in $rc.
run() {
  printf '%s\n' $1 > "$scratch/installed"
  : > "$scratch/apt-calls"
  set +e
  out=$(PATH="$scratch/bin:$PATH" FAKE_INSTALLED="$scratch/installed" FAKE_APT_CALLS="$scratch/apt-calls" \
        FAKE_UID=$2 TMPDIR="$scratch" "$script" "${@:3}" 2>&1)
  rc=$?
  set -e
}
installs() { grep '^install' "$scratch/apt-calls" | tr ' ' '\n' | grep -qx "$1"; }

# A normal Debian 12 machine keeps its systemd-timesyncd.
run "systemd-timesyncd" 0
[ "$rc" -eq 0 ] || fail "timesyncd: exit $rc: $out"
installs tmux || fail "timesyncd: tmux not installed"
! installs chrony || fail "timesyncd: chrony installed over the time service"
grep -q "chrony bleibt weg.*systemd-timesyncd" <<<"$out" || fail "timesyncd: not said why: $out"
grep -q "übersprungen" <<<"$out" || fail "timesyncd: not said that the test skips: $out"
[ "$(wc -l <<<"$out")" -le 6 ] || fail "timesyncd: $(wc -l <<<"$out") lines: $out"
log=$(sed -n 's/^install-deps: apts Ausgabe steht in //p' <<<"$out")
[ -f "$log" ] && [ "$(grep -c Unpacking "$log")" -eq 3800 ] || fail "no log with apt's output: $out"

# Asked for, chrony comes, and that is said.
run "ntp" 0 --chrony
installs chrony || fail "--chrony: chrony not installed"
grep -q "ersetzt den Zeitdienst ntp" <<<"$out" || fail "--chrony: not said: $out"

# A fresh machine (a container, CI) gets chrony without a word about it.
run "" 0
installs chrony || fail "fresh: chrony not installed"
! grep -q "chrony" <<<"$(grep -v '^install-deps: installiere' <<<"$out")" || fail "fresh: $out"

# Nothing missing: nothing installed.
run "$(printf '%s\n' $(sed -n '/^packages=(/,/^)/p' "$script" | grep -v '^ *#' | tr -d '()' | sed 's/packages=//') chrony)" 0
[ "$rc" -eq 0 ] && [ ! -s "$scratch/apt-calls" ] || fail "all present: apt-get called: $out"

# A failing apt-get: exit 1, the end of the log, still short.
FAKE_APT_RC=100 run "" 0
[ "$rc" -eq 1 ] || fail "apt failure: exit $rc"
[ "$(wc -l <<<"$out")" -le 20 ] || fail "apt failure: $(wc -l <<<"$out") lines"

# A normal user is told the command, without chrony beside a time service.
run "systemd-timesyncd" 1000
[ "$rc" -eq 1 ] || fail "user: exit $rc"
[ ! -s "$scratch/apt-calls" ] || fail "user: apt-get called"
line=$(grep 'apt-get install' <<<"$out") || fail "user: no command: $out"
! grep -qw chrony <<<"$line" || fail "user: chrony in the command: $line"

# Unknown arguments are refused.
run "" 0 --frobnicate
[ "$rc" -eq 2 ] || fail "unknown argument: exit $rc"
echo "install_deps_check: ok"
