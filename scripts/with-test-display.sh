#!/usr/bin/env bash
# Runs a command with the Windows tests' environment: a private X display
# (Xvfb) and a private Wine prefix in build/mingw, made once and reused.
#   with-test-display.sh COMMAND [ARGS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/mingw"

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
hold=
cleanup() {
    if [ -n "$hold" ]; then kill "$hold" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "with-test-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all

"$root/scripts/wine-prefix.sh" "$WINEPREFIX" test
# One Wine process stays up for the whole run, so that no test waits for
# Wine's desktop process to wind down after it. Wine's own services start
# with the first Windows process; the quick call below waits for them, so
# they are never children of a test, whose output they would hold open.
wine "$build/wendrak_probe.exe" hold </dev/null >/dev/null 2>&1 &
hold=$!
wine "$build/wendrak_probe.exe" page </dev/null >/dev/null 2>&1 || true

"$@"
