#!/usr/bin/env bash
# Measures how long Wendrak.exe takes from its start until its window shows
# and it has gone idle, under Wine in the tests' private display, against a
# raw Win32 program that makes the same windows from the same resources with
# no window layer (tests/e2e/raw_startup.cpp). The two start in turns; it
# prints each run, then the median, min and max of each and their ratios,
# and the resident memory of each once it is idle.
#   bench-startup.sh [RUNS [EXE]]
# RUNS defaults to 21; EXE, in place of this build's Wendrak.exe, may be one
# built from another commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-21}
"$root/scripts/setup.sh"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target Wendrak wendrak_probe wendrak_raw_startup >/dev/null
build="$root/build/mingw"
exe=$(realpath "${2:-$build/Wendrak.exe}")
echo "$exe: $(stat -c %s "$exe") bytes"
"$root/scripts/with-test-display.sh" bash -c '
    probe="$1" exe="$2" raw="$3" runs="$4"
    wine "$probe" starttime 1 "$exe" "$raw" >/dev/null   # warm-up: the first runs load Wine itself
    wine "$probe" starttime "$runs" "$exe" "$raw" | tr -d "\r" | awk "
        { name = \$1 == 1 ? \"Wendrak\" : \"raw\"; printf \"run: %-8s %s ms\n\", name, \$2; t[\$1, ++n[\$1]] = \$2 }
        \$1 == 2 { t[3, ++n[3]] = t[1, n[1]] / \$2 }
        function sort(k,   i, j, v) {
            for (i = 2; i <= n[k]; ++i) {
                v = t[k, i]
                for (j = i - 1; j >= 1 && t[k, j] > v; --j) t[k, j + 1] = t[k, j]
                t[k, j + 1] = v
            }
        }
        function median(k) { return n[k] % 2 ? t[k, (n[k] + 1) / 2] : (t[k, n[k] / 2] + t[k, n[k] / 2 + 1]) / 2 }
        END {
            sort(1); sort(2); sort(3)
            printf \"start to window and idle, %d alternating runs each:\n\", n[1]
            printf \"  Wendrak.exe  median %6.1f ms  min %6.1f ms  max %6.1f ms\n\", median(1), t[1, 1], t[1, n[1]]
            printf \"  raw Win32    median %6.1f ms  min %6.1f ms  max %6.1f ms\n\", median(2), t[2, 1], t[2, n[2]]
            printf \"  ratio of the medians %.3f, of the minima %.3f; median of the rounds%s ratios %.3f\n\",
                median(1) / median(2), t[1, 1] / t[2, 1], \"\x27\", median(3)
        }"
' bench "$build/wendrak_probe.exe" "$exe" "$build/wendrak_raw_startup.exe" "$runs"

# Resident memory of each program once its window shows and it has gone
# idle: the Linux process's VmRSS (Wine's own DLLs included, alike in both).
"$root/scripts/with-test-display.sh" bash -c '
    probe="$1"
    shift
    for program in "$@"; do
        wine "$program" >/dev/null 2>&1 &
        pid=$!
        wine "$probe" wait >/dev/null 2>&1 || { echo "no window from $program" >&2; kill "$pid"; exit 1; }
        sleep 1
        printf "resident memory, idle: %-22s %s\n" "$(basename "$program")" "$(awk "/^VmRSS/ { print \$2, \$3 }" /proc/$pid/status)"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
' bench "$build/wendrak_probe.exe" "$exe" "$build/wendrak_raw_startup.exe"
