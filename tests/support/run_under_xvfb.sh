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
# The authority file lives in a folder of ours: xvfb-run's clean-up of its own folder has
# failed after a test had passed, turning a green run red. -noreset keeps the server from
# resetting (and signalling xvfb-run again) when the last window closes during that clean-up.
dir="$(mktemp -d "${TMPDIR:-/tmp}/qm-xvfb.XXXXXX")" || exit 1
touch "$dir/Xauthority"
status=0
xvfb-run -a -f "$dir/Xauthority" -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$@" || status=$?
rm -rf "$dir"
exit "$status"
