#!/usr/bin/env bash
# Starts the real Wendrak.exe under Wine and works its other three pages as a
# user does: real clicks on the tabs, the radio buttons, "Berechnen", the
# message box and the help list, real typing; results read back from its
# window. Leaves a screenshot of each page in the output folder.
#
#   pages_e2e.sh WENDRAK_EXE PROBE_EXE OUTPUT_DIR
# Needs DISPLAY and WINEPREFIX, as scripts/test.sh sets them.
set -euo pipefail
exe=$1 probe_exe=$2 out=$3
mkdir -p "$out"
source "$(dirname "$0")/lib.sh"

start_wendrak

# ---- the number base page
click_at $(probe tab 1)
expect_page 1

# No direction chosen yet: "Berechnen" only says so, in a box closed with OK.
click_control 1013
expect "Keine Auswahl getroffen!" box
click_at $(probe boxok)
expect "" box

click_control 1012
expect 1 checked 1012
expect 0 checked 1011
click_control 1001
xdotool type --delay 50 "50618"
click_control 1013
expect_text 1002 "C5BA"
expect_text 1001 "50618"

click_control 1011
expect 1 checked 1011
expect 0 checked 1012
click_control 1001
xdotool key --delay 50 End shift+Home
xdotool type --delay 50 "ff"
click_control 1013
expect_text 1002 "255"
screenshot "$out/base_page.png"

# A text that is no hexadecimal number is refused and changes nothing.
click_control 1001
xdotool key --delay 50 End shift+Home
xdotool type --delay 50 "xyz"
click_control 1013
expect "Die Eingabe ist keine Hexadezimalzahl!" box
click_at $(probe boxok)
expect "" box
expect_text 1002 "255"

# ---- the help page
click_at $(probe tab 2)
expect_page 2
expect_text 1015 "Hilfe"
click_at $(probe item 1014 0)
expect_text 1015 "Animations ID Hilfe"
expect_text 1020 "______________________"
click_at $(probe item 1014 4)
expect_text 1015 ""
expect_text 1020 ""
click_at $(probe item 1014 2)
expect_text 1015 "Gumpbild männlich"
expect_text 1020 "______________________"
screenshot "$out/help_page.png"

# ---- the about page, the same each time it is shown
about_texts="Wendrak Version 2.0
Copyright (C) 2026 Selvane
Powered by
Die Tolvik Online-Gemeinschaft

Geschrieben von Bremmo
[image]"  # the group box has no text
click_at $(probe tab 3)
expect_page 3
expect "$about_texts" texts
screenshot "$out/about_page.png"
click_at $(probe tab 1)
expect_page 1
expect_text 1002 "255"
click_at $(probe tab 3)
expect_page 3
expect "$about_texts" texts

close_wendrak
echo "pages end-to-end: passed"
