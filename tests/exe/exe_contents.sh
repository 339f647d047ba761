#!/usr/bin/env bash
# What a Windows program of ours is made of, read from the exe and from its
# link map:
# - at most LIMIT bytes;
# - it names no DLL but Windows' own, so it needs nothing beside itself;
# - no C++ exception can be raised or caught in it: none of the C++ runtime's
#   exception machinery (and with it the symbol demangler of its terminate
#   handler) is linked, nor the thread emulation. The program's sources are
#   compiled without exceptions, so a throw in them does not compile; this
#   proves that no library code that throws came in with them either.
#   Members of the C++ runtime that hold none of that machinery can be
#   allowed by name (wendrak-cli's hash tables and trees).
#   exe_contents.sh EXE MAP OBJDUMP LIMIT [ALLOWED_MEMBER...]
set -euo pipefail
exe=$1 map=$2 objdump=$3 limit=$4
shift 4
allowed=" $* "
windows_dlls=" advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ntdll ole32 oleaut32 shell32 shlwapi user32 uxtheme version "
failed=0
fail() { echo "FAIL: $*"; failed=1; }

size=$(stat -c %s "$exe")
[ "$size" -le "$limit" ] || fail "$size bytes, more than $limit"

# The import table's DLLs, and any other DLL name in the exe (a delay-loaded one).
dlls=$( { "$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p'; LC_ALL=C grep -aoi '[a-z0-9_.+-]*\.dll' "$exe"; } |
    tr 'A-Z' 'a-z' | sed 's/\.dll$//' | sort -u)
for dll in $dlls; do
    case "$windows_dlls" in *" $dll "*) ;; *) fail "names $dll.dll, which is not one of Windows' own" ;; esac
done

members=$(awk '/^Archive member included/ { on = 1; next }
    /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { on = 0 }
    on && /^[^ ]/ { print $1 }' "$map")
[ -n "$members" ] || fail "no archive members in $map: not a link map of GNU ld?"
runtime=$(grep -E '/lib(stdc\+\+|supc\+\+|gcc_eh|pthread|winpthread)\.a\(' <<<"$members" | sed 's|.*/||' || true)
unexpected=
for member in $runtime; do
    case "$allowed" in *" $member "*) ;; *) unexpected="$unexpected $member" ;; esac
done
[ -z "$unexpected" ] || fail "links parts of the C++ runtime or the thread emulation:" $unexpected

symbols=$(awk '/^Linker script and memory map/ { on = 1; next }
    on && /^ +0x[0-9a-f]+ +[^ ]+$/ { print $2 }' "$map" |
    grep -xE '__cxa_(throw|rethrow|begin_catch|allocate_exception|demangle)|__gxx_personality_(seh0|v0)|_Unwind_(RaiseException|Resume)|__emutls_get_address|pthread_[a-z_]+' ||
    true)
[ -z "$symbols" ] || fail "defines what raises, catches or unwinds C++ exceptions, or emulates threads:" $symbols

[ "$failed" -eq 0 ] || exit 1
echo "$(basename "$exe"): $size bytes (at most $limit); DLLs: $(echo $dlls); no exception machinery, demangler or thread emulation"
