#!/usr/bin/env bash
# Makes a release archive (the build's "dist" target calls it):
#   dist.sh win64 VERSION ARCHIVE.zip    SOURCE_DIR Wendrak.exe wendrak-cli.exe
#   dist.sh linux VERSION ARCHIVE.tar.gz SOURCE_DIR wendrak-cli
# Two builds of one commit make the same bytes, whoever builds where and
# when: the members go in the order written here, each with the commit's
# time (SOURCE_DATE_EPOCH instead, where it is set), fixed permissions and
# no owner, and neither zip nor gzip stores anything of the machine.
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: dist.sh win64|linux VERSION ARCHIVE SOURCE_DIR PROGRAM..." >&2; exit 2; }
kind=$1 version=$2 archive=$(realpath -m "$3") source=$4
shift 4
export LC_ALL=C
umask 022

if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    epoch=$SOURCE_DATE_EPOCH
elif ! epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null) || [ -z "$epoch" ]; then
    epoch=1767225600  # 2026-01-01 00:00 UTC, for sources without their history
fi

name=$(basename "$archive")
name=${name%.zip}
name=${name%.tar.gz}
stage=$(dirname "$archive")/dist/$name
rm -rf "$stage" "$archive"
mkdir -p "$stage"

# The guide and the licence are kept in the sources as UTF-8 with LF line
# ends, as every text here; whatever a checkout made of their line ends, they
# are written anew for the system they are meant for.
unix_text() { sed -e "s/@VERSION@/$version/g" -e 's/\r$//' "$1" >"$2"; }
# Notepad and the other Windows editors want CRLF; a UTF-8 byte order mark
# makes every Notepad read the umlauts right, whatever the code page.
windows_text() {
    { [ "${3:-}" = bom ] && printf '\357\273\277'; sed -e "s/@VERSION@/$version/g" -e 's/\r*$/\r/' "$1"; } >"$2"
}

programs=()
for program in "$@"; do
    install -m 755 "$program" "$stage/"
    programs+=("$(basename "$program")")
done
case $kind in
    win64)
        windows_text "$source/dist/README-win64.txt" "$stage/README.txt" bom
        windows_text "$source/LICENSE" "$stage/LICENSE.txt"
        texts=(README.txt LICENSE.txt) ;;
    linux)
        unix_text "$source/dist/README-linux.txt" "$stage/README"
        unix_text "$source/LICENSE" "$stage/LICENSE"
        texts=(README LICENSE) ;;
    *) echo "dist.sh: unknown kind $kind" >&2; exit 2 ;;
esac
members=("${programs[@]}" "${texts[@]}")
(cd "$stage" && sha256sum "${members[@]}" >SHA256SUMS)
members+=(SHA256SUMS)
touch -d "@$epoch" "$stage" "${members[@]/#/$stage/}"

case $kind in
    win64)
        # zip writes local time: UTC makes it the same everywhere. -X leaves
        # out owners and the extra times, -D the folder entries.
        (cd "$stage" && TZ=UTC0 zip -q -X -D -9 "$archive" "${members[@]}") ;;
    linux)
        # ustar has no room for access times; one folder holds the members.
        tar --create --format=ustar --no-recursion --mtime="@$epoch" \
            --owner=0 --group=0 --numeric-owner -C "$(dirname "$stage")" \
            "$name" "${members[@]/#/$name/}" | gzip -n -9 >"$archive.part"
        mv "$archive.part" "$archive" ;;
esac
echo "dist: $archive"
