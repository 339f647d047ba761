#!/usr/bin/env bash
# A change to a client cut short by a power loss at any step leaves it as it
# was or as it is after, and a plain undo puts it back. The cases of
# change_faults.sh (whose clients, images and checks this script takes), and
# two on a UOP client whose rows cross a 512-byte sector's boundary (a gump
# replaced, a new one in a free row), each run once under strace, which
# records every byte written and every flush and rename; then the change's
# undo, from the state after, the same way. From each trace
# wendrak_power_states makes the states the system allows after each call
# when the writes not flushed are lost, or torn at a sector's boundary, and
# the folder's renames not flushed are lost (see power_states.cpp). Each
# state is checked as change_faults.sh checks a faulted run:
#   - every gump and item the change touches reads as before or as after
#     (png and item of the real program), and so do the others;
#   - each file of the client differs from before only in the regions the
#     journal names, or past its old end;
#   - a plain undo then succeeds and gives the client as it was before.
#
#   power_loss.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI POWER_STATES_PROGRAM WORK_DIR
#
# WENDRAK_POWER_LOSS_KNOWN names failures that are known, in states in
# which a write in place into a client's file is torn: torn-row-undo (the
# undo after it fails, or leaves the client other than before) and
# torn-row-read (a gump or an item reads neither as before nor as after, a
# file changed outside its regions), or torn-row for both, separated by
# commas. Those are listed, not failed; and a kind named of which no
# failure is left fails the run, so that the setting goes once it is
# mended.
set -euo pipefail
[ $# -eq 4 ] || {
    echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI POWER_STATES_PROGRAM WORK_DIR" >&2
    exit 2
}
states_program=$(realpath -- "$3")
known='' setting=${WENDRAK_POWER_LOSS_KNOWN:-}
for kind in ${setting//,/ }; do
    case $kind in
        torn-row) known="$known torn-row-undo torn-row-read" ;;
        torn-row-undo | torn-row-read) known="$known $kind" ;;
        *) echo "WENDRAK_POWER_LOSS_KNOWN: $kind is no known kind (torn-row, torn-row-undo, torn-row-read)" >&2; exit 2 ;;
    esac
done
# In WORK_DIR from here on, with the clients mul and uop, robe.png, images/
# and the functions observe, as_either and check.
source "$(dirname -- "${BASH_SOURCE[0]}")/change_faults.sh" "$1" "$2" "$4"
"$sample" sectors uop-sectors

# Every call that writes, flushes or names a file, or makes another handle
# of one; wendrak_power_states refuses the ones it does not model. (A name
# after ? may be missing on this machine's architecture.)
calls='openat,?open,?creat,write,pwrite64,writev,pwritev,pwritev2,lseek,fsync,fdatasync,sync,syncfs'
calls+=',?rename,renameat,renameat2,?unlink,unlinkat,ftruncate,truncate,fallocate,close'
calls+=',dup,?dup2,dup3,fcntl,mmap,?link,linkat,?mkdir,mkdirat,?rmdir,copy_file_range,sendfile'

