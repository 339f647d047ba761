#!/usr/bin/env bash
# Builds the release archives twice, from two clones of the current commit in
# two folders of different length, with different umasks, time zones and
# locales, and checks that both builds make the same programs and archives to
# the byte, that neither program holds the folder it was built in, and that
# the archives hold what they should. Prints the SHA-256 of each archive.
#
# Only committed files take part: the clones are of HEAD, so uncommitted
# changes are not part of the comparison. When the work tree has none, the
# archives in build/mingw and build/native (scripts/test.sh makes them) must
# be the same as the clones' too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct "$commit")}
committed=1
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    committed=0
    echo "reproducible: the work tree has uncommitted changes; they are not part of the comparison, which builds commit $commit"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
one=$tmp/one/wendrak
two=$tmp/the-second-clone/wendrak

build() {  # build DIR UMASK TZ LOCALE
    git clone -q --no-checkout "$root" "$1"
    git -C "$1" checkout -q --detach "$commit"
    (
        cd "$1"
        umask "$2"
        export TZ=$3 LC_ALL=$4
        for preset in native mingw; do
            { cmake --preset "$preset" -DWENDRAK_TESTS=OFF && cmake --build --preset "$preset" --target dist; } \
                >>"$1.log" 2>&1 || { tail -n 40 "$1.log"; echo "reproducible: the $preset build in $1 failed" >&2; exit 1; }
        done
    )
}
start=$SECONDS
build "$one" 022 UTC0 C
build "$two" 077 XYZ-13 C.UTF-8
echo "reproducible: built commit $commit twice in $((SECONDS - start)) s"

passed=0 failed=0
check() {  # check WHAT COMMAND...
    local what=$1 out
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "reproducible: FAILED: $what"
        [ -z "$out" ] || head -n 5 <<<"$out"
    fi
}

cd "$one"
zip=$(echo build/mingw/Wendrak-*-win64.zip)
tgz=$(echo build/native/wendrak-cli-*-linux-*.tar.gz)
check "one zip in build/mingw" test -f "$zip"
check "one tarball in build/native" test -f "$tgz"
programs=(build/mingw/Wendrak.exe build/mingw/cli/wendrak-cli.exe build/native/cli/wendrak-cli)
for file in "${programs[@]}" "$zip" "$tgz"; do
    check "$file is the same in both builds" cmp "$one/$file" "$two/$file"
done

# The link time is the TimeDateStamp of the COFF header, 8 bytes after the
# offset that the DOS header keeps at 0x3C.
pe_time() {
    local at
    at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tu4 -j$((at + 8)) -N4 "$1" | tr -d ' '
}
for exe in build/mingw/Wendrak.exe build/mingw/cli/wendrak-cli.exe; do
    check "$exe has no link time" test "$(pe_time "$exe")" = 0
done
holds_no() { ! grep -q -a -F "$1" "$2"; }
for clone in "$one" "$two"; do
    for file in "${programs[@]}"; do
        check "$clone/$file holds no build folder" holds_no "$tmp" "$clone/$file"
    done
done
static() { ! readelf -lW "$1" | grep -q INTERP; }
check "wendrak-cli is linked statically" static build/native/cli/wendrak-cli

# What the archives hold: the members in order, the programs that were built,
# checksums that match, the commit's time and no owner.
lines() { printf '%s\n' "$@"; }
check "the zip's members" test "$(unzip -Z1 "$zip")" = \
    "$(lines Wendrak.exe wendrak-cli.exe README.txt LICENSE.txt SHA256SUMS)"
check "Wendrak.exe in the zip" cmp <(unzip -p "$zip" Wendrak.exe) build/mingw/Wendrak.exe
check "wendrak-cli.exe in the zip" cmp <(unzip -p "$zip" wendrak-cli.exe) build/mingw/cli/wendrak-cli.exe
sums_match() { (cd "$1" && sha256sum --quiet -c SHA256SUMS); }
windows_text() {  # CRLF throughout; with bom, valid UTF-8 after a byte order mark
    ! grep -q -v $'\r$' "$1" || return 1
    [ "${2:-}" != bom ] || { cmp -s <(head -c 3 "$1") <(printf '\357\273\277') && iconv -f UTF-8 -t UTF-16 "$1" >/dev/null; }
}
mkdir "$tmp/zip" "$tmp/tar"
unzip -q "$zip" -d "$tmp/zip"
check "the zip's SHA256SUMS" sums_match "$tmp/zip"
check "the zip's guide: UTF-8 with a byte order mark, CRLF" windows_text "$tmp/zip/README.txt" bom
check "the zip's licence: CRLF" windows_text "$tmp/zip/LICENSE.txt"
# zip keeps times to 2 seconds, in DOS's local time, which dist.sh sets to UTC.
zip_times_ok() {
    local t
    for t in $(TZ=UTC0 unzip -Z -T "$zip" | awk '/^-/ { print $7 }'); do
        t=$(TZ=UTC0 date -d "${t:0:8} ${t:9:2}:${t:11:2}:${t:13:2}" +%s)
        [ $((t - epoch)) -ge -2 ] && [ $((t - epoch)) -le 2 ] || return 1
    done
}
check "the zip's members have the commit's time" zip_times_ok

name=$(basename "$tgz" .tar.gz)
check "the tarball's members" test "$(tar -tzf "$tgz")" = \
    "$(lines "$name/" "$name/wendrak-cli" "$name/README" "$name/LICENSE" "$name/SHA256SUMS")"
check "wendrak-cli in the tarball" cmp <(tar -xOzf "$tgz" "$name/wendrak-cli") build/native/cli/wendrak-cli
tar -xzf "$tgz" -C "$tmp/tar"
check "the tarball's SHA256SUMS" sums_match "$tmp/tar/$name"
check "the tarball's members have the commit's time and no owner" test \
    "$(tar --numeric-owner --full-time -tvzf "$tgz" | awk '{ print $2, $4, $5 }' | sort -u)" = \
    "0/0 $(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"

if [ "$committed" -eq 1 ]; then
    for file in "$zip" "$tgz"; do
        if [ -f "$root/$file" ]; then
            check "$root/$file is the same as the clones'" cmp "$root/$file" "$one/$file"
        else
            echo "reproducible: no $root/$file to compare (scripts/test.sh makes it)"
        fi
    done
fi

for file in "$zip" "$tgz"; do
    for clone in "$one" "$two"; do
        echo "reproducible: $(sha256sum "$clone/$file" | cut -d' ' -f1)  $clone/$file"
    done
done
echo "reproducible: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
