#!/usr/bin/env bash
# Makes a private Wine prefix, once, and leaves it for later runs:
#   wine-prefix.sh DIR run    for running Wendrak on the user's desktop
#   wine-prefix.sh DIR test   for the tests: windows that Wine places itself
set -euo pipefail
prefix=$1 kind=${2:-run}
ready="$prefix/.wendrak-$kind-ready"
[ -f "$ready" ] && exit 0

export WINEPREFIX="$prefix" WINEDEBUG=-all
mkdir -p "$prefix"
echo "wine-prefix: preparing $prefix"
wineboot --init >/dev/null 2>&1 || true
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "wine-prefix: wineboot made no prefix in $prefix" >&2; exit 1; }
if [ "$kind" = test ]; then
    # Windows managed by an X window manager make each hide and destroy wait
    # for it; the tests' windows are Wine's own.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
fi
touch "$ready"
