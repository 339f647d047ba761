#!/usr/bin/env bash
# Runs every test of Wendrak: the cores and wendrak-cli natively, the fuzz
# targets of its readers briefly with clang's sanitizers, then the Windows
# programs and their tests (the cores again, wendrak-cli.exe, the in-process
# window tests and the end-to-end run of Wendrak.exe) under Wine, in a
# private X display and a private WINEPREFIX inside the build tree; last, the
# release archives, built twice from clones and compared to the byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

cmake --preset native >/dev/null
cmake --build --preset native
cmake --build --preset native --target dist
ctest --preset native

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j 8

cmake --preset mingw >/dev/null
cmake --build --preset mingw
cmake --build --preset mingw --target dist
"$root/scripts/with-test-display.sh" ctest --preset mingw

"$root/scripts/test-reproducible.sh"
