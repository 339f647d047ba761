#!/usr/bin/env bash
# A run stopped at any step of replacing a file leaves that file whole: each
# open, write, fsync, close and rename of png -o and of gumpdef --write is
# made to fail in turn (EIO), and the run is killed there in turn (SIGKILL),
# under strace. After each run the file holds its old bytes or its new ones,
# whole; gump.def.bak, where there is one, holds the old gump.def; nothing
# else is left in the folder but the lock and the journal of a writer of
# gump.def and the new file of a killed run, which no later run removes.
#
#   replace_faults.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR" >&2; exit 2; }
sample=$(realpath -- "$1") cli=$(realpath -- "$2")
mkdir -p "$3"
cd "$3"
rm -rf client out
"$sample" client
mkdir out
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The old and the new bytes of each file, the new made once without a fault.
"$cli" png -c client C5BA -o new.png
printf 'the old picture' >old.png
cp client/gump.def def.old
cp -r client written
"$cli" gumpdef -c written --write >/dev/null 2>&1
cp written/gump.def def.new
cmp -s def.old def.new && { echo "gumpdef --write adds nothing to the sample client"; exit 1; }

# whole FILE OLD NEW: the file holds OLD's bytes or NEW's.
whole() { cmp -s "$1" "$2" || cmp -s "$1" "$3"; }

# Runs COMMAND... in DIR under strace with fault $fault on the $n-th
# $call; false when the run makes fewer such calls (nothing was injected).
# What the run adds to DIR beyond the names given goes to $extra, what it
# takes away to $gone: a killed run may leave its new file, nothing more.
faulted() {
    local dir=$1
    shift
    local before after allowed
    before=$(ls -A "$dir" | sort)
    # (The shell says so when the run is killed: that is not for the log.)
    { strace -f -qq -o trace -e trace="$call" -e inject="$call:$fault:when=$n" "$@" >/dev/null 2>&1; } 2>/dev/null || true
    grep -qE 'INJECTED|killed by SIGKILL' trace || return 1
    after=$(ls -A "$dir" | sort)
    allowed='^(robe\.png|gump\.def|gump\.def\.bak|wendrak-cli\.journal|wendrak-cli\.lock)$'
    [ "$fault" = signal=KILL ] &&
        allowed='^(robe\.png|gump\.def|gump\.def\.bak|wendrak-cli\.journal)(\.[0-9a-f]{16}\.tmp)?$|^wendrak-cli\.lock$'
    extra=$(comm -13 <(echo "$before") <(echo "$after") | grep -vE "$allowed" || true)
    gone=$(comm -23 <(echo "$before") <(echo "$after") || true)
    return 0
}

runs=0
for call in openat write fsync close rename; do
    for fault in error=EIO signal=KILL; do
        for n in $(seq 1 60); do
            printf 'the old picture' >out/robe.png
            faulted out "$cli" png -c client C5BA -o out/robe.png || break
            runs=$((runs + 1))
            where="png -o, $fault at $call $n"
            whole out/robe.png old.png new.png || fail "$where: robe.png is neither old nor new"
            [ -z "$extra$gone" ] || fail "$where: left $extra, took away $gone"
        done
        for n in $(seq 1 60); do
            cp def.old client/gump.def
            rm -f client/gump.def.bak
            faulted client "$cli" gumpdef -c client --write || break
            runs=$((runs + 1))
            where="gumpdef --write, $fault at $call $n"
            whole client/gump.def def.old def.new || fail "$where: gump.def is neither old nor new"
            [ ! -e client/gump.def.bak ] || cmp -s client/gump.def.bak def.old ||
                fail "$where: gump.def.bak is not the old gump.def"
            [ -z "$extra$gone" ] || fail "$where: left $extra, took away $gone"
        done
    done
done
[ "$runs" -gt 40 ] || fail "only $runs runs were faulted: does strace inject here?"

# Killed runs left their new files, and the runs after them removed none.
ls out | grep -q '\.tmp$' || fail "no killed run left its new file"

[ "$failed" -eq 0 ] || exit 1
echo "replace_faults: $runs faulted runs, each file old or new and whole"