# The model itself first, on traces written here: a folder m whose file f
# holds 600 bytes 0x61 ("a"). Each case's states, one a line, are given as
# each file's name and its bytes in runs (61*512 is 512 bytes 0x61); a new
# file beside another is named alone, as its bytes make no other state.
hexof() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g'; }
str() { printf '"%s"' "$(hexof "$1")"; }
repeat() { printf "%${2}s" '' | tr ' ' "$1"; }
runs() { od -An -v -tx1 "$1" | tr -s ' ' '\n' | grep . | uniq -c | awk '{ printf "%s%s*%d", (NR > 1 ? "," : ""), $2, $1 }'; }
# model_case LABEL EXPECTED TRACE [MOST]
model_case() {
    local label=$1 expected=$2 trace=$3 most=${4:-} got
    rm -rf model
    mkdir -p model/base
    repeat a 600 >model/base/f
    printf '%s\n' "$trace" >model/trace
    "$states_program" model/trace model/m model/base model/states ${most:+"$most"} >/dev/null ||
        { fail "model, $label: no states made"; return; }
    got=$(for n in $(cut -d' ' -f1 model/states/list); do
        for f in model/states/"$n"/*; do
            case $f in *.tmp) echo "${f##*/}" | sed 's/\.[0-9a-f]*\.tmp$/.tmp/' ;; *) echo "${f##*/}=$(runs "$f")" ;; esac
        done | paste -sd' '
    done)
    [ "$got" = "$expected" ] || fail "model, $label: the states are [${got//$'\n'/; }], not [${expected//$'\n'/; }]"
}
f=$(str model/m/f) tmp=$(str model/m/f.0123456789abcdef.tmp)
model_case "a write in place, torn where it crosses a sector's boundary" "f=61*600
f=62*600
f=62*512,61*88
f=61*512,62*88" "1 openat(AT_FDCWD, $f, O_RDWR|O_CLOEXEC) = 3
1 pwrite64(3, $(str "$(repeat b 600)"), 600, 0) = 600
1 fsync(3) = 0"
model_case "an append torn: where only the part after is kept, zeros before it" "f=61*600
f=61*600,63*500
f=61*600,63*424
f=61*600,00*424,63*76" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 lseek(3, 0, SEEK_END) = 600
1 write(3, $(str "$(repeat c 500)"), 500) = 500
1 fsync(3) = 0"
model_case "a file cut back, kept or lost whole until it is flushed" "f=61*600
f=61*100" "1 openat(AT_FDCWD, $f, O_RDWR|O_CLOEXEC) = 3
1 ftruncate(3, 100) = 0
1 fsync(3) = 0"
model_case "a new file renamed over another before its bytes are flushed" "f=61*600
f=61*600 f.tmp
f=6e*10
f=" "1 openat(AT_FDCWD, $tmp, O_WRONLY|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0644) = 3
1 write(3, $(str nnnnnnnnnn), 10) = 10
1 close(3) = 0
1 rename($tmp, $f) = 0
1 openat(AT_FDCWD, $(str model/m/), O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 4
1 fsync(4) = 0"
model_case "two writes of one flush, each may come without the other; the calls of two processes" "f=61*600
f=78*4,61*596
f=78*4,61*96,79*4,61*496
f=61*100,79*4,61*496" "41 openat(AT_FDCWD, $f, O_RDWR) = 3
7     pwrite64(3, $(str xxxx), 4, 0 <unfinished ...>
41 openat(AT_FDCWD, $(str /etc/hosts), O_RDONLY) = 5
7     <... pwrite64 resumed>) = 4
7     pwrite64(3, $(str yyyy), 4, 100) = 4
7     pwrite64(3, $(str zzzz), 4, 200) = -1 ENOSPC (No space left on device)
41 fsync(3) = 0"
# At most 2 of those 4 states, spread over the run; at most 1 of the first
# case's, a torn one first.
model_case "two writes, at most 2 states" "f=61*600
f=78*4,61*96,79*4,61*496" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 pwrite64(3, $(str xxxx), 4, 0) = 4
1 pwrite64(3, $(str yyyy), 4, 100) = 4
1 fsync(3) = 0" 2
model_case "a write in place, at most 1 state" "f=62*512,61*88" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 pwrite64(3, $(str "$(repeat b 600)"), 600, 0) = 600
1 fsync(3) = 0" 1
rm -rf model

# The states checked of one run at most (today's runs have 4 to 26): the
# torn-row ones, and the others spread over the run.
most_states=60

# powered NAME LABEL FROM COMMAND...: COMMAND run once under strace on a
# fresh copy of FROM as $name/run; each state a power loss may leave it in
# checked and undone. A state's failures go to $name/failures, or to
# $name/known-KIND where they are known.
powered() {
    local name=$1 label=$2 from=$3 n tag what dir where state_log bad line kind
    shift 3
    rm -rf "$name/run" "$name/states"
    cp -r "$from" "$name/run"
    strace -f -qq -xx -s 1000000000 -e abbrev=none -e trace="$calls" -o "$name/trace" \
        "$cli" "$@" >/dev/null 2>&1 || { fail "$name: ${label}the traced run fails"; return; }
    "$states_program" "$name/trace" "$name/run" "$from" "$name/states" "$most_states" >"$name/count" ||
        { fail "$name: ${label}no states made of the trace"; return; }
    grep -q ' torn-row ' "$name/states/list" && echo "$label" >>"$name/torn"
    while read -r n tag what; do
        dir=$name/states/$n
        where="$name, ${label}power lost $what"
        state_log=$name/state-failures
        : >"$state_log"
        {
            case_log=$state_log
            check "$where" "$from" "$dir" "$name/after/wendrak-cli.journal" "$name/seen-before" "$name/seen-after"
            if "$cli" undo -c "$dir" >"$dir.undo" 2>&1; then
                observe "$dir" "$dir.seen"
                bad=$(as_either "$dir.seen" "$name/seen-before" "$name/seen-before") ||
                    fail "$where: after the undo, $bad is not as before"
            else
                fail "$where: the undo after it fails: $(sed "s|$dir|DIR|g" "$dir.undo" | tr '\n' ' ')"
            fi
        } >/dev/null
        if [ -s "$state_log" ]; then
            while IFS= read -r line; do
                kind=torn-row-read
                case $line in *": the undo after it fails"* | *": after the undo, "*) kind=torn-row-undo ;; esac
                if [ "$tag" = torn-row ] && [[ " $known " == *" $kind "* ]]; then
                    echo "$line" >>"$name/known-$kind"
                else
                    echo "$line" >>"$name/failures"
                fi
            done <"$state_log"
        fi
        rm -rf "$dir" "$dir.seen" "$dir.undo"
    done <"$name/states/list"
    cat "$name/count" >>"$name/states-checked"
    read -r n what <"$name/count"
    [ "$n" = "$what" ] || echo "power_loss: $name: ${label}$n of its $what states checked"
}

