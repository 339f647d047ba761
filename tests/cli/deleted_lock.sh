#!/usr/bin/env bash
# A lock removed while its writer runs is no lock: import is held (strace
# delays it after it has read the client and planned its change, at its
# first look at the journal), meanwhile wendrak-cli.lock is removed and a
# second import takes a new one and is made. The first must then refuse,
# writing nothing, and the second's gump stay.
#
#   deleted_lock.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR" >&2; exit 2; }
sample=$(realpath -- "$1") cli=$(realpath -- "$2")
mkdir -p "$3"
cd "$3"
rm -rf client ./*.png snapshot trace err
"$sample" client
"$cli" png -c client C5BA -o robe.png
"$cli" png -c client ECCA -o robe-f.png
failed=0
fail() { echo "FAIL: $*"; failed=1; }

strace -f -qq -o trace -P client/wendrak-cli.journal -e inject=all:delay_exit=4000000:when=1 \
    "$cli" import -c client C5BB robe.png 2>err &
first=$!
sleep 1.5
[ -e client/wendrak-cli.lock ] || fail "the first import took no lock"
rm client/wendrak-cli.lock
"$cli" import -c client C5C0 robe-f.png 2>/dev/null || fail "the second import failed"
cp -r client snapshot
status=0
wait "$first" || status=$?
grep -q DELAYED trace || fail "the first import was not held (does strace delay here?)"

[ "$status" -eq 1 ] || fail "the first import ends with $status"
want="wendrak-cli: client: wendrak-cli.lock was removed or replaced while this run held it, so another process may be changing this client; nothing is changed"
[ "$(cat err)" = "$want" ] || fail "the first import says: $(cat err)"
diff -r snapshot client >/dev/null || fail "the first import changed the client: $(diff -rq snapshot client)"
"$cli" png -c client C5C0 -o drawn.png && cmp -s drawn.png robe-f.png || fail "the second import's gump is lost"

# The same, with the first import held part way through a folder (at its
# second read of the second image, as that gump is made): it must not
# append its next gump over the second import's bytes.
rm -rf client snapshot trace err images
"$sample" client
mkdir images
for g in C5C1 C5C2 C5C3; do cp robe-f.png "images/0x$g.png"; done
strace -f -qq -o trace -P images/0xC5C2.png -e inject=openat:delay_exit=4000000:when=2 \
    "$cli" import -c client --from images 2>err &
first=$!
sleep 1.5
rm client/wendrak-cli.lock
"$cli" import -c client C5C0 robe-f.png 2>/dev/null || fail "the second import failed"
cp -r client snapshot
status=0
wait "$first" || status=$?
grep -q DELAYED trace || fail "the folder's import was not held (does strace delay here?)"
[ "$status" -eq 1 ] || fail "the folder's import ends with $status"
# (strace says how it resolved the path it was given.)
[ "$(grep -v '^strace: ' err)" = "$want" ] || fail "the folder's import says: $(cat err)"
diff -r snapshot client >/dev/null || fail "the folder's import changed the client: $(diff -rq snapshot client)"
"$cli" png -c client C5C0 -o drawn.png && cmp -s drawn.png robe-f.png || fail "the second import's gump is lost"

[ "$failed" -eq 0 ] || exit 1
echo "deleted_lock: a writer whose lock was removed changes nothing"
