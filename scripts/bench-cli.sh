#!/usr/bin/env bash
# Benchmarks wendrak-cli on a full-size synthetic client and prints each
# figure beside a reference measured in the same run. Figures only: nothing
# here fails a build.
#
#   scripts/bench-cli.sh [--temp] [--runs N] [--no-wine] [--only audit-frames|preview|quantize|anim-import]
#
# --only audit-frames times audit alone on the client of 20,000 wearables
# (made by itself in build/native/bench-frames-client), its frames decoded;
# --only preview runs the preview figure alone, on its part of the client;
# --only quantize the frames' quantizer's figure alone, which needs no client;
# --only anim-import the figures of import --anim --vd alone, on their part
# of the client.
#
# With Wine (unless --no-wine), wendrak-cli.exe is run too, beside the same
# floor program built for Windows, in a private prefix in build/mingw.
#
# The client is made once in build/native/bench-client and reused; --temp
# makes it in a temporary folder that is removed at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/native
runs=11
temp_client=0
with_wine=1
only=
while [ $# -gt 0 ]; do
    case $1 in
        --temp) temp_client=1 ;;
        --runs) runs=$2; shift ;;
        --no-wine) with_wine=0 ;;
        --only) case ${2:-} in
                audit-frames | preview | quantize | anim-import) ;;
                *) echo "bench: --only takes audit-frames, preview, quantize or anim-import" >&2; exit 2 ;;
            esac
            only=$2; with_wine=0; shift ;;
        *) echo "usage: scripts/bench-cli.sh [--temp] [--runs N] [--no-wine]" \
                "[--only audit-frames|preview|quantize|anim-import]" >&2
            exit 2 ;;
    esac
    shift
done

if [ ! -x /usr/bin/time ]; then
    echo "bench: installing time"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends time >/dev/null
fi

cd "$root"
[ -f "$build/CMakeCache.txt" ] || cmake --preset native >/dev/null
cmake --build --preset native --target wendrak-cli wendrak_make_client wendrak_gump_floor wendrak_inflate_floor \
    wendrak_png_floor wendrak_report_floor wendrak_transform_bench wendrak_import_floor wendrak_export_floor \
    wendrak_frames_bench wendrak_frames_floor wendrak_preview_floor wendrak_quantize_bench \
    wendrak_anim_import_floor >/dev/null
cli=$build/cli/wendrak-cli
maker=$build/bench/wendrak_make_client
floor=$build/bench/wendrak_gump_floor
inflate_floor=$build/bench/wendrak_inflate_floor
png_floor=$build/bench/wendrak_png_floor
report_floor=$build/bench/wendrak_report_floor
import_floor=$build/bench/wendrak_import_floor
export_floor=$build/bench/wendrak_export_floor
preview_floor=$build/bench/wendrak_preview_floor
anim_import_floor=$build/bench/wendrak_anim_import_floor
if [ "$with_wine" -eq 1 ] && command -v wine >/dev/null; then
    mingw=$root/build/mingw
    [ -f "$mingw/CMakeCache.txt" ] || cmake --preset mingw >/dev/null
    cmake --build --preset mingw --target wendrak-cli wendrak_gump_floor >/dev/null
else
    with_wine=0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ "$temp_client" -eq 1 ]; then
    client=$tmp/client
else
    client=$build/bench-client
fi
# A client older than its maker may have been made differently.
if [ "$only" = audit-frames ]; then
    [ "$temp_client" -eq 1 ] || client=$build/bench-frames-client
    if [ ! -f "$client/many.frame-bytes" ] || [ "$maker" -nt "$client/many.frame-bytes" ]; then
        rm -rf "$client"
        "$maker" --only many "$client" >/dev/null
    fi
elif [ "$only" = quantize ]; then
    :
elif [ "$only" = preview ]; then
    if [ ! -f "$client/preview/anim.mul" ] || [ "$maker" -nt "$client/preview/anim.mul" ]; then
        rm -rf "$client/preview"
        "$maker" --only preview "$client" >/dev/null
    fi
elif [ "$only" = anim-import ]; then
    if [ ! -f "$client/anim-import.vd" ] || [ "$maker" -nt "$client/anim-import.vd" ]; then
        rm -rf "$client/anim-import-small" "$client/anim-import-large" "$client/anim-import.vd"
        "$maker" --only anim-import "$client" >/dev/null
    fi
elif [ ! -f "$client/preview/anim.mul" ] || [ ! -f "$client/uop/gumpartLegacyMUL.uop" ] ||
    [ ! -f "$client/mul/gumpidx.mul" ] ||
    [ ! -f "$client/uop3/gumpartLegacyMUL.uop" ] || [ ! -f "$client/many/gumpidx.mul" ] ||
    [ ! -f "$client/real/Equipconv.def" ] || [ ! -f "$client/import-large/gumpartLegacyMUL.uop" ] ||
    [ ! -f "$client/full/gumpidx.mul" ] || [ ! -f "$client/full/artidx.mul" ] ||
    [ ! -f "$client/import-art-large/artLegacyMUL.uop" ] || [ ! -f "$client/anim-import.vd" ] ||
    [ "$maker" -nt "$client/uop/gumpartLegacyMUL.uop" ]; then
    rm -rf "$client"
    "$maker" "$client" >/dev/null
fi
mul=$client/mul
uop=$client/uop
[ "$only" != audit-frames ] || mul=$client/many

# The UOP's table blocks lie spread over the file, each before the data of
# its entries, as in real clients, so cat cannot read just them from the
# file itself; a file of their total size costs cat the same.
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
if [ -z "$only" ]; then
    uop_files=$(u32 "$uop/gumpartLegacyMUL.uop" 24)
    uop_per_block=$(u32 "$uop/gumpartLegacyMUL.uop" 20)
    uop_blocks=$(((uop_files + uop_per_block - 1) / uop_per_block))
    uop_table_bytes=$((uop_blocks * 12 + uop_files * 34))
    head -c "$uop_table_bytes" /dev/zero >"$tmp/uop-tables.bin"
fi

# A million decimal animation IDs, all 16-bit values in turn.
awk 'BEGIN { for (i = 0; i < 1000000; i++) print i % 65536 }' >"$tmp/ids.txt"

