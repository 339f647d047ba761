#!/bin/sh
# Runs a Windows program through Wine in the test environment that
# scripts/test.sh sets up: a private WINEPREFIX and a private X display.
# It refuses to run without them, so no test ever touches ~/.wine.
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "wine-run.sh: WINEPREFIX and DISPLAY must be set; run the tests with scripts/test.sh" >&2
    exit 2
fi
exec wine "$@"
