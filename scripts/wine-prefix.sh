#!/usr/bin/env bash
# Makes a private Wine prefix, once, and leaves it for later runs:
#   wine-prefix.sh DIR run    for running Wendrak on the user's desktop
#   wine-prefix.sh DIR test   for the tests: windows that Wine places itself,
#                             and the registry put back at each call
# A test prefix keeps a copy of its registry files as they were made; each
# later call puts that copy back, so every test run starts from the same
# registry, whatever a run that was killed in the middle left in it.
set -euo pipefail
prefix=$1 kind=${2:-run}
ready="$prefix/.wendrak-$kind-ready"
made_registry="$prefix/.wendrak-registry"
export WINEPREFIX="$prefix" WINEDEBUG=-all

if [ "$kind" = test ] && [ -f "$ready" ] && [ ! -d "$made_registry" ]; then
    rm -rf "$prefix"  # made before the registry was kept: it may be spoilt
fi
if [ -f "$ready" ]; then
    if [ "$kind" = test ]; then
        # A server of this prefix writes its registry when it ends.
        wineserver -k 2>/dev/null || true
        wineserver -w
        cp "$made_registry"/*.reg "$prefix/"
    fi
    exit 0
fi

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
    mkdir -p "$made_registry"
    cp "$prefix"/*.reg "$made_registry/"
fi
touch "$ready"
