#!/usr/bin/env python3
"""Fails on an include that climbs a layer.

Each source folder belongs to one layer; a file may include headers of its own layer and
of the layers below. Inside the game layer the folders call each other both ways, except
that the world model and the world view learn of windows only through the declaration-only
"windows/*_func.h" headers. Tests follow the rule of the folder they mirror.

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

# Longest prefix wins: graphics/pixel is a core, graphics is the game.
FOLDERS = {
    "platform": PLATFORM,
    "base": BASE,
    "graphics/pixel": CORE,
    "net/transport": CORE,
    "audio/mpeg": CORE,
    "world": GAME,
    "graphics": GAME,
    "gump": GAME,
    "windows": GAME,
    "frontend": GAME,
    "community": GAME,
    "housing": GAME,
    "settings": GAME,
    "net": GAME,
    "audio": GAME,
    "app": SHELL,
}

# Folders that may only reach windows/ through its *_func.h headers.
NO_WINDOW_CLASSES = {"world", "graphics"}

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
    if src in NO_WINDOW_CLASSES and dst == "windows":
        return included.endswith("_func.h")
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
        print(f"{len(faults)} include(s) climb a layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
