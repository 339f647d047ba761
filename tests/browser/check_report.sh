#!/usr/bin/env bash
# Opens the audit's HTML report in a real headless Chromium and checks it as a
# reader sees it: every thumbnail loads, the page shows all its rows, the
# address index.html#kind=KIND shows the rows of that kind and no others, and
# the page draws something. The page's script puts what it did in its title:
#   loaded L of N thumbnails; showing S of R rows
# With --drive, the report being the sample client's, drive_report.js then
# works it with real input: the search, the sorting, the filter boxes and
# the items' links.
#
#   check_report.sh [--drive] REPORT_DIR OUT_DIR
# Leaves the page's screenshot, report.png, and the browser's log in OUT_DIR.
# Needs no display and no network: no host name resolves for the browser, so
# a report that reaches out fails alike on every machine.
set -euo pipefail
shopt -s extglob

# fail MESSAGE: ends the check, with what the page wrote on its console.
fail() {
    echo "browser: $*" >&2
    [ -z "${log:-}" ] || grep -h 'CONSOLE' "$log" | sed 's/^/browser:   /' >&2 || true
    exit 1
}
drive=0
if [ "${1:-}" = --drive ]; then drive=1; shift; fi
[ $# -eq 2 ] || { echo "usage: $(basename "$0") [--drive] REPORT_DIR OUT_DIR" >&2; exit 2; }
[ -f "$1/index.html" ] || fail "no index.html in $1"
report=$(realpath -- "$1")
mkdir -p -- "$2"
out=$(realpath -- "$2")
log=$out/browser.log
: >"$log"

browser=$(command -v chromium || command -v chromium-browser) ||
    fail "neither chromium nor chromium-browser is on PATH; scripts/setup.sh installs it"

# A private home and profile for each run, so the user's own stay untouched.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
flags=(
    --headless --disable-gpu --no-first-run --no-default-browser-check
    --disable-background-networking --disable-extensions --disable-sync
    --disable-component-update --disable-dev-shm-usage --mute-audio
    --host-resolver-rules="MAP * ~NOTFOUND"
    --enable-logging=stderr
)
# Chromium's sandbox will not start as root.
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi

# The page's address, its path percent-encoded where a path and a URL differ.
page=$report/index.html
page=${page//%/%25} page=${page// /%20} page=${page//\#/%23} page=${page//\?/%3F}
page=file://$page

runs=0
# browse URL ARGS...: the browser on URL with ARGS; what it prints on stdout.
browse() {
    local url=$1 status=0
    shift
    runs=$((runs + 1))
    mkdir -p "$tmp/home$runs"
    echo "== $url $*" >>"$log"
    HOME=$tmp/home$runs XDG_CONFIG_HOME=$tmp/home$runs/.config XDG_CACHE_HOME=$tmp/home$runs/.cache \
        timeout -k 5 60 "$browser" "${flags[@]}" --virtual-time-budget=5000 --user-data-dir="$tmp/profile$runs" \
        "$@" "$url" \
        2>>"$log" || status=$?
    [ "$status" -ne 124 ] || fail "chromium did not finish with $url in 60 seconds; see $log"
    [ "$status" -eq 0 ] || fail "chromium exited with $status on $url; see $log"
}

# summary DOM WHERE: the numbers in the title, as "L N S R".
summary() {
    local title
    title=$(grep -o '<title>[^<]*</title>' <<<"$1" | head -n 1 || true)
    title=${title#<title>} title=${title%</title>}
    [[ $title =~ ^loaded\ ([0-9]+)\ of\ ([0-9]+)\ thumbnails\;\ showing\ ([0-9]+)\ of\ ([0-9]+)\ rows$ ]] ||
        fail "$2: the title is '$title', not the page script's summary"
    echo "${BASH_REMATCH[*]:1}"
}
# read_rows DOM: the item rows' data-kinds in kinds[], and whether each has
# the hidden attribute (1) or not (0) in hidden[].
read_rows() {
    local tag bare
    kinds=() hidden=()
    while IFS= read -r tag; do
        [[ $tag =~ \ data-kinds=\"([^\"]*)\" ]] && kinds+=("${BASH_REMATCH[1]}") || kinds+=("")
        bare=${tag//=\"*([^\"])\"/}
        [[ $bare =~ \ hidden([ =/>]|$) ]] && hidden+=(1) || hidden+=(0)
    done < <(grep -o '<tr [^>]*class="item"[^>]*>' <<<"$1" || true)
}
count() { grep -o "$1" <<<"$2" | wc -l; }

# The page as it loads: every thumbnail there, every row shown, and the title
# telling what the page holds.
dom=$(browse "$page" --dump-dom)
numbers=$(summary "$dom" index.html)
read -r loaded thumbs shown total <<<"$numbers"
[ "$thumbs" -gt 0 ] || fail "the page has no thumbnails"
# The paperdolls' and the items' art (class "thumb art").
[ "$thumbs" -eq "$(count '<img [^>]*class="thumb[ "][^>]*>' "$dom")" ] ||
    fail "the title counts $thumbs thumbnails, the page has $(count '<img [^>]*class="thumb[ "][^>]*>' "$dom")"
[ "$loaded" -eq "$thumbs" ] || fail "only $loaded of $thumbs thumbnails loaded"
echo "browser: all $thumbs thumbnails loaded ok"

read_rows "$dom"
[ "$total" -eq "${#kinds[@]}" ] || fail "the title counts $total rows, the page has ${#kinds[@]}"
unhidden=0
for h in "${hidden[@]}"; do [ "$h" -eq 1 ] || unhidden=$((unhidden + 1)); done
if [ "$total" -eq 0 ] || [ "$shown" -ne "$total" ] || [ "$unhidden" -ne "$total" ]; then
    fail "index.html shows $shown of $total rows ($unhidden without hidden), not all"
fi
echo "browser: all $total rows shown ok"

# Each kind in the rows, how many rows have it, and its checkbox.
declare -A rows_of=()
order=()
for row in "${kinds[@]}"; do
    read -ra row_kinds <<<"$row"
    for kind in "${row_kinds[@]}"; do
        [ -n "${rows_of[$kind]:-}" ] || { order+=("$kind"); rows_of[$kind]=0; }
        rows_of[$kind]=$((rows_of[$kind] + 1))
    done
done
for kind in "${order[@]}"; do
    grep -Eq "<input [^>]*class=\"kind\"[^>]*value=\"$kind\"" <<<"$dom" || fail "no checkbox for $kind"
done
echo "browser: a checkbox for each of ${#order[@]} kinds ok"

# The first kind that some rows have and some not, through the address.
kind=
for k in "${order[@]}"; do
    if [ "${rows_of[$k]}" -lt "$total" ]; then kind=$k; break; fi
done
[ -n "$kind" ] || fail "every row has the same kinds (${order[*]:-none}), which leaves the filter nothing to hide"
want=${rows_of[$kind]}
filtered=$(browse "$page#kind=$kind" --dump-dom)
numbers=$(summary "$filtered" "index.html#kind=$kind")
read -r loaded2 thumbs2 shown total2 <<<"$numbers"
if [ "$loaded2" -ne "$thumbs" ] || [ "$thumbs2" -ne "$thumbs" ] || [ "$total2" -ne "$total" ]; then
    fail "index.html#kind=$kind counts $loaded2 of $thumbs2 thumbnails loaded and $total2 rows, index.html $thumbs and $total"
fi
if [ "$shown" -ne "$want" ] || [ "$shown" -eq 0 ] || [ "$shown" -ge "$total" ]; then
    fail "index.html#kind=$kind shows $shown of $total rows; $want rows are of $kind"
fi
read_rows "$filtered"
[ "${#kinds[@]}" -eq "$total" ] || fail "index.html#kind=$kind has ${#kinds[@]} rows, index.html $total"
for i in "${!kinds[@]}"; do
    has=0
    [[ " ${kinds[i]} " == *" $kind "* ]] && has=1
    [ "${hidden[i]}" -ne "$has" ] ||
        fail "with index.html#kind=$kind, row $((i + 1)) of kinds '${kinds[i]}' is $( ((has)) && echo hidden || echo shown)"
done
echo "browser: index.html#kind=$kind shows its $want of $total rows and hides the rest ok"

# What the page draws: not one flat colour.
rm -f "$out/report.png"
browse "$page" --screenshot="$out/report.png" --window-size=1280,900 --hide-scrollbars >>"$log"
[ -s "$out/report.png" ] || fail "chromium left no screenshot"
stats=$(identify -format '%k %[fx:standard_deviation]' "$out/report.png")
read -r colours deviation <<<"$stats"
if [ "$colours" -le 8 ] || awk -v d="$deviation" 'BEGIN { exit d > 0 }'; then
    fail "the screenshot $out/report.png is blank: $colours colours, deviation $deviation"
fi
echo "browser: the screenshot has $colours colours ok"

[ "$drive" -eq 1 ] || exit 0
command -v node >/dev/null || fail "node is not on PATH; scripts/setup.sh installs it"
echo "== drive_report.js" >>"$log"
node "$(dirname "$0")/drive_report.js" "$browser" "$report" "$log" "${flags[@]}" ||
    fail "the report did not do what was asked of it; see $log"
