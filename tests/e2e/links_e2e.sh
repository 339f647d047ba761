#!/usr/bin/env bash
# Starts the real Wendrak.exe under Wine and uses its homepage link as a user
# does: the real pointer moved over it and away, a real click. A recorder
# program of the tests stands in for the browser; the registry is put back
# as it was. SHELL32 and shlwapi are loaded only by that click.
#
#   links_e2e.sh WENDRAK_EXE PROBE_EXE RECORDER_EXE OUTPUT_DIR
# Needs DISPLAY and WINEPREFIX, as scripts/test.sh sets them.
set -euo pipefail
exe=$1 probe_exe=$2 recorder=$3 out=$4
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"

key='HKCR\http\shell\open\command'
saved="$out/http_command.reg"
recorded="${recorder%.exe}.txt"
rm -f "$recorded"
wine reg export "$key" "$(wine winepath -w "$saved" | tr -d '\r')" /y >/dev/null
restore() { wine reg import "$(wine winepath -w "$saved" | tr -d '\r')" >/dev/null 2>&1 || true; }
trap restore EXIT
recorder_win=$(wine winepath -w "$recorder" | tr -d '\r')
wine reg add "$key" /ve /d "\"$recorder_win\" \"%1\"" /f >/dev/null

xdotool mousemove --sync 5 5  # away from where the window will be
start_wendrak restore

blue="0,0,255" purple="128,0,128" visited="123,123,192"
expect_text 1007 "Tolvik Hompage"
expect_colour 1007 "$blue"
[ "$(count_colour 1007 "$purple")" -eq 0 ] || fail "the link is purple before the pointer is over it"

# The pointer rests on the mail link, then leaves the window in one jump:
# the hover ends although no window of Wendrak saw the pointer go.
read -r x y < <(probe at 1008)
xdotool mousemove --sync "$x" "$y"
expect_colour 1008 "$purple"
xdotool mousemove 1200 1000
expect_colour 1008 "$blue"
[ "$(count_colour 1008 "$purple")" -eq 0 ] || fail "the mail link stays purple after the pointer has left"

# The pointer over the link: purple, and after a while its tooltip.
read -r x y < <(probe at 1007)
xdotool mousemove --sync "$x" "$y"
expect_colour 1007 "$purple"
expect "http://tolvik.example.org/" tip

# A click opens the target; with the pointer away the link shows as visited.
for dll in shell32.dll shlwapi.dll; do
    [ "$(probe loaded "$dll")" = 0 ] || fail "$dll is loaded before a link is opened"
done
xdotool click 1
for _ in $(seq 100); do
    [ -s "$recorded" ] && break
    sleep 0.1
done
[ "$(cat "$recorded" 2>/dev/null)" = "\"$recorder_win\" \"http://tolvik.example.org/\"" ] ||
    fail "the browser got '$(cat "$recorded" 2>/dev/null)'"
[ "$(probe loaded shell32.dll)" = 1 ] || fail "shell32.dll is not loaded after the link was opened"
xdotool mousemove --sync 5 5
expect_colour 1007 "$visited"
[ "$(count_colour 1007 "$purple")" -eq 0 ] || fail "the link is still purple"
[ "$(count_colour 1008 "$blue")" -gt 0 ] || fail "the mail link is not blue"
screenshot "$out/links.png"

close_wendrak
echo "links end-to-end: passed"
