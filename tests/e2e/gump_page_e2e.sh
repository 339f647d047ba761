#!/usr/bin/env bash
# Starts the real Wendrak.exe under Wine and works it as a user does: real
# mouse clicks and typing through the X server, results read back from its
# window. Leaves a screenshot of the first page in the output folder.
#
#   gump_page_e2e.sh WENDRAK_EXE PROBE_EXE OUTPUT_DIR
# Needs DISPLAY and WINEPREFIX, as scripts/test.sh sets them.
set -euo pipefail
exe=$1 probe_exe=$2 out=$3
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"

start_wendrak

expect_text 1 "Close"
expect_page 0

# The keyboard on the tab strip: a click on the tab that is shown leaves the
# focus on the strip, and the arrow keys move along the tabs, each showing
# its page.
click_at $(probe tab 0)
expect_page 0
for step in "Right 1" "Right 2" "Right 3" "Left 2"; do
    read -r key page <<<"$step"
    xdotool key "$key"
    expect_page "$page"
    expect "$page" selected
done
click_at $(probe tab 0)
expect_page 0

# Type an animation ID and ask for its male, then its female gump ID.
click_control 1001
xdotool type --delay 50 "26A"
expect_text 1001 "26A"
click_control 1003
expect_text 1002 "50618"
expect_text 1010 "C5BA"
click_control 1004
expect_text 1002 "60618"
expect_text 1010 "ECCA"

# Back from the gump ID to the animation.
click_control 1001
xdotool key --delay 50 End shift+Home
xdotool type --delay 50 "C5BA"
click_control 1005
expect_text 1002 "618"
expect_text 1010 "26A"

screenshot "$out/gump_page.png"

# Another tab and back: the page keeps what it showed.
click_at $(probe tab 3)
expect_page 3
click_at $(probe tab 0)
expect_page 0
expect_text 1001 "C5BA"
expect_text 1010 "26A"

close_wendrak
echo "gump page end-to-end: passed"
