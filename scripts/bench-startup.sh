#!/usr/bin/env bash
# Measures how long Wendrak.exe takes from its start until its window shows,
# under Wine in the tests' private display: prints each run and a summary.
#   bench-startup.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-10}
"$root/scripts/setup.sh"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Wendrak wendrak_probe >/dev/null
build="$root/build/mingw"
echo "Wendrak.exe: $(stat -c %s "$build/Wendrak.exe") bytes"
"$root/scripts/with-test-display.sh" bash -c '
    probe="$1" exe="$2" runs="$3"
    wine "$probe" starttime "$exe" >/dev/null   # warm-up: the first run loads Wine itself
    for i in $(seq "$runs"); do wine "$probe" starttime "$exe" | tr -d "\r"; done |
        sort -n | awk "{ t[NR] = \$1; printf \"run: %s ms\n\", \$1 }
            END { printf \"start to window, %d runs: min %s ms, median %s ms, max %s ms\n\", NR, t[1], t[int((NR + 1) / 2)], t[NR] }"
' bench "$build/wendrak_probe.exe" "$build/Wendrak.exe" "$runs"
