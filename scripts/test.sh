#!/usr/bin/env bash
# Runs every test of Wendrak: the formatting of the sources; the cores, the
# client library and wendrak-cli natively; the fuzz targets of the library's
# readers briefly with clang's sanitizers; then the Windows
# programs and their tests (the cores again, wendrak-cli.exe, the in-process
# window tests and the end-to-end run of Wendrak.exe) under Wine, in a
# private X display and a private WINEPREFIX inside the build tree; last, the
# release archives, built twice from clones and compared to the byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"

# Every C++ source as .clang-format shapes it.
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "test: the sources above are not formatted as .clang-format says; mend them with" >&2
    echo "  clang-format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi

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