now_us() { local t=${EPOCHREALTIME//[.,]/}; echo "$((10#$t))"; }

# Median wall time in microseconds of running "$@" (stdout to /dev/null),
# after one untimed run that warms the page cache.
median_us() {
    "$@" >/dev/null 2>&1
    local times=() i start
    for ((i = 0; i < runs; i++)); do
        start=$(now_us)
        "$@" >/dev/null 2>&1
        times+=($(($(now_us) - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# The median wall times in microseconds of two commands, named by their
# arrays, run in turns $1 times (after an untimed run of each), so that a
# change of the machine's load meets both alike: "first second".
median_pair_us() {
    local n=$1 i start
    local -n first=$2 second=$3
    local a=() b=()
    "${first[@]}" >/dev/null 2>&1
    "${second[@]}" >/dev/null 2>&1
    for ((i = 0; i < n; i++)); do
        start=$(now_us)
        "${first[@]}" >/dev/null 2>&1
        a+=($(($(now_us) - start)))
        start=$(now_us)
        "${second[@]}" >/dev/null 2>&1
        b+=($(($(now_us) - start)))
    done
    echo "$(printf '%s\n' "${a[@]}" | sort -n | sed -n "$(((n + 1) / 2))p")" \
        "$(printf '%s\n' "${b[@]}" | sort -n | sed -n "$(((n + 1) / 2))p")"
}

# Peak resident memory in KiB of running "$@", with standard input from
# $stdin (a command, not a shell function: time runs it).
max_rss_kib() {
    /usr/bin/time -f %M -o "$tmp/rss" "$@" <"${stdin:-/dev/null}" >/dev/null 2>&1
    tail -n 1 "$tmp/rss"
}

# The fsyncs that running "$@" makes, counted by strace.
fsyncs() { strace -f -c -e trace=fsync,fdatasync "$@" 2>&1 >/dev/null | awk '$NF == "fsync" { print $4 }'; }

ms() { awk -v us="$1" 'BEGIN { printf "%.2f ms", us / 1000 }'; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f MiB", kib / 1024 }'; }

rows=()
failed=0
row() {  # figure measured reference ratio goal result
    rows+=("$(printf '%-50s %11s %11s %8s %-20s %s' "$@")")
    [ "$6" = pass ] || failed=$((failed + 1))
}

# Time against a reference; limit is the highest ratio that passes.
time_row() {
    local figure=$1 measured=$2 reference=$3 limit=$4 goal=$5
    local ratio result
    ratio=$(awk -v m="$measured" -v r="$reference" 'BEGIN { printf "%.2f", m / r }')
    result=$(awk -v x="$ratio" -v l="$limit" 'BEGIN { print (x <= l ? "pass" : "FAIL") }')
    row "$figure" "$(ms "$measured")" "$(ms "$reference")" "$ratio x" "$goal" "$result"
}

memory_row() {  # figure kib [limit in MiB] [reference kib]
    local figure=$1 kib=$2 limit=${3:-32} reference=${4:-}
    local shown=- ratio=-
    if [ -n "$reference" ]; then
        shown=$(mib "$reference")
        ratio=$(awk -v m="$kib" -v r="$reference" 'BEGIN { printf "%.2f x", m / r }')
    fi
    row "$figure" "$(mib "$kib")" "$shown" "$ratio" "under $limit MiB" \
        "$( [ "$kib" -lt $((limit * 1024)) ] && echo pass || echo FAIL)"
}

# The palette of a MUL block of 1,000 colours (5 frames of 80 x 100, the
# colours spread over the whole 5-5-5 cube) made by the frames' quantizer
# (uo/formats/quantize.h: a median cut and a few passes of refinement),
# beside a plain median cut written in the same program
# (bench/quantize_bench.cpp), each the median of 101 rounds in one process;
# the time is for the figures, the goal only the quantizer's mean error.
quantize_row() {
    local quantize_us quantize_floor_us quantize_error quantize_floor_error
    read -r quantize_us quantize_floor_us quantize_error quantize_floor_error \
        <<<"$("$build/bench/wendrak_quantize_bench" 101)"
    row "quantize, 1,000 colours, 5 frames of 80 x 100" "$(ms "$quantize_us")" "$(ms "$quantize_floor_us")" \
        "$(awk -v m="$quantize_us" -v r="$quantize_floor_us" 'BEGIN { printf "%.2f x", m / r }')" \
        "error $quantize_error (floor $quantize_floor_error) <= 24" \
        "$(awk -v e="$quantize_error" 'BEGIN { print (e <= 24 ? "pass" : "FAIL") }')"
}

cat_files() { cat "$@"; }

# preview --dir all of a people body wearing five items, against a floor
# that decodes, composes and encodes the same frames; both write the same
# bytes.
preview_job() {
    local dir=$client/preview
    preview_cmd=("$cli" preview -c "$dir" 1517 1518 1519 151A 151B --dir all -o -)
    preview_floor_cmd=("$preview_floor" "$dir/tiledata.mul" "$dir/anim.idx" "$dir/anim.mul" 400 5399 5400 5401 5402 5403)
    cmp -s <("${preview_cmd[@]}" 2>/dev/null) <("${preview_floor_cmd[@]}") ||
        { echo "bench: preview and its floor wrote different pictures" >&2; exit 1; }
    read -r -a preview_times <<<"$(median_pair_us "$runs" preview_cmd preview_floor_cmd)"
    time_row "preview --dir all, a body and 5 items" "${preview_times[0]}" "${preview_times[1]}" 1.5 \
        "within 1.5 x floor"
}
# import --anim 0x191 --vd of a people body's 35 actions of 5 directions
# (bench-client/anim-import.vd: 175 blocks of ten person-sized frames, as
# UOFiddler exports a body) into the anim.mul of a client of 10 MB and of
# one of 200 MB (anim-import-small, anim-import-large: the same anim.idx,
# shaped like a real one, the large anim.mul a hole past what its records
# point at), beside a floor that reads the .vd file plainly and writes the
# same bytes with the same flushes in the same places
# (bench/anim_import_floor.cpp): it must leave anim.mul, anim.idx,
# anim.idx.bak and the journal as the command does, to the byte, with as
# many fsyncs. Each run is on a fresh copy of the client, made and synced
# before its clock starts; the four run in turns, and the ratio of the two
# clients' times shows whether the time grows with anim.mul.
anim_import_vd=$client/anim-import.vd
anim_import_dir=$tmp/anim-import
fresh_anim_import() {  # small|large
    rm -rf "$anim_import_dir"
    mkdir "$anim_import_dir"
    cp --sparse=always "$client/anim-import-$1/"* "$anim_import_dir/"
    sync "$anim_import_dir/"*
}
anim_import_cmd=("$cli" import -c "$anim_import_dir" --anim 0x191 --vd "$anim_import_vd")
anim_import_floor_cmd=("$anim_import_floor" "$anim_import_dir" 191 191 "$anim_import_vd")
anim_import_fsyncs="no strace"
anim_import_job() {
    local kind which f i start cmd_ref floor_fsyncs
    for kind in small large; do
        fresh_anim_import "$kind"
        "${anim_import_floor_cmd[@]}" || { echo "bench: the import --anim floor failed on $kind" >&2; exit 1; }
        rm -rf "$tmp/anim-import-floor"
        mv "$anim_import_dir" "$tmp/anim-import-floor"
        fresh_anim_import "$kind"
        "${anim_import_cmd[@]}" >/dev/null 2>&1 || {
            echo "bench: wendrak-cli import --anim failed on $kind" >&2
            exit 1
        }
        for f in anim.mul anim.idx anim.idx.bak wendrak-cli.journal; do
            cmp -s "$anim_import_dir/$f" "$tmp/anim-import-floor/$f" || {
                echo "bench: the import --anim floor left the $kind client's $f otherwise than the command" >&2
                exit 1
            }
        done
        rm -rf "$tmp/anim-import-floor"
    done
    if command -v strace >/dev/null; then
        for kind in small large; do
            fresh_anim_import "$kind"
            anim_import_fsyncs=$(fsyncs "${anim_import_cmd[@]}")
            fresh_anim_import "$kind"
            floor_fsyncs=$(fsyncs "${anim_import_floor_cmd[@]}")
            [ "$anim_import_fsyncs" = "$floor_fsyncs" ] || {
                echo "bench: import --anim makes $anim_import_fsyncs fsyncs on $kind, its floor $floor_fsyncs" >&2
                exit 1
            }
        done
    fi
    local -A anim_times=() anim_us=()
    for ((i = 0; i <= runs; i++)); do  # the first round untimed
        for kind in small large; do
            for which in anim_import anim_import_floor; do
                fresh_anim_import "$kind"
                cmd_ref="${which}_cmd[@]"
                start=$(now_us)
                "${!cmd_ref}" >/dev/null 2>&1
                [ "$i" -eq 0 ] || anim_times[$which-$kind]+="$(($(now_us) - start)) "
            done
        done
    done
    for f in "${!anim_times[@]}"; do
        # shellcheck disable=SC2086 # the times, a word each
        anim_us[$f]=$(printf '%s\n' ${anim_times[$f]} | sort -n | sed -n "$(((runs + 1) / 2))p")
    done
    time_row "import --anim of 175 blocks, 10 MB anim.mul" "${anim_us[anim_import-small]}" \
        "${anim_us[anim_import_floor-small]}" 2 "within 2 x floor"
    time_row "import --anim of 175 blocks, 200 MB anim.mul" "${anim_us[anim_import-large]}" \
        "${anim_us[anim_import_floor-large]}" 2 "within 2 x floor"
    time_row "import --anim into 200 MB beside 10 MB" "${anim_us[anim_import-large]}" \
        "${anim_us[anim_import-small]}" 1.2 "within 1.2 x"
    fresh_anim_import large
    local kib floor_kib
    kib=$(max_rss_kib "${anim_import_cmd[@]}")
    fresh_anim_import large
    floor_kib=$(max_rss_kib "${anim_import_floor_cmd[@]}")
    memory+=("import --anim, 200 MB anim.mul:$kib:64:$floor_kib")
    rm -rf "$anim_import_dir"
}
anim_import_line() {
    local blocks
    blocks=$(od -An -td4 -w12 -j4 -N2100 -v "$anim_import_vd" | awk '$1 > 0 && $2 > 0' | wc -l)
    echo "import --anim: a .vd of $blocks blocks, $(size "$anim_import_vd") bytes;" \
        "anim.idx $(size "$client/anim-import-small/anim.idx") bytes," \
        "anim.mul $(size "$client/anim-import-small/anim.mul") and $(size "$client/anim-import-large/anim.mul")" \
        "bytes; fsyncs of each run: $anim_import_fsyncs"
}
size() { stat -c %s "$1"; }
memory=()
if [ "$only" = anim-import ]; then
    anim_import_job
    for m in "${memory[@]}"; do
        IFS=: read -r figure kib limit reference <<<"$m"
        memory_row "peak memory: $figure" "$kib" "${limit:-32}" "$reference"
    done
    echo "wendrak-cli $("$cli" --version | head -n 1 | awk '{ print $NF }') on $(nproc) CPUs; median of $runs runs," \
        "each on a fresh copy"
    anim_import_line
    printf '%-50s %11s %11s %8s %-20s %s\n' figure measured reference ratio goal result
    for r in "${rows[@]}"; do echo "$r"; done
    exit "$((failed > 0))"
fi
if [ "$only" = quantize ]; then
    quantize_row
    echo "on $(nproc) CPUs; median of 101 rounds in one process"
    printf '%-50s %11s %11s %8s %-20s %s\n' figure measured reference ratio goal result
    for r in "${rows[@]}"; do echo "$r"; done
    exit "$((failed > 0))"
fi
if [ "$only" = preview ]; then
    preview_job
    echo "wendrak-cli $("$cli" --version | head -n 1 | awk '{ print $NF }') on $(nproc) CPUs; median of $runs runs, page cache warm"
    printf '%-50s %11s %11s %8s %-20s %s\n' figure measured reference ratio goal result
    for r in "${rows[@]}"; do echo "$r"; done
    exit "$((failed > 0))"
fi
gump_d() { "$cli" gump -d <"$tmp/ids.txt"; }
gump_d_csv() { "$cli" gump -d -f csv <"$tmp/ids.txt"; }
awk_ref() { awk '{ print $1 + 50000 }' "$tmp/ids.txt"; }

# What every command with a client reads besides: the anim indexes, the
# AnimationFrame files' tables and the definition files.
frame_table_bytes() {  # the table bytes of an AnimationFrame file, as above
    local files per blocks
    files=$(u32 "$1" 24)
    per=$(u32 "$1" 20)
    blocks=$(((files + per - 1) / per))
    echo $((blocks * 12 + files * 34))
}
frames_bytes=0
for f in "$mul"/AnimationFrame*.uop; do frames_bytes=$((frames_bytes + $(frame_table_bytes "$f"))); done
head -c "$frames_bytes" /dev/zero >"$tmp/frame-tables.bin"
# free reads every anim index; the others read only those their routes go
# to, and with no bodyconv.def in this client that is anim.idx.
animation_files=("$mul"/anim*.idx "$mul/mobtypes.txt" "$tmp/frame-tables.bin")
routed_files=("$mul/anim.idx" "$mul/mobtypes.txt" "$tmp/frame-tables.bin")

# The frames that audit and item decode, as many bytes as the client maker
# counted of them (DIR.frame-bytes), for cat: the file's name.
frames_file() {
    local name
    name=$tmp/$(basename "$1")-frames.bin
    [ -f "$name" ] || head -c "$(cat "$1.frame-bytes")" /dev/zero >"$name"
    echo "$name"
}

# audit of 20,000 wearables, every block of the animations they name
# decoded once (about 2,700 of them have frames, in some 700 animations),
# against cat of what it reads: the gump index, tiledata, anim.idx, the
# AnimationFrame tables, the definition files and the frames' bytes.
audit_frames_rows() {
    local dir=$1 ref
    local cmd=("$cli" audit --client "$dir" -f csv)
    "${cmd[@]}" >/dev/null 2>&1 || { echo "bench: audit failed on $dir" >&2; exit 1; }
    ref=$(median_us cat_files "$dir/gumpidx.mul" "$dir/tiledata.mul" "$dir/anim.idx" "$dir/mobtypes.txt" \
        "$tmp/frame-tables.bin" "$dir/gump.def" "$(frames_file "$dir")")
    time_row "audit of 20,000 wearables, frames decoded" "$(median_us "${cmd[@]}")" "$ref" 3 "within 3 x cat"
    memory+=("audit of 20,000 wearables, frames decoded:$(max_rss_kib "${cmd[@]}"):64")
}
memory=()
if [ "$only" = audit-frames ]; then
    audit_frames_rows "$client/many"
    for m in "${memory[@]}"; do
        IFS=: read -r figure kib limit reference <<<"$m"
        memory_row "peak memory: $figure" "$kib" "${limit:-32}" "$reference"
    done
    echo "wendrak-cli $("$cli" --version | head -n 1 | awk '{ print $NF }') on $(nproc) CPUs; median of $runs runs," \
        "page cache warm; $(cat "$client/many.frame-bytes") bytes of frames"
    printf '%-50s %11s %11s %8s %-20s %s\n' figure measured reference ratio goal result
    for r in "${rows[@]}"; do echo "$r"; done
    exit 0
fi

# free reads the gump index and tiledata; gump reads the index (and, from a
# UOP, the 8-byte size headers of the gumps it shows) but no tiledata.
declare -A index_files=([mul]="$mul/gumpidx.mul" [uop]="$tmp/uop-tables.bin")
for kind in mul uop; do
    dir=$client/$kind
    free_cmd=("$cli" free --client "$dir" --from 0 --to 0xFFFF)
    gump_cmd=("$cli" gump --client "$dir" 0-270F)
    "${free_cmd[@]}" >/dev/null && "${gump_cmd[@]}" >/dev/null || {
        echo "bench: wendrak-cli failed on the $kind client" >&2
        exit 1
    }
    ref_free=$(median_us cat_files "${index_files[$kind]}" "$dir/tiledata.mul" "${animation_files[@]}")
    time_row "free 0-0xFFFF, ${kind^^}" "$(median_us "${free_cmd[@]}")" "$ref_free" 3 "within 3 x cat"
    if [ "$kind" = mul ]; then
        ref_gump=$(median_us cat_files "${index_files[$kind]}" "${routed_files[@]}" "$dir/gump.def")
        time_row "gump of 10,000 IDs, MUL" "$(median_us "${gump_cmd[@]}")" "$ref_gump" 3 "within 3 x cat"
    else
        # The size headers are data the command must read too, one read each:
        # the floor program reads the same table and the same headers, as
        # plainly as it can, and writes a row for each ID. It reads whole
        # what the command reads besides for the animation column.
        floor_cmd=("$floor" "$dir/gumpartLegacyMUL.uop" 0 270F "${routed_files[@]}" "$dir/gump.def")
        [ "$("${floor_cmd[@]}" | wc -l)" -eq "$(("$("${gump_cmd[@]}" | wc -l)" - 1))" ] || {
            echo "bench: the floor program wrote another number of rows" >&2
            exit 1
        }
        time_row "gump of 10,000 IDs, UOP, beside the floor" "$(median_us "${gump_cmd[@]}")" \
            "$(median_us "${floor_cmd[@]}")" 1.5 "within 1.5 x floor"
    fi
    memory+=("free, ${kind^^}:$(max_rss_kib "${free_cmd[@]}")")
    memory+=("gump of 10,000 IDs, ${kind^^}:$(max_rss_kib "${gump_cmd[@]}")")
done

# A whole client's wearables: audit reads each index and table it needs
# once (the gump index, tiledata, the anim indexes its routes go to, the
# AnimationFrame tables and the definition files), and each gump's size
# header at most once; item takes 10,000 of them one by one.
audit_cmd=("$cli" audit --client "$mul" -f csv)
item_cmd=("$cli" item --client "$mul" -f csv 1500-3C0F)
"${audit_cmd[@]}" >/dev/null 2>&1 && "${item_cmd[@]}" >/dev/null 2>&1 || {
    echo "bench: wendrak-cli failed on the whole client" >&2
    exit 1
}
# Both decode the frames of the animations their items name: audit all of
# them, item those of its 10,000 IDs' items, about half.
ref_audit=$(median_us cat_files "$mul/gumpidx.mul" "$mul/tiledata.mul" "${routed_files[@]}" "$mul/gump.def" \
    "$(frames_file "$mul")")
time_row "audit of a whole client, MUL" "$(median_us "${audit_cmd[@]}")" "$ref_audit" 3 "within 3 x cat"
time_row "item of 10,000 IDs, MUL" "$(median_us "${item_cmd[@]}")" "$ref_audit" 3 "within 3 x cat"
memory+=("audit of a whole client:$(max_rss_kib "${audit_cmd[@]}")")
audit_frames_rows "$client/many"

# One 400 x 600 gump of many colours as a PNG, to standard output, beside a
# floor that makes the same reads in one process (the gump's record, then
# its stored bytes), draws the same pixels plainly and has zlib compress
# them, to standard output too. Neither writes a file: -o FILE adds the
# flush of the picture to the disk, which the floor would only repeat.
picture_gump=11999
png_cmd=("$cli" png -c "$mul" -d "$picture_gump" -o -)
"${png_cmd[@]}" >"$tmp/picture.png" || { echo "bench: wendrak-cli png failed" >&2; exit 1; }
picture_size=$(identify -format '%w %h' "$tmp/picture.png")
picture_width=${picture_size% *} picture_height=${picture_size#* }
png_floor_cmd=("$png_floor" "$mul/gumpidx.mul" "$mul/gumpart.mul" "$picture_gump")
"${png_floor_cmd[@]}" >/dev/null || { echo "bench: the png floor failed" >&2; exit 1; }
preview_job
time_row "png of one ${picture_width} x ${picture_height} gump" "$(median_us "${png_cmd[@]}")" \
    "$(median_us "${png_floor_cmd[@]}")" 1.2 "within 1.2 x floor"
memory+=("png of one gump:$(max_rss_kib "${png_cmd[@]}")")

# Every gump of a full client (65,535 slots, nearly all of them drawn) as a
# PNG file each: export with its threads, and with one (taskset to one
# processor, which it counts), beside a floor that reads, draws, encodes and
# writes the same PNGs in one process on one thread
# (bench/export_floor.cpp), their files compared to the byte. Medians of at
# most 3 runs in turns; each writes 65,000 files and puts the file system on
# the disk.
full=$client/full
export_runs=$((runs < 3 ? runs : 3))
export_cmd=("$cli" export -c "$full" --to "$tmp/export")
export_one_cmd=(taskset -c 0 "$cli" export -c "$full" --to "$tmp/export")
export_floor_cmd=("$export_floor" "$full/gumpidx.mul" "$full/gumpart.mul" "$tmp/export-floor")
"${export_cmd[@]}" 2>"$tmp/export.err" || { echo "bench: export failed" >&2; exit 1; }
"${export_floor_cmd[@]}" >/dev/null || { echo "bench: the export floor failed" >&2; exit 1; }
diff -rq "$tmp/export" "$tmp/export-floor" >/dev/null || {
    echo "bench: the floor wrote other pictures than export" >&2
    exit 1
}
export_pictures=$(find "$tmp/export" -name '*.png' | wc -l)
export_threads=$(nproc)
[ "$export_threads" -le 16 ] || export_threads=16
read -r -a export_times <<<"$(median_pair_us "$export_runs" export_cmd export_floor_cmd)"
time_row "export, $export_pictures gumps, $export_threads threads" "${export_times[0]}" "${export_times[1]}" 0.5 \
    "within 0.5 x floor"
read -r -a export_one_times <<<"$(median_pair_us "$export_runs" export_one_cmd export_floor_cmd)"
time_row "export, $export_pictures gumps, 1 thread" "${export_one_times[0]}" "${export_one_times[1]}" 1.2 \
    "within 1.2 x floor"
# Wall and CPU time (user + system) of one run each, in seconds.
cpu_wall() {
    /usr/bin/time -f '%e %U %S' -o "$tmp/cpu" "$@" >/dev/null 2>&1
    awk '{ printf "%.1f s wall, %.1f s CPU", $1, $2 + $3 }' "$tmp/cpu"
}
export_cpu=$(cpu_wall "${export_cmd[@]}")
export_one_cpu=$(cpu_wall "${export_one_cmd[@]}")
export_floor_cpu=$(cpu_wall "${export_floor_cmd[@]}")
memory+=("export of a full client, $export_threads threads:$(max_rss_kib "${export_cmd[@]}"):64:$(max_rss_kib "${export_floor_cmd[@]}")")

# The items' art of the full client (artidx.mul and art.mul: art for most
# of the 0x10000 items, 16 x 16 to 80 x 100, most near 44 x 60). One
# 44 x 60 item as a PNG, a process each, beside the png floor's reads of
# the same record and bytes, the same pixels drawn and compressed, as for
# the gump above; then every item's art as a PNG file each, with one thread
# beside the export floor's (its files compared to the byte), and with
# export's threads, stated beside it.
art_item=1F03
png_art_cmd=("$cli" png -c "$full" --art "$art_item" -o -)
png_art_floor_cmd=("$png_floor" --art "$full/artidx.mul" "$full/art.mul" "$((16#$art_item))")
"${png_art_cmd[@]}" >"$tmp/item.png" || { echo "bench: wendrak-cli png --art failed" >&2; exit 1; }
"${png_art_floor_cmd[@]}" >/dev/null || { echo "bench: the png --art floor failed" >&2; exit 1; }
item_size=$(identify -format '%w x %h' "$tmp/item.png")
read -r -a png_art_times <<<"$(median_pair_us "$runs" png_art_cmd png_art_floor_cmd)"
time_row "png --art of one $item_size item" "${png_art_times[0]}" "${png_art_times[1]}" 1.2 "within 1.2 x floor"
memory+=("png --art of one item:$(max_rss_kib "${png_art_cmd[@]}")")
export_art_cmd=("$cli" export -c "$full" --art --to "$tmp/export-art")
export_art_one_cmd=(taskset -c 0 "$cli" export -c "$full" --art --to "$tmp/export-art")
export_art_floor_cmd=("$export_floor" --art "$full/artidx.mul" "$full/art.mul" "$tmp/export-art-floor")
"${export_art_cmd[@]}" 2>/dev/null || { echo "bench: export --art failed" >&2; exit 1; }
"${export_art_floor_cmd[@]}" >/dev/null || { echo "bench: the export --art floor failed" >&2; exit 1; }
diff -rq "$tmp/export-art" "$tmp/export-art-floor" >/dev/null || {
    echo "bench: the floor wrote other pictures than export --art" >&2
    exit 1
}
export_items=$(find "$tmp/export-art" -name '*.png' | wc -l)
read -r -a export_art_one_times <<<"$(median_pair_us "$export_runs" export_art_one_cmd export_art_floor_cmd)"
time_row "export --art, $export_items items, 1 thread" "${export_art_one_times[0]}" "${export_art_one_times[1]}" \
    1.2 "within 1.2 x floor"
read -r -a export_art_times <<<"$(median_pair_us "$export_runs" export_art_cmd export_art_floor_cmd)"
memory+=("export --art of a full client, $export_threads threads:$(max_rss_kib "${export_art_cmd[@]}"):64:$(max_rss_kib "${export_art_floor_cmd[@]}")")
rm -rf "$tmp/export-art" "$tmp/export-art-floor"

# The report of every wearable: a page and a picture of each paperdoll.
html_cmd=("$cli" audit -c "$mul" --html "$tmp/report" -f csv)
"${html_cmd[@]}" >/dev/null 2>"$tmp/html.err" || { echo "bench: audit --html failed" >&2; exit 1; }
wearables=$(sed -n 's/.*note: \([0-9,]*\) wearable items checked.*/\1/p' "$tmp/html.err")
html_start=$(now_us)
"${html_cmd[@]}" >/dev/null 2>&1
html_us=$(($(now_us) - html_start))
row "audit --html, $wearables wearables" "$(ms "$html_us")" - - "under 10 s" \
    "$( [ "$html_us" -lt 10000000 ] && echo pass || echo FAIL)"
html_memory=$(max_rss_kib "${html_cmd[@]}")
html_pictures=$(find "$tmp/report" -name '*.png' | wc -l)

# The streamed report beside a floor that draws and writes the same
# pictures as the report does (its paperdolls, items' art and walks) and
# nothing else (bench/report_floor.cpp: no chains, no page), in time and in peak memory: on a client
# shaped like a real 7.0.102 one (its definition files as shipped, which
# give messages, and so an exit status of 1, where a reader refuses their
# lines) and on one of 20,000 wearables. Medians of at most 5 runs in
# turns: each writes thousands of files and puts the file system on the
# disk, which other work on the machine slows too.
html_runs=$((runs < 5 ? runs : 5))
declare -A report_ms=() report_kib=() report_pictures=()
report_rows() {  # key dir figure
    local key=$1 dir=$2 figure=$3 out=$tmp/report-$1 floor_out=$tmp/floor-$1
    local cmd=("$cli" audit -c "$dir" --html "$out" -f csv)
    "${cmd[@]}" >/dev/null 2>"$tmp/report-$key.err" || true
    grep -q 'note: the report is' "$tmp/report-$key.err" || {
        echo "bench: audit --html failed on $dir" >&2
        exit 1
    }
    find "$out" -name '*.png' -printf '%f\n' | sort >"$tmp/report-$key.names"
    local floor_cmd=("$report_floor" "$dir" "$tmp/report-$key.names" "$floor_out")
    "${floor_cmd[@]}" >/dev/null
    while IFS= read -r name; do
        cmp -s "$out/$name" "$floor_out/$name" || {
            echo "bench: the floor drew $name otherwise than the report" >&2
            exit 1
        }
    done <"$tmp/report-$key.names"
    local times
    read -r -a times <<<"$(median_pair_us "$html_runs" cmd floor_cmd)"
    report_ms[$key]=${times[0]}
    time_row "audit --html, $figure" "${times[0]}" "${times[1]}" 1.2 "within 1.2 x floor"
    report_kib[$key]=$(max_rss_kib "${cmd[@]}")
    report_pictures[$key]=$(wc -l <"$tmp/report-$key.names")
    memory+=("audit --html, $figure:${report_kib[$key]}:16:$(max_rss_kib "${floor_cmd[@]}")")
}
real=$client/real
real_wearables=$( ("$cli" audit -c "$real" -f csv 2>&1 >/dev/null || true) |
    sed -n 's/.*note: \([0-9,]*\) wearable items checked.*/\1/p')
# What audit reads of it: the UOP's tables, tiledata, the anim indexes (its
# Bodyconv.def routes bodies to every file), the AnimationFrame tables, the
# definition files and the frames of the animations its wearables name.
real_tables=$(frame_table_bytes "$real/gumpartLegacyMUL.uop")
head -c "$real_tables" /dev/zero >"$tmp/real-tables.bin"
real_audit_cmd=("$cli" audit -c "$real" -f csv)
real_audit_ms=$(median_us "${real_audit_cmd[@]}")
time_row "audit of a 7.0.102-shaped client" "$real_audit_ms" \
    "$(median_us cat_files "$tmp/real-tables.bin" "$real/tiledata.mul" "$real"/anim*.idx "$tmp/frame-tables.bin" \
        "$real/mobtypes.txt" "$real/Bodyconv.def" "$real/Equipconv.def" "$real/gump.def" \
        "$(frames_file "$real")")" 3 "within 3 x cat"
real_audit_kib=$(max_rss_kib "${real_audit_cmd[@]}")
memory+=("audit of a 7.0.102-shaped client:$real_audit_kib")
report_rows real "$real" "7.0.102-shaped client"
report_rows many "$client/many" "20,000 wearables"

# Current clients compress every gump (zlib, then the transform): the same
# command beside a floor that only inflates the same entries.
uop3=$client/uop3
gump3_cmd=("$cli" gump --client "$uop3" 0-270F)
"${gump3_cmd[@]}" >/dev/null || {
    echo "bench: wendrak-cli failed on the compressed client" >&2
    exit 1
}
inflate_cmd=("$inflate_floor" "$uop3/gumpartLegacyMUL.uop" 0 270F "${routed_files[@]}" "$uop3/gump.def")
time_row "gump of 10,000 IDs, every gump compressed" "$(median_us "${gump3_cmd[@]}")" \
    "$(median_us "${inflate_cmd[@]}")" 2 "within 2 x inflate"
memory+=("gump of 10,000 IDs, compressed:$(max_rss_kib "${gump3_cmd[@]}")")

# The transform of compression 3 made for the largest data of a 640 x 480
# gump, beside the reader undoing it, in one process.
read -r transform_us undo_us <<<"$("$build/bench/wendrak_transform_bench" "$runs")"
time_row "transform of a 640 x 480 gump, every pixel a run" "$transform_us" "$undo_us" 1 \
    "no slower than undoing"

# Every frame of a people-type body (35 actions of 5 directions, 10 frames
# each) decoded with its pixels kept through the library (Client::FramesOf:
# bench/frames_bench.cpp), from anim.mul and from an AnimationFrame1.uop
# whose entries are zlib over the transform, each beside a floor that reads
# and decodes the same blocks with libc and zlib alone
# (bench/frames_floor.cpp); the two must decode the same pixels. Many rounds
# in one process, so that the decoding is most of its time.
frames=$client/frames
[ -f "$frames/AnimationFrame1.uop" ] || "$maker" --only frames "$client" >/dev/null
frames_bench=$build/bench/wendrak_frames_bench
frames_floor=$build/bench/wendrak_frames_floor
for kind in mul uop; do
    if [ "$kind" = mul ]; then
        frames_body=400 frames_rounds=100 frames_files=("$frames/anim.idx" "$frames/anim.mul") frames_name=anim.mul
    else
        frames_body=401 frames_rounds=3 frames_files=("$frames/AnimationFrame1.uop") frames_name="UOP, compression 3"
    fi
    if [ "$("$frames_bench" --check "$frames" $frames_body 1)" != "$("$frames_floor" --check $kind "${frames_files[@]}" $frames_body 1)" ]; then
        echo "bench: the frames of $frames_name decode otherwise through the library than in the floor" >&2
        exit 1
    fi
    frames_cmd=("$frames_bench" "$frames" $frames_body $frames_rounds)
    frames_floor_cmd=("$frames_floor" $kind "${frames_files[@]}" $frames_body $frames_rounds)
    read -r -a frames_times <<<"$(median_pair_us "$runs" frames_cmd frames_floor_cmd)"
    time_row "frames of a people body, $frames_name" "${frames_times[0]}" "${frames_times[1]}" 1.3 "within 1.3 x floor"
done

quantize_row

# import --from of a folder of 1,000 paperdoll-sized PNGs (half of them
# gumps the client has, half new) into a current client's
# gumpartLegacyMUL.uop of about 20 MB and into one of 230 MB (the same table
# and data, the blocks spread over the file with holes after their data),
# beside a floor that makes the same change with the library's functions
# and nothing else (bench/import_floor.cpp): it must leave the file as the
# command does, to the byte, with as many fsyncs. Each run is on a fresh
# copy of the file, made and synced before its clock starts, so that no
# flush of the run puts the copy's own pages on the disk; the four run in
# turns, and the ratio of the two clients' times shows whether the time
# grows with the file. The same for import --art --from of 1,000 item-sized
# PNGs (half of them items the client has art for) into a current client's
# artLegacyMUL.uop of about 30 MB and into one of 330 MB (art-small,
# art-large; their items' art has the flag 0x7D0, which the floor is given).
images=$client/import-images
art_images=$client/import-art-images
import_name() { case $1 in art-*) echo artLegacyMUL.uop ;; *) echo gumpartLegacyMUL.uop ;; esac; }
fresh_import() {  # small|large|art-small|art-large
    rm -rf "$tmp/import"
    mkdir "$tmp/import"
    cp --sparse=always "$client/import-$1/"* "$tmp/import/"
    import_file=$tmp/import/$(import_name "$1")
    sync "$tmp/import/"*
}
import_cmd=("$cli" import -c "$tmp/import" --from "$images")
import_floor_cmd=("$import_floor" "$tmp/import/gumpartLegacyMUL.uop" "$images")
art_import_cmd=("$cli" import -c "$tmp/import" --art --from "$art_images")
art_import_floor_cmd=("$import_floor" --art 0x7D0 "$tmp/import/artLegacyMUL.uop" "$art_images")
# The command of WHICH (import, import_floor) for KIND.
cmd_of() { case $2 in art-*) echo "art_${1}_cmd[@]" ;; *) echo "${1}_cmd[@]" ;; esac; }
# measured WHICH KIND MEASURE: MEASURE (fsyncs, max_rss_kib) of the command
# on a fresh copy of KIND.
measured() {
    local cmd_ref
    fresh_import "$2"
    cmd_ref=$(cmd_of "$1" "$2")
    "$3" "${!cmd_ref}"
}
import_fsyncs="no strace"
for kind in small large art-small art-large; do
    fresh_import "$kind"
    cmd_ref=$(cmd_of import_floor "$kind")
    "${!cmd_ref}" || { echo "bench: the import floor failed on $kind" >&2; exit 1; }
    mv "$import_file" "$tmp/floor-import.uop"
    fresh_import "$kind"
    cmd_ref=$(cmd_of import "$kind")
    "${!cmd_ref}" >/dev/null 2>&1 || { echo "bench: wendrak-cli import failed on $kind" >&2; exit 1; }
    cmp -s "$import_file" "$tmp/floor-import.uop" || {
        echo "bench: the import floor left the $kind file otherwise than the command" >&2
        exit 1
    }
    rm "$tmp/floor-import.uop"
done
if command -v strace >/dev/null; then
    for kind in small art-small; do
        import_fsyncs=$(measured import "$kind" fsyncs)
        floor_fsyncs=$(measured import_floor "$kind" fsyncs)
        [ "$import_fsyncs" = "$floor_fsyncs" ] || {
            echo "bench: import makes $import_fsyncs fsyncs on $kind, its floor $floor_fsyncs" >&2
            exit 1
        }
    done
fi
declare -A import_times=()
for ((i = 0; i <= runs; i++)); do  # the first round untimed
    for kind in small large art-small art-large; do
        for which in import import_floor; do
            fresh_import "$kind"
            cmd_ref=$(cmd_of "$which" "$kind")
            start=$(now_us)
            "${!cmd_ref}" >/dev/null 2>&1
            [ "$i" -eq 0 ] || import_times[$which-$kind]+="$(($(now_us) - start)) "
        done
    done
done
median_of() { printf '%s\n' $1 | sort -n | sed -n "$(((runs + 1) / 2))p"; }
declare -A import_us=()
for key in "${!import_times[@]}"; do import_us[$key]=$(median_of "${import_times[$key]}"); done
import_size() { stat -c %s "$client/import-$1/$(import_name "$1")" | awk '{ printf "%.0f MB", $1 / 1e6 }'; }
for kind in small large art-small art-large; do
    figure="import --from of 1,000 PNGs, $(import_size "$kind") UOP"
    [[ $kind != art-* ]] || figure="import --art --from, 1,000 PNGs, $(import_size "$kind")"
    time_row "$figure" "${import_us[import-$kind]}" "${import_us[import_floor-$kind]}" 2 "within 2 x floor"
done
time_row "import --from into $(import_size large) beside $(import_size small)" "${import_us[import-large]}" \
    "${import_us[import-small]}" 1.2 "within 1.2 x"
time_row "import --art into $(import_size art-large) beside $(import_size art-small)" \
    "${import_us[import-art-large]}" "${import_us[import-art-small]}" 1.2 "within 1.2 x"
for kind in large art-large; do
    figure="import --from, $(import_size "$kind") UOP"
    [[ $kind != art-* ]] || figure="import --art --from, $(import_size "$kind") UOP"
    memory+=("$figure:$(measured import "$kind" max_rss_kib):64:$(measured import_floor "$kind" max_rss_kib)")
done
# import --from of 24 images of 4096 x 4096 pixels (bench-client/import-huge,
# about 13 MB of art each) into the large UOP client, beside its floor, and
# into the MUL client (its two gump files): each gump's bytes go into the
# file as it is made, so the peak stays within 64 MiB beside the largest
# image's pixels (4 bytes each), however many images the folder holds.
huge=$client/import-huge
png_mib() {  # the pixels of the largest PNG of the folder, in MiB
    local f most=0 w h
    for f in "$1"/*.png; do
        read -r w h <<<"$(od -An -tu4 --endian=big -j16 -N8 "$f")"
        [ $((w * h * 4)) -le "$most" ] || most=$((w * h * 4))
    done
    echo $((64 + (most + 1048575) / 1048576))
}
huge_limit=$(png_mib "$huge")
huge_count=$(find "$huge" -name '*.png' | wc -l)
fresh_import large
huge_kib=$(max_rss_kib "$cli" import -c "$tmp/import" --from "$huge")
fresh_import large
memory+=("import --from of $huge_count 4096 x 4096, UOP:$huge_kib:$huge_limit:$(max_rss_kib "$import_floor" "$import_file" "$huge")")
rm -rf "$tmp/import"
mkdir "$tmp/import"
cp --sparse=always "$mul/gumpidx.mul" "$mul/gumpart.mul" "$tmp/import/"
memory+=("import --from of $huge_count 4096 x 4096, MUL:$(max_rss_kib "$cli" import -c "$tmp/import" --from "$huge"):$huge_limit")
rm -rf "$tmp/import"
anim_import_job
# The import clients' table: its entries, and its blocks walked.
import_uop=$client/import-large/gumpartLegacyMUL.uop
import_entries=$(u32 "$import_uop" 24)
import_blocks=0
for ((at = $(u32 "$import_uop" 12); at != 0; import_blocks++)); do
    at=$(od -An -tu8 -j$((at + 4)) -N8 "$import_uop" | tr -d ' ')
done

# Under Wine: the same command and the same floor, both Windows programs,
# with one Wine server kept up for all the runs.
if [ "$with_wine" -eq 1 ]; then
    export WINEPREFIX=$mingw/bench-prefix WINEDEBUG=-all
    "$root/scripts/wine-prefix.sh" "$WINEPREFIX" run
    wineserver -p
    winpath() { echo "Z:${1//\//\\}"; }
    wine_gump=(wine "$mingw/cli/wendrak-cli.exe" gump --client "$(winpath "$uop")" 0-270F)
    wine_floor=(wine "$mingw/bench/wendrak_gump_floor.exe" "$(winpath "$uop/gumpartLegacyMUL.uop")" 0 270F)
    for f in "${routed_files[@]}" "$uop/gump.def"; do wine_floor+=("$(winpath "$f")"); done
    "${wine_gump[@]}" >/dev/null
    time_row "under Wine: gump of 10,000 IDs, UOP" "$(median_us "${wine_gump[@]}")" \
        "$(median_us "${wine_floor[@]}")" 1.5 "within 1.5 x floor"
    wineserver -k || true
fi

ref_awk=$(median_us awk_ref)
time_row "gump -d, 1,000,000 IDs on stdin" "$(median_us gump_d)" "$ref_awk" 1 "no slower than awk"
time_row "gump -d -f csv, 1,000,000 IDs" "$(median_us gump_d_csv)" "$ref_awk" 1 "no slower than awk"
memory+=("gump -d, 1,000,000 IDs:$(stdin=$tmp/ids.txt max_rss_kib "$cli" gump -d)")
memory+=("gump -d -f csv, 1,000,000 IDs:$(stdin=$tmp/ids.txt max_rss_kib "$cli" gump -d -f csv)")
for m in "${memory[@]}"; do
    IFS=: read -r figure kib limit reference <<<"$m"
    memory_row "peak memory: $figure" "$kib" "${limit:-32}" "$reference"
done
memory_row "peak memory: audit --html" "$html_memory" 64

used() { du -k "$1" | cut -f1; }
echo "wendrak-cli $("$cli" --version | head -n 1 | awk '{ print $NF }') on $(nproc) CPUs; median of $runs runs, page cache warm"
echo "client: $(size "$mul/gumpidx.mul") bytes gumpidx.mul, gumpart.mul and gumpartLegacyMUL.uop" \
    "$(size "$uop/gumpartLegacyMUL.uop") bytes each ($(($(used "$uop/gumpartLegacyMUL.uop") / 1024)) MiB on disk)," \
    "$uop_files UOP entries in $uop_blocks blocks ($uop_table_bytes table bytes)," \
    "tiledata.mul $(size "$mul/tiledata.mul") bytes"
echo "awk is $(readlink -f "$(command -v awk)"); the report holds $html_pictures pictures," \
    "$(du -sk "$tmp/report" | cut -f1) KiB"
echo "7.0.102-shaped client: $real_wearables wearables; audit --html $(ms "${report_ms[real]}")," \
    "$(mib "${report_kib[real]}") peak, ${report_pictures[real]} pictures, beside audit $(ms "$real_audit_ms")," \
    "$(mib "$real_audit_kib") peak"
echo "20,000 wearables: audit --html $(ms "${report_ms[many]}"), $(mib "${report_kib[many]}") peak," \
    "${report_pictures[many]} pictures, index.html $(($(size "$tmp/report-many/index.html") / 1024)) KiB"
echo "import: $import_entries entries in $import_blocks blocks of $(u32 "$import_uop" 20) rows" \
    "($((import_blocks * $(u32 "$import_uop" 20) - import_entries)) free), $(size "$client/import-small/gumpartLegacyMUL.uop")" \
    "and $(size "$import_uop") bytes ($(($(used "$import_uop") / 1024)) MiB on disk);" \
    "$(find "$images" -name '*.png' | wc -l) PNGs, $(du -sk "$images" | cut -f1) KiB; fsyncs of each run: $import_fsyncs"
art_uop=$client/import-art-large/artLegacyMUL.uop
echo "import --art: $(u32 "$art_uop" 24) entries in blocks of $(u32 "$art_uop" 20) rows," \
    "$(size "$client/import-art-small/artLegacyMUL.uop") and $(size "$art_uop") bytes" \
    "($(($(used "$art_uop") / 1024)) MiB on disk); $(find "$art_images" -name '*.png' | wc -l) PNGs," \
    "$(du -sk "$art_images" | cut -f1) KiB"
anim_import_line
echo "export of $export_pictures gumps ($(du -sk "$tmp/export" | cut -f1) KiB of PNG): $export_threads threads" \
    "$export_cpu; 1 thread $export_one_cpu; the floor $export_floor_cpu"
echo "export --art of $export_items items: $export_threads threads $(ms "${export_art_times[0]}")," \
    "$(awk -v m="${export_art_times[0]}" -v r="${export_art_times[1]}" 'BEGIN { printf "%.2f", m / r }') x" \
    "the floor's $(ms "${export_art_times[1]}") on one thread"
echo
printf '%-50s %11s %11s %8s %-20s %s\n' figure measured reference ratio goal result
for r in "${rows[@]}"; do echo "$r"; done
echo
if [ "$failed" -eq 0 ]; then echo "all goals met"; else echo "$failed goals not met"; fi
