# Helpers of the end-to-end scripts: the probe, real mouse clicks through the
# X server, and checks that wait for what they expect.
#   source lib.sh after setting exe and probe_exe
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "$(basename "$0"): WINEPREFIX and DISPLAY must be set; run it with scripts/test.sh" >&2
    exit 2
fi

probe() { wine "$probe_exe" "$@" | tr -d '\r'; }
# Starts Wendrak ($exe) and waits for its window; an early exit of the script
# kills it and then runs the command given, if any.
app=
start_wendrak() {
    wine "$exe" &
    app=$!
    trap '[ -z "$app" ] || kill "$app" 2>/dev/null || true; '"${1:-}" EXIT
    probe wait || fail "Wendrak's window did not appear"
}
# The title bar's close box ends the program, which exits cleanly.
close_wendrak() {
    click_at $(probe closebox)
    probe gone || fail "the close box did not close the window"
    wait "$app" || fail "Wendrak exited with $?"
    app=
}
# A move with --sync waits for the pointer to move, so it is left out when the
# pointer is there already.
click_at() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X $Y" = "$1 $2" ]; then
        xdotool click 1
    else
        xdotool mousemove --sync "$1" "$2" click 1
    fi
}
click_control() { click_at $(probe at "$1"); }
fail() { echo "FAIL: $*" >&2; exit 1; }
# Input takes its way through the X server and Wine, so look a few times:
# expect VALUE COMMAND... runs the probe COMMAND until it prints VALUE.
expect() {
    local want=$1 got
    shift
    for _ in $(seq 50); do
        got=$(probe "$@" 2>/dev/null || true)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "probe $* gives '$got', expected '$want'"
}
expect_text() { expect "$2" text "$1"; }
expect_page() { expect "$1" page; }
# Saves the main window as it is on the screen.
screenshot() {
    local x y w h
    read -r x y w h < <(probe window)
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
# How many pixels of control ID show the colour R,G,B on the screen.
count_colour() {
    local x y w h
    read -r x y w h < <(probe rect "$1")
    import -window root -crop "${w}x${h}+${x}+${y}" +repage png:- |
        convert png:- -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" -format "%[fx:int(mean*w*h+0.5)]" info:
}
# Waits until control ID shows the colour R,G,B.
expect_colour() {
    for _ in $(seq 50); do
        [ "$(count_colour "$1" "$2")" -gt 0 ] && return 0
        sleep 0.1
    done
    fail "control $1 shows no pixel of rgb($2)"
}
