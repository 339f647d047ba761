#!/usr/bin/env bash
# Builds Wendrak and starts it: through Wine on the user's display on Linux,
# with a Wine prefix of its own inside the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ]; then
    echo "run: no display: DISPLAY is not set, and Wendrak needs a graphical desktop" >&2
    exit 1
fi
if ! timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "run: no display: cannot open the X display $DISPLAY" >&2
    exit 1
fi
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Wendrak
export WINEPREFIX="$root/build/mingw/run-prefix" WINEDEBUG=-all
"$root/scripts/wine-prefix.sh" "$WINEPREFIX" run
exec wine "$root/build/mingw/Wendrak.exe"
