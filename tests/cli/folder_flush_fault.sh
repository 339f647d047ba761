#!/usr/bin/env bash
# A file renamed into its place whose folder then cannot be flushed to the
# disk: the run says so and fails, though the new file is there. strace
# fails png -o's second fsync (the folder's, after the rename) with EIO;
# its first (the new file's, before it) for the contrast: then the old
# picture stays.
#
#   folder_flush_fault.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR" >&2; exit 2; }
sample=$(realpath -- "$1") cli=$(realpath -- "$2")
mkdir -p "$3"
cd "$3"
rm -rf client out ./*.png
"$sample" client
mkdir out
"$cli" png -c client C5BA -o new.png
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# faulted N: png -o out/robe.png with its N-th fsync failed; its status,
# standard error and the fsyncs it made in status, err and trace.
faulted() {
    printf 'the old picture' >out/robe.png
    status=0
    strace -f -qq -o trace -e trace=fsync -e inject="fsync:error=EIO:when=$1" \
        "$cli" png -c client C5BA -o out/robe.png 2>err >/dev/null || status=$?
    grep -q INJECTED trace || fail "fsync $1: nothing was injected (does strace inject here?)"
}

faulted 2
[ "$status" -eq 1 ] || fail "the folder's fsync failed, yet the run ends with $status"
want="wendrak-cli: out/robe.png: was put in its place, but its folder could not be flushed to the disk (the rename may not last): Input/output error"
[ "$(cat err)" = "$want" ] || fail "the folder's fsync failed, and the run says: $(cat err)"
cmp -s out/robe.png new.png || fail "the folder's fsync failed: robe.png is not the new picture"

faulted 1
[ "$status" -eq 1 ] || fail "the new file's fsync failed, yet the run ends with $status"
want="wendrak-cli: out/robe.png: cannot write the new file beside it: Input/output error"
[ "$(cat err)" = "$want" ] || fail "the new file's fsync failed, and the run says: $(cat err)"
[ "$(cat out/robe.png)" = "the old picture" ] || fail "the new file's fsync failed: robe.png is not the old one"
[ "$(ls -A out)" = robe.png ] || fail "the new file's fsync failed: left $(ls -A out)"

[ "$failed" -eq 0 ] || exit 1
echo "folder_flush_fault: a folder not flushed is told"
