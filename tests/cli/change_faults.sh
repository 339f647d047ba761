#!/usr/bin/env bash
# A change to a client stopped at any step leaves it as it was or as it is
# after: import (a MUL and a UOP client; a gump replaced, a new one in a free
# row, new ones in a new table block, new ones from a folder, each appended
# as it is made; items' art from a folder, into a MUL client's grown index
# and a UOP client's own row, free row and new block; an animation's frames
# from a folder over one action of another's, each direction's block
# appended and anim.idx rewritten, and into an AnimationFrame file, the
# action's entry appended and its row switched), set-item, gumpdef --write
# and undo
# are run under strace, which ends the run (SIGKILL) or fails the call with
# ENOSPC at the N-th openat, write, pwrite64, fsync, rename and ftruncate in
# turn, for every N, and fails the N-th fsync with EIO. After each run:
#   - every gump and item the change touches reads as before or as after
#     (png and item of the real program, and each item's art as the
#     library draws it, wendrak_art_seen; the frames of the animations a
#     case names as export --anim writes them), and so do the others; a change
#     cut off part way may add its note;
#   - each file of the client differs from before only in the regions the
#     journal names, or past its old end;
#   - a run that says nothing is changed (or undone) leaves every file its
#     old size: what it appended is given back;
#   - a flush that fails is told: the run fails, or notes the bytes it could
#     not give back;
#   - a plain undo then gives the client as it was before, every gump and
#     item, with no note of a change cut off.
#
#   change_faults.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI ART_SEEN_PROGRAM WORK_DIR
set -euo pipefail
[ $# -eq 4 ] || {
    echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI ART_SEEN_PROGRAM WORK_DIR" >&2
    exit 2
}
sample=$(realpath -- "$1") cli=$(realpath -- "$2") art_seen=$(realpath -- "$3")
mkdir -p "$4"
cd "$4"
rm -rf ./*
"$sample" mul
"$sample" uop uop
: >failures
# Cases run side by side, each in its folder; a failure is a line in the
# case's log.
fail() { echo "FAIL: $*" | tee -a "${case_log:-failures}"; }

# The images to import: the robe's gumps, drawn by the program itself.
"$cli" png -c mul C5BA -o robe.png
"$cli" png -c mul ECCA -o robe-f.png
mkdir images
for g in C5C1 C5C2 C5C3 C5C4 C5C5 C5C6; do cp robe-f.png "images/0x$g.png"; done
# Items' art: item 0x1F04 replaced, 0x7960 and 0x7961 new, past the MUL
# index's last slot.
mkdir art-images
cp robe.png art-images/0x1F04.png
cp robe-f.png art-images/0x7960.png
cp robe.png art-images/0x7961.png
# Frames: the cloak's (0x26B, action 0 in five directions), to go over the
# robe's action 0 (0x26A has actions 0 and 1).
"$cli" export -c mul --anim 26B --to frames 2>/dev/null

gumps="C5BA C5BB C5C0 C5C1 C5C6"
items="1F03 1F04 1F05"
art_items="1F03 1F04 1F05 7960 7961"
# The animations whose frames are read too; a case that changes frames
# names them (anims="26A 26B" run_case ...).
anims=""
# What the readers find in a client: each gump's picture (or why there is
# none), the items' rows and the animations' frames (each file export
# --anim writes, by its checksum, or why it writes none), one file each in
# DIR's observation folder.
observe() {
    local dir=$1 out=$2
    rm -rf "$out" "$out.cut-off"
    mkdir -p "$out"
    for g in $gumps; do
        "$cli" png -c "$dir" "$g" -o "$out/$g.png" >/dev/null 2>"$out/$g.err" || true
        sed -i "s|$dir|DIR|g" "$out/$g.err"
        # The note of a change cut off part way, kept apart: not compared.
        grep "was cut off part way" "$out/$g.err" >>"$out.cut-off" || true
        sed -i "/was cut off part way/d" "$out/$g.err"
    done
    "$cli" item -c "$dir" -f csv $items >"$out/items.csv" 2>/dev/null || true
    "$art_seen" "$dir" "$out" $art_items
    sed -i "s|$dir|DIR|g" "$out"/art-*.err
    local a
    for a in $anims; do
        rm -rf "$out.frames"
        "$cli" export -c "$dir" --anim "$a" --to "$out.frames" >/dev/null 2>"$out/anim-$a.err" || true
        sed -i "s|$out.frames|FOLDER|g; s|$dir|DIR|g" "$out/anim-$a.err"
        grep "was cut off part way" "$out/anim-$a.err" >>"$out.cut-off" || true
        sed -i "/was cut off part way/d" "$out/anim-$a.err"
        : >"$out/anim-$a.files"
        if [ -d "$out.frames" ]; then
            (cd "$out.frames" && find . -type f -print0 | sort -z | xargs -0 -r md5sum) >"$out/anim-$a.files"
        fi
        rm -rf "$out.frames"
    done
}
# Whether each observation in GOT is BEFORE's or AFTER's.
as_either() {
    local got=$1 before=$2 after=$3 f
    for f in "$before"/*; do
        f=$(basename "$f")
        cmp -s "$got/$f" "$before/$f" || cmp -s "$got/$f" "$after/$f" || { echo "$f"; return 1; }
    done
}
# The regions a journal names, "OFFSET LENGTH" per line, for FILE.
regions() {
    awk -v file="$2" '$1 == "file" { on = $2 == file } on && $1 == "at" { print $2, length($3) / 2 }' "$1"
}
# Whether FILE in DIR differs from BASE's only in the regions of JOURNAL or
# past BASE's end.
only_regions() {
    local base=$1 dir=$2 name=$3 journal=$4 size
    size=$(stat -c %s "$base/$name")
    { cmp -l "$base/$name" "$dir/$name" 2>/dev/null || true; } | awk -v size="$size" -v list="$(regions "$journal" "$name")" '
        BEGIN { n = split(list, w, /[ \n]/); for (i = 1; i + 1 <= n; i += 2) { from[i] = w[i]; len[i] = w[i + 1] } }
        { at = $1 - 1; ok = at >= size
          for (i in from) if (at >= from[i] && at < from[i] + len[i]) ok = 1
          if (!ok) { print "offset " at; exit 1 } }'
}

# check CASE BASE DIR JOURNAL BEFORE AFTER: DIR after a faulted run.
check() {
    local where=$1 base=$2 dir=$3 journal=$4 before=$5 after=$6 f name bad
    observe "$dir" "$dir.seen"
    bad=$(as_either "$dir.seen" "$before" "$after") || fail "$where: $bad reads neither as before nor as after"
    for f in "$base"/*; do
        name=$(basename "$f")
        case $name in *.bak | wendrak-cli.*) continue ;; esac
        bad=$(only_regions "$base" "$dir" "$name" "$journal") || fail "$where: $name changed outside its regions at $bad"
    done
    for f in "$dir"/*; do
        name=$(basename "$f")
        [ -e "$base/$name" ] && continue
        case $name in *.bak | wendrak-cli.journal | wendrak-cli.lock | *.[0-9a-f]*.tmp) ;; *) fail "$where: left $name" ;; esac
    done
}

# Whether every file of BASE (but the journal's and backups) has its size
# in DIR; else the first that has not.
same_sizes() {
    local base=$1 dir=$2 f name
    for f in "$base"/*; do
        name=$(basename "$f")
        case $name in *.bak | wendrak-cli.*) continue ;; esac
        [ "$(stat -c %s "$f")" = "$(stat -c %s "$dir/$name" 2>/dev/null)" ] || { echo "$name"; return 1; }
    done
}

# faulted NAME LABEL FROM COMMAND...: COMMAND run on a fresh copy of FROM
# as $name/work with each fault at each call in turn; then checked, and
# undone without faults, back to the client as it was before. Counts the
# runs in $runs.
faulted() {
    local name=$1 label=$2 from=$3 call fault faults n bad status
    shift 3
    for call in openat write pwrite64 fsync rename ftruncate; do
        faults="signal=KILL error=ENOSPC"
        [ "$call" = fsync ] && faults="$faults error=EIO"
        for fault in $faults; do
            for n in $(seq 1 40); do
                rm -rf "$name/work"
                cp -r "$from" "$name/work"
                status=0
                { strace -f -qq -o "$name/trace" -e trace="$call" -e inject="$call:$fault:when=$n" \
                    "$cli" "$@" >/dev/null 2>"$name/err"; } 2>/dev/null || status=$?
                grep -qE 'INJECTED|killed by SIGKILL' "$name/trace" || break
                runs=$((runs + 1))
                local where="$name, $label$fault at $call $n"
                check "$where" "$from" "$name/work" "$name/after/wendrak-cli.journal" \
                    "$name/seen-before" "$name/seen-after"
                if [ "$fault" != signal=KILL ] && grep -qE 'nothing is (changed|undone)$' "$name/err"; then
                    bad=$(same_sizes "$from" "$name/work") || fail "$where: nothing is changed, yet $bad grew"
                fi
                if [ "$fault" = error=EIO ] && [ "$status" -eq 0 ] && ! grep -q "bytes the change appended" "$name/err"; then
                    fail "$where: a failed flush is not told: $(cat "$name/err")"
                fi
                "$cli" undo -c "$name/work" >/dev/null 2>&1 || fail "$where: the undo after it fails"
                observe "$name/work" "$name/seen"
                bad=$(as_either "$name/seen" "$name/seen-before" "$name/seen-before") ||
                    fail "$where: after the undo, $bad is not as before"
                if [ -s "$name/seen.cut-off" ]; then fail "$where: after the undo, $(head -1 "$name/seen.cut-off")"; fi
            done
        done
    done
}

# run_case NAME KIND COMMAND...: KIND is mul or uop; COMMAND runs with -c DIR.
# case_start NAME KIND COMMAND...: the case's folder, with the client KIND
# as it is before (base) and after COMMAND ran on it without faults
# (after), and what the readers see of both; false where that run fails or
# changes nothing the readers see.
case_start() {
    local name=$1 kind=$2
    shift 2
    rm -rf "$name"
    mkdir "$name"
    case_log=$name/failures
    : >"$case_log"
    cp -r "$kind" "$name/base"
    cp -r "$kind" "$name/after"
    "$cli" "$1" -c "$name/after" "${@:2}" >/dev/null 2>&1 || { fail "$name: the run without faults fails"; return 1; }
    observe "$name/base" "$name/seen-before"
    observe "$name/after" "$name/seen-after"
    if as_either "$name/seen-after" "$name/seen-before" "$name/seen-before" >/dev/null; then
        fail "$name: the run changes nothing the readers see"
        return 1
    fi
}

run_case() {
    local name=$1 kind=$2 runs=0
    case_start "$@" || return 0
    shift 2
    faulted "$name" "" "$name/base" "$1" -c "$name/work" "${@:2}"
    # undo itself under the same faults, from the state after.
    faulted "$name" "undo, " "$name/after" undo -c "$name/work"
    echo "$runs" >"$name/runs"
}

# power_loss.sh sources this script for its clients, images and checks; the
# runs are this script's own.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

run_case mul-replace mul import C5BB robe.png &
run_case mul-new mul import C5C0 robe.png &
run_case uop-replace uop import C5BB robe.png &
run_case uop-free-row uop import C5C0 robe.png &
run_case uop-new-block uop import --from "$PWD/images" &
run_case mul-from mul import --from "$PWD/images" &
run_case mul-art mul import --art --from "$PWD/art-images" &
run_case uop-art uop import --art --from "$PWD/art-images" &
run_case set-item mul set-item 1F04 --name "cloak" --anim 26C --no-partial-hue &
run_case gumpdef mul gumpdef --write &
anims="26A 26B" run_case mul-anim mul import --anim 26A --from "$PWD/frames" &
anims="26B 26C" run_case uop-anim uop import --anim 26C --from "$PWD/frames" &
wait
runs=$(cat ./*/runs | awk '{ n += $1 } END { print n + 0 }')
[ "$runs" -gt 100 ] || fail "only $runs runs were faulted: does strace inject here?"
# (grep reads the files itself: at the end of a pipe, grep -q may stop cat
# with SIGPIPE, and pipefail then passes a run with many failures.)
if grep -qs . ./*/failures failures; then exit 1; fi
echo "change_faults: $runs faulted runs, each client as before or after, and undone"
