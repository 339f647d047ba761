#!/usr/bin/env bash
# The audit's HTML report of a small client, checked in a real browser: the
# client is written, its report made, and check_report.sh opens it, with
# preview's pictures of the robe on either body beside it; the screenshot
# stays in OUT_DIR/report.png.
#
#   report_test.sh SAMPLE_CLIENT_PROGRAM WENDRAK_CLI OUT_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") SAMPLE_CLIENT_PROGRAM WENDRAK_CLI OUT_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
sample=$(realpath -- "$1") cli=$(realpath -- "$2")
mkdir -p "$3"
cd "$3"
rm -rf client report
"$sample" client
# In hue 3: the robes are partial hues, so only their greys take it.
"$cli" audit -c client --html report --hue 3 >audit.txt 2>audit.err
grep -q "note: the report is" audit.err || { cat audit.err >&2; exit 1; }
# The robe walking on either body, as preview draws it, played beside the report.
rm -rf previews && mkdir previews
for body in male female; do
    "$cli" preview -c client 1F03 --body "$body" -o "previews/robe-$body.png" 2>>previews.err ||
        { cat previews.err >&2; exit 1; }
done
WENDRAK_PREVIEWS=$PWD/previews bash "$here/check_report.sh" --drive report .
