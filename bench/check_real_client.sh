#!/usr/bin/env bash
# The benchmark's client shaped like a real one is one a client can load:
# audit and gump of the companion find no error in it, only notes, and
# end with status 0.
#
#   check_real_client.sh MAKE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $(basename "$0") MAKE_CLIENT_PROGRAM WENDRAK_CLI WORK_DIR" >&2; exit 2; }
maker=$(realpath -- "$1") cli=$(realpath -- "$2")
rm -rf "$3"
mkdir -p "$3"
"$maker" --only real "$3" >/dev/null
failed=0
for command in "audit" "gump 0 C5BA"; do
    status=0
    # shellcheck disable=SC2086 # the command's words
    "$cli" $command -c "$3/real" >/dev/null 2>"$3/err" || status=$?
    errors=$(grep -v '^wendrak-cli: note: ' "$3/err" || true)
    if [ "$status" -ne 0 ] || [ -n "$errors" ]; then
        echo "FAIL: $command on the real client: status $status"
        echo "$errors"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "check_real_client: audit and gump find no error"
