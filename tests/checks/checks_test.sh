#!/usr/bin/env bash
# Plants violations in small trees and expects the layer and format checks to catch them,
# and to pass the same trees without them.
set -uo pipefail
SCRIPTS="$1"
FORMAT_STYLE="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
expect() { # expect STATUS DESCRIPTION COMMAND...
    local want="$1" what="$2"; shift 2
    "$@" >"$work/out" 2>&1
    local got=$?
    if { [ "$want" = pass ] && [ $got -ne 0 ]; } || { [ "$want" = fail ] && [ $got -eq 0 ]; }; then
        echo "FAILED: $what (exit $got)"; cat "$work/out"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}
header() { mkdir -p "$(dirname "$1")"; printf '#pragma once\nint Value();\n' >"$1"; }
source_including() { mkdir -p "$(dirname "$1")"; printf '#include "%s"\n\nint Use() {\n    return Value();\n}\n' "$2" >"$1"; }

# Layers: a tree that keeps them passes; each planted climb fails.
tree="$work/layers"
header "$tree/platform/window.h"; header "$tree/base/text.h"; header "$tree/graphics/pixel/span.h"
header "$tree/net/transport/socket.h"; header "$tree/world/object.h"; header "$tree/windows/radar.h"
header "$tree/windows/window_func.h"; header "$tree/app/startup.h"
header "$tree/settings/options.h"; header "$tree/gump/gump.h"; header "$tree/handlers/dispatcher.h"
header "$tree/net/connection.h"
source_including "$tree/base/text.cpp" "platform/window.h"
source_including "$tree/graphics/pixel/span.cpp" "base/text.h"
source_including "$tree/world/object.cpp" "windows/window_func.h"
source_including "$tree/windows/radar.cpp" "world/object.h"
source_including "$tree/app/startup.cpp" "windows/radar.h"
source_including "$tree/tests/base/text_test.cpp" "base/text.h"
# Inside the game layer: a floor includes the floors below it, and a higher one only through
# that folder's declaration-only *_func.h header.
source_including "$tree/world/options_use.cpp" "settings/options.h"
source_including "$tree/handlers/send.cpp" "net/connection.h"
source_including "$tree/gump/window_notice.cpp" "windows/window_func.h"
expect pass "a layered tree passes" python3 "$SCRIPTS/check_layers.py" "$tree"
for plant in "base/planted.cpp world/object.h" "graphics/pixel/planted.cpp net/transport/socket.h" \
             "world/planted.cpp windows/radar.h" "windows/planted.cpp app/startup.h" \
             "platform/planted.cpp base/text.h" "tests/base/planted_test.cpp world/object.h" \
             "settings/planted.cpp world/object.h" "net/planted.cpp handlers/dispatcher.h" \
             "gump/planted.cpp windows/radar.h" "tests/world/planted_test.cpp gump/gump.h"; do
    set -- $plant
    source_including "$tree/$1" "$2"
    expect fail "$1 including $2 is caught" python3 "$SCRIPTS/check_layers.py" "$tree"
    rm "$tree/$1"
done

# Format: a formatted file passes, a badly formatted one fails.
tree="$work/format"
mkdir -p "$tree"
cp "$FORMAT_STYLE" "$tree/.clang-format"
printf 'int Add(int a, int b) {\n    return a + b;\n}\n' >"$tree/good.cpp"
expect pass "formatted sources pass" bash "$SCRIPTS/check_format" "$tree"
printf 'int   Sub(int a,int b){return a-b;}\n' >"$tree/bad.cpp"
expect fail "an unformatted source is caught" bash "$SCRIPTS/check_format" "$tree"

[ $failures -eq 0 ]
