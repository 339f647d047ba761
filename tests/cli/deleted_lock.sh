#!/usr/bin/env bash
# A lock removed while its writer runs is no lock: an import is held
# (strace delays it: after it has planned its change, and part way through
# a folder), meanwhile wendrak-cli.lock is removed and a second import takes
# a new one and is made. The first must then refuse, leaving the client as
# the second left it, and the second's gump stay.
#
#   deleted_lock.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR" >&2; exit 2; }
sample=$(realpath -- "$1") cli=$(realpath -- "$2")
mkdir -p "$3"
cd "$3"
rm -rf client ./*.png snapshot trace err images
"$sample" client
"$cli" png -c client C5BA -o robe.png
"$cli" png -c client ECCA -o robe-f.png
failed=0
fail() { echo "FAIL: $*"; failed=1; }

want="wendrak-cli: client: wendrak-cli.lock was removed or replaced while this run held it, so another process may be changing this client; nothing is changed"

# race WHO PATH CALLS N IMPORT_ARGS...: an import of a fresh client held
# at its N-th call of CALLS (strace's names, or all) on PATH, meanwhile its lock removed and a
# second import made; the first must then refuse and leave the second's
# client as it is.
race() {
    local who=$1 path=$2 calls=$3 n=$4 status=0
    shift 4
    rm -rf client snapshot trace err drawn.png
    "$sample" client
    strace -f -qq -o trace -P "$path" -e inject="$calls":delay_exit=4000000:when="$n" \
        "$cli" import -c client "$@" 2>err &
    local first=$!
    sleep 1.5
    [ -e client/wendrak-cli.lock ] || fail "$who took no lock"
    rm client/wendrak-cli.lock
    "$cli" import -c client C5C0 robe-f.png 2>/dev/null || fail "the second import failed"
    cp -r client snapshot
    wait "$first" || status=$?
    grep -q DELAYED trace || fail "$who was not held (does strace delay here?)"
    [ "$status" -eq 1 ] || fail "$who ends with $status"
    # (strace says how it resolved a relative path it was given.)
    [ "$(grep -v '^strace: ' err)" = "$want" ] || fail "$who says: $(cat err)"
    diff -r snapshot client >/dev/null || fail "$who changed the client: $(diff -rq snapshot client)"
    "$cli" png -c client C5C0 -o drawn.png && cmp -s drawn.png robe-f.png || fail "the second import's gump is lost"
}

# Held after it has read the client and planned its change, at its first
# look at the journal.
race "the first import" client/wendrak-cli.journal all 1 C5BB robe.png
# Held part way through a folder (at its second read of the second image,
# as that gump is made): it must not append its next gump over the second
# import's bytes, nor cut them off.
mkdir -p images
for g in C5C1 C5C2 C5C3; do cp robe-f.png "images/0x$g.png"; done
race "the folder's import" images/0xC5C2.png openat 2 --from images

[ "$failed" -eq 0 ] || exit 1
echo "deleted_lock: a writer whose lock was removed changes nothing"
