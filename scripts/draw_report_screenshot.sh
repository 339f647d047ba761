#!/usr/bin/env bash
# Draws docs/audit_report.png, the README's picture of the audit's report,
# from the current build: the browser test's sample client
# (tests/browser/sample_client.cpp) is written, its report made, checked and
# driven in headless Chromium as the test does, and the page as it opens,
# at 1280 x 900, is the picture.
#
#   scripts/draw_report_screenshot.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$root/build/native
[ -f "$build/CMakeCache.txt" ] || cmake --preset native >/dev/null
cmake --build --preset native --target wendrak-cli wendrak_sample_client >/dev/null
out=$build/report-screenshot
rm -rf "$out"
bash "$root/tests/browser/report_test.sh" "$build/tests/browser/wendrak_sample_client" "$build/cli/wendrak-cli" "$out"
cp "$out/report.png" "$root/docs/audit_report.png"
echo "draw: docs/audit_report.png made from $(git describe --always --dirty)"
