#!/bin/sh
# run_under_xvfb.sh PROGRAM [ARGS...]: runs a test program against a private X server of its
# own (Xvfb), so real windows can be shown and read back without a display and without
# touching the desktop of whoever runs the tests.
# Without Xvfb and xauth the test is skipped (exit 77), unless QM_REQUIRE_XVFB=1 asks for it
# (scripts/test, which installs them).
for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        if [ "${QM_REQUIRE_XVFB:-0}" = 1 ]; then
            echo "$tool is missing: install xvfb and xauth (scripts/packages.txt)" >&2
            exit 1
        fi
        echo "$tool is missing: the real-window test is skipped" >&2
        exit 77
    fi
done
unset DISPLAY WAYLAND_DISPLAY
dir="$(mktemp -d "${TMPDIR:-/tmp}/qm-xvfb.XXXXXX")" || exit 1
server=""
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# The server picks a free display itself and names it once it accepts connections
# (-displayfd): several of these servers start at once without racing for a number, so the
# real-window tests run side by side. Only a client holding the random cookie may connect;
# the server takes the cookie whatever display its entry names. -noreset keeps the server
# from resetting when the last window closes.
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
xauth -q -f "$dir/server-auth" add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -auth "$dir/server-auth" -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
server=$!
display=""
read -r display <"$dir/display"
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
touch "$dir/Xauthority"
xauth -q -f "$dir/Xauthority" add ":$display" . "$cookie" || exit 1
status=0
DISPLAY=":$display" XAUTHORITY="$dir/Xauthority" "$@" || status=$?
exit "$status"
