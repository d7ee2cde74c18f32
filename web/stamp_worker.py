#!/usr/bin/env python3
"""Writes the service worker of a built site (FOLDER/sw.js) from web/sw.js: the build's id, which
names its cache, and each file the game starts from with the SHA-256 of its bytes, which the
worker checks before it keeps a file. The id is made of those digests and the worker's code, so
any change to any of them is a new build. Run once the folder holds every other file. Usage: stamp_worker.py FOLDER"""
import hashlib
import os
import sys

# What the page needs to start offline, "./" (the page itself, as the folder's address) first.
FILES = ["./", "index.html", "tarnfold-page.js", "tarnfold-a11y.js", "tarnfold.js", "tarnfold.wasm", "tarnfold.data",
         "manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
# Kept too when the build has made it: the third-party notices the page's About opens.
OPTIONAL = ["notices.html"]
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def stamp(folder):
    """Writes folder/sw.js; returns the build id."""
    names = FILES + [name for name in OPTIONAL if os.path.isfile(os.path.join(folder, name))]
    digests = {name: digest(os.path.join(folder, "index.html" if name == "./" else name)) for name in names}
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    # The worker's own code counts too: a changed worker installs into a cache of its own.
    listed = "".join(f"{n} {d}\n" for n, d in digests.items())
    build = hashlib.sha256((text + listed).encode()).hexdigest()[:16]
    files = ", ".join(f"'{n}': '{d}'" for n, d in digests.items())
    for key, value in (("@BUILD_ID@", build), ("@FILES@", files)):
        if key not in text:
            raise SystemExit(f"stamp_worker.py: {TEMPLATE} has no {key}")
        text = text.replace(key, value)
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)
    return build


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    try:
        print(stamp(sys.argv[1]))
    except OSError as e:
        raise SystemExit(f"stamp_worker.py: {e}")
