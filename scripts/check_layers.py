#!/usr/bin/env python3
"""Fails on an include that climbs a layer.

Each source folder belongs to one layer; a file may include headers of its own layer and
of the layers below. Inside the game layer the folders stand on floors (GAME_FLOORS, bottom
first): a game folder includes its own floor and the floors below, and reaches a higher floor
only through a declaration-only "*_func.h" header that the higher folder owns. Tests follow
the rule of the folder they mirror.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import os
import re
import sys

PLATFORM = 0
BASE = 1
CORE = 2
GAME = 3
SHELL = 4

# The floors of the game layer, bottom first, each with what it owns (docs/architecture.md
# holds the same table).
GAME_FLOORS = [
    ("settings", "the settings files, the option tables and the values stored for the client"),
    ("net", "connections to the servers, the send path and every outgoing message builder"),
    ("world", "the world model and the spatial index its objects live in (cells, scene objects)"),
    ("audio", "sound voices, music and the sound of video, placed around the player"),
    ("housing", "house designs, their cache and the house designer's state"),
    ("gump", "the window framework: gumps, controls, mouse, focus and the screen it presents"),
    ("community", "chat, party, guild, messenger and translation services and their windows"),
    ("graphics", "the world view: drawing what the model holds, effects, light, picking"),
    ("windows", "the game windows and the table of them"),
    ("frontend", "the login road, the start screens, the client's start-up state, the game tick"),
    ("handlers", "the incoming message handlers: they write into the model and tell windows"),
]

# Longest prefix wins: graphics/pixel is a core, graphics is the game.
FOLDERS = {
    "platform": PLATFORM,
    "base": BASE,
    "graphics/pixel": CORE,
    "net/transport": CORE,
    "audio/mpeg": CORE,
    "audio/kx": CORE,
    **{folder: GAME for folder, _ in GAME_FLOORS},
    "app": SHELL,
}
FLOOR = {folder: number for number, (folder, _) in enumerate(GAME_FLOORS)}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    """The layer folder a repository path belongs to, or None."""
    best = None
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allowed(src, dst, included):
    src_layer, dst_layer = FOLDERS[src], FOLDERS[dst]
    if src_layer == CORE:
        # The three cores are self-contained: each includes only itself, base and platform.
        if dst_layer == CORE:
            return src == dst
        return dst_layer < CORE
    if dst_layer > src_layer:
        return False
    if src_layer == GAME and dst_layer == GAME and FLOOR[dst] > FLOOR[src]:
        # A lower floor tells a higher one of a change only through a declaration header.
        return os.path.basename(included).endswith("_func.h")
    return True


def check(root):
    faults = []
    for top in list({f.split("/")[0] for f in FOLDERS}) + ["tests"]:
        start = os.path.join(root, top)
        for dirpath, _, files in os.walk(start):
            for name in files:
                if not name.endswith((".h", ".cpp", ".c", ".hpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                owner = rel[len("tests/"):] if rel.startswith("tests/") else rel
                src = folder_of(owner)
                if src is None:
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for number, line in enumerate(text.splitlines(), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    dst = folder_of(included)
                    # Headers of the tests' own (support, fixtures, the suite itself) and
                    # of tools/ are not layers of the client.
                    if dst is None or not os.path.exists(os.path.join(root, included)):
                        continue
                    if not allowed(src, dst, included):
                        faults.append(f"{rel}:{number}: {src} may not include {included}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) climb a layer or a floor", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
