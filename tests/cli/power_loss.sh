#!/usr/bin/env bash
# A change to a client cut short by a power loss at any step leaves it as it
# was or as it is after, and a plain undo puts it back. The cases of
# change_faults.sh (whose clients, images and checks this script takes), and
# two on a UOP client whose rows cross a 512-byte sector's boundary (a gump
# replaced, a new one in a free row), each run once under strace, which
# records every byte written and every cut, flush and rename; then the
# change's undo, from the state after, the same way. From each trace
# wendrak_power_states makes the states the system allows after each call
# when the writes and cuts not flushed are lost, the writes torn at a
# sector's boundary, and the folder's renames not flushed are lost (see
# power_states.cpp). Each state is checked as change_faults.sh checks a
# faulted run:
#   - every gump and item the change touches reads as before or as after
#     (png and item of the real program), and so do the others;
#   - each file of the client differs from before only in the regions the
#     journal names, or past its old end;
#   - a plain undo then succeeds and gives the client as it was before.
#
#   power_loss.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI POWER_STATES_PROGRAM ART_SEEN_PROGRAM WORK_DIR
set -euo pipefail
[ $# -eq 5 ] || {
    echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI POWER_STATES_PROGRAM ART_SEEN_PROGRAM WORK_DIR" >&2
    exit 2
}
states_program=$(realpath -- "$3")
# In WORK_DIR from here on, with the clients mul and uop, robe.png, images/,
# art-images/ and the functions observe, as_either and check.
source "$(dirname -- "${BASH_SOURCE[0]}")/change_faults.sh" "$1" "$2" "$4" "$5"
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
# A cut is pending until the file's next flush: kept, or lost, the bytes
# past it then as they were.
model_case "a cut kept or lost; a write past its new end with it or without it" "f=61*600
f=61*100
f=61*100,00*100,64*4
f=61*200,64*4,61*396" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 ftruncate(3, 100) = 0
1 pwrite64(3, $(str dddd), 4, 200) = 4
1 fsync(3) = 0"
model_case "a write, then a cut below its end: the cut kept drops the bytes past it, even those of a torn write" "f=61*600
f=62*600
f=62*512,61*88
f=61*512,62*88
f=62*300
f=61*300" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 pwrite64(3, $(str "$(repeat b 600)"), 600, 0) = 600
1 ftruncate(3, 300) = 0
1 fsync(3) = 0"
model_case "a cut flushed by fdatasync stays cut: a later write is kept or lost on the file as cut" "f=61*600
f=61*100
f=61*100,00*100,66*4" "1 openat(AT_FDCWD, $f, O_RDWR) = 3
1 ftruncate(3, 100) = 0
1 fdatasync(3) = 0
1 pwrite64(3, $(str ffff), 4, 200) = 4
1 fsync(3) = 0"
model_case "a cut that grows the file, by its name; a cut that fails, and one outside the folder" "f=61*600
f=61*600,00*400" "1 truncate($f, 10) = -1 EACCES (Permission denied)
1 truncate($(str model/base/f), 20) = 0
1 truncate($f, 1000) = 0
1 openat(AT_FDCWD, $(str model/m/), O_RDONLY|O_DIRECTORY|O_CLOEXEC) = 4
1 fsync(4) = 0"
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

# The states checked of one run at most (today's runs have 5 to 26): the
# torn-row ones, and the others spread over the run.
most_states=60

# powered NAME LABEL FROM COMMAND...: COMMAND run once under strace on a
# fresh copy of FROM as $name/run; each state a power loss may leave it in
# checked and undone. A state's failures go to $name/failures.
powered() {
    local name=$1 label=$2 from=$3 n tag what dir where state_log bad
    shift 3
    rm -rf "$name/run" "$name/states"
    cp -r "$from" "$name/run"
    strace -f -qq -xx -s 1000000000 -e abbrev=none -e trace="$calls" -o "$name/trace" \
        "$cli" "$@" >/dev/null 2>&1 || { fail "$name: ${label}the traced run fails"; return; }
    "$states_program" "$name/trace" "$name/run" "$from" "$name/states" "$most_states" >"$name/count" ||
        { fail "$name: ${label}no states made of the trace"; return; }
    # The torn-row states, each as LABEL|N torn-row WHAT.
    awk -v label="$label" '$2 == "torn-row" { print label "|" $0 }' "$name/states/list" >>"$name/torn"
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
        cat "$state_log" >>"$name/failures"
        rm -rf "$dir" "$dir.seen" "$dir.undo"
    done <"$name/states/list"
    cat "$name/count" >>"$name/states-checked"
    read -r n what <"$name/count"
    [ "$n" = "$what" ] || echo "power_loss: $name: ${label}$n of its $what states checked"
}

# power_case NAME KIND COMMAND...: KIND is a client made above; COMMAND
# runs with -c DIR.
power_case() {
    local name=$1
    case_start "$@" || return 0
    shift 2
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
power_case mul-from mul import --from "$PWD/images" &
power_case set-item mul set-item 1F04 --name "cloak" --anim 26C --no-partial-hue &
power_case gumpdef mul gumpdef --write &
power_case mul-art mul import --art --from "$PWD/art-images" &
power_case uop-art uop import --art --from "$PWD/art-images" &
anims="26A 26B" power_case mul-anim mul import --anim 26A --from "$PWD/frames" &
anims="26B 26C" power_case uop-anim uop import --anim 26C --from "$PWD/frames" &
power_case sectors-replace sectors import C5BB robe.png &
power_case sectors-free-row sectors import C5C0 robe.png &
wait

states=$(cat ./*/states-checked 2>/dev/null | awk '{ n += $1 } END { print n + 0 }')
[ "$states" -gt 100 ] || fail "only $states states were checked: does strace record the writes?"
# The sectors cases' rows cross a boundary: each must be torn there, by the
# change's write of the row and by the undo's write of it back.
for row in "sectors-replace 482 512" "sectors-free-row 992 1024"; do
    read -r name offset boundary <<<"$row"
    for label in "" "undo, "; do
        awk -F'|' -v label="$label" -v at="into gumpartLegacyMUL.uop torn at $boundary," \
            '$1 == label && index($2, at) { found = 1 } END { exit !found }' "$name/torn" 2>/dev/null ||
            fail "$name: ${label}no state tears the row written in place at $offset"
    done
done
# (grep reads the files itself: grep -q at the end of a pipe may stop its
# writer with SIGPIPE, which pipefail counts as a failure of the test.)
status=0
if grep -qs . ./*/failures failures; then
    cat ./*/failures | sed 's/^/  /'
    status=1
fi
[ "$status" -eq 0 ] || exit 1
echo "power_loss: $states states after a power loss, each client as before or after, and undone"
