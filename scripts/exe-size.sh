#!/usr/bin/env bash
# Builds Wendrak.exe and prints what its bytes are, from its link map: the
# bytes each library or object file brings, largest first (a DLL's import
# library brings the program's entries in its import table), then what is
# left: the PE headers and the padding of the sections.
#   exe-size.sh [MAP]   (the map of an exe built already: FILE.map beside FILE.exe)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
map=${1:-}
if [ -z "$map" ]; then
    "$root/scripts/setup.sh"
    cd "$root"
    cmake --preset mingw >/dev/null
    cmake --build --preset mingw --target Wendrak >/dev/null
    map="$root/build/mingw/Wendrak.map"
fi
exe="${map%.map}.exe"
size=$(stat -c %s "$exe")
echo "$(basename "$exe"): $size bytes"
# An input section is one line, or its name alone on a line and the rest on
# the next; .bss, the debug sections and the discarded ones take no room.
awk -v size="$size" '
    function hex(text,    i, n) {
        n = 0
        for (i = 3; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
        return n
    }
    function add(bytes, from,    name) {
        bytes = hex(bytes)
        if (bytes == 0 || out == ".bss" || out ~ /^\.debug/ || out == "/DISCARD/") return
        name = from
        if (match(from, /[^\/]+\.a\(/)) name = substr(from, RSTART, RLENGTH - 1)
        else if (from ~ /^(dll stuff|linker stubs|LONG|QUAD|SHORT|BYTE)/) name = "the linker (base relocations, its own words)"
        else sub(/.*\//, "", name)
        sum[name] += bytes
        total += bytes
    }
    /^Linker script and memory map/ { on = 1; next }
    !on { next }
    /^[^ ]/ { out = $1; pending = 0; next }
    /^ [^ ]/ && $1 !~ /^\*/ {
        if (NF == 1) { pending = 1; next }
        if (NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/) add($3, substr($0, index($0, $4)))
        pending = 0
        next
    }
    pending && NF >= 3 && $1 ~ /^0x/ && $2 ~ /^0x/ { add($2, substr($0, index($0, $3))) }
    { pending = 0 }
    END {
        for (name in sum) printf "%8d  %s\n", sum[name], name | "sort -rn"
        close("sort -rn")
        printf "%8d  PE headers and the padding of the sections\n", size - total
    }
' "$map"