# power_case NAME KIND COMMAND...: KIND is a client made above; COMMAND
# runs with -c DIR.
power_case() {
    local name=$1 kind=$2
    shift 2
    rm -rf "$name"
    mkdir "$name"
    case_log=$name/failures
    : >"$case_log"
    cp -r "$kind" "$name/base"
    cp -r "$kind" "$name/after"
    "$cli" "$1" -c "$name/after" "${@:2}" >/dev/null 2>&1 || { fail "$name: the run without faults fails"; return; }
    observe "$name/base" "$name/seen-before"
    observe "$name/after" "$name/seen-after"
    as_either "$name/seen-after" "$name/seen-before" "$name/seen-before" >/dev/null &&
        { fail "$name: the run changes nothing the readers see"; return; }
    powered "$name" "" "$name/base" "$1" -c "$name/run" "${@:2}"
    powered "$name" "undo, " "$name/after" undo -c "$name/run"
}

# And in the sectors client the gumps whose rows are beside the rows that
# cross a boundary (rows 12 and 14, and 27).
gumps="$gumps 105 106 113"
power_case mul-replace mul import C5BB robe.png &
power_case mul-new mul import C5C0 robe.png &
power_case uop-replace uop import C5BB robe.png &
power_case uop-free-row uop import C5C0 robe.png &
power_case uop-new-block uop import --from "$PWD/images" &
power_case set-item mul set-item 1F04 --name "cloak" --anim 26C --no-partial-hue &
power_case sectors-replace sectors import C5BB robe.png &
power_case sectors-free-row sectors import C5C0 robe.png &
wait

states=$(cat ./*/states-checked 2>/dev/null | awk '{ n += $1 } END { print n + 0 }')
[ "$states" -gt 100 ] || fail "only $states states were checked: does strace record the writes?"
for name in sectors-replace sectors-free-row; do
    for label in "" "undo, "; do
        grep -qxF -- "$label" "$name/torn" 2>/dev/null || fail "$name: ${label}no state tears the row written in place"
    done
done
# (grep reads the files itself: grep -q at the end of a pipe may stop its
# writer with SIGPIPE, which pipefail counts as a failure of the test.)
status=0
if grep -qs . ./*/failures failures; then
    cat ./*/failures | sed 's/^/  /'
    status=1
fi
for kind in $known; do
    if grep -qs . ./*/"known-$kind"; then
        echo "power_loss: known failures, as WENDRAK_POWER_LOSS_KNOWN says ($kind):"
        cat ./*/"known-$kind" | sed 's/^FAIL: /  known: /'
    else
        echo "FAIL: WENDRAK_POWER_LOSS_KNOWN names $kind, but no state fails so any more: drop it from tests/cli/CMakeLists.txt"
        status=1
    fi
done
[ "$status" -eq 0 ] || exit 1
echo "power_loss: $states states after a power loss, each client as before or after, and undone"
