#!/bin/sh
# run_under_xvfb.sh PROGRAM [ARGS...]: runs a test program against a private X server of its
# own (Xvfb, through xvfb-run), so real windows can be shown and read back without a display
# and without touching the desktop of whoever runs the tests.
# Without xvfb-run the test is skipped (exit 77), unless QM_REQUIRE_XVFB=1 asks for it
# (scripts/test, which installs it).
if ! command -v xvfb-run >/dev/null 2>&1; then
    if [ "${QM_REQUIRE_XVFB:-0}" = 1 ]; then
        echo "xvfb-run is missing: install xvfb and xauth (scripts/packages.txt)" >&2
        exit 1
    fi
    echo "xvfb-run is missing: the real-window test is skipped" >&2
    exit 77
fi
unset DISPLAY WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
