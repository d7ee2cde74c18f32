#!/usr/bin/env python3
"""Fails when a controller under src/ finds its scene objects by name.

Controllers hold typed references (engine::Ref members) that their scene builder sets, and reach
other screens by type; a look-up by name (GameObject::Find, findChild, findDescendant) turns a
renamed object into a fault at run time instead of at build time. The engine (src/platform)
defines the look-ups and the scene builders (src/scenes) build the objects they hand over, so
neither is scanned. Comments are not code and are skipped.

Usage: name_lookups_test.py SOURCE_DIR
"""

import os
import re
import sys
import tempfile

LOOKUP = re.compile(r"\bGameObject::Find\s*\(|(?:\.|->)\s*(?:findChild|findDescendant)\s*\(|\bfind(?:Child|Descendant)\s*\(")
NOT_SCANNED = ("src/platform", "src/scenes")


def scan(source_dir):
    faults = []
    src = os.path.join(source_dir, "src")
    for root, dirs, files in os.walk(src):
        rel_root = os.path.relpath(root, source_dir).replace(os.sep, "/")
        if any(rel_root == d or rel_root.startswith(d + "/") for d in NOT_SCANNED):
            dirs[:] = []
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = f"{rel_root}/{name}"
            with open(os.path.join(root, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    if LOOKUP.search(code):
                        faults.append(f"{rel}:{number}: a look-up by name in a controller; let the scene builder "
                                      "hand over a typed reference")
    return faults


def self_check():
    """The scan still sees each form of look-up, and leaves the engine, the builders and comments alone."""
    planted = {
        "src/editor/a.cpp": ["GameObject* o = GameObject::Find(w, \"x\");", "p->findChild(\"Text\");",
                             "g.findDescendant(\"y\");"],
        "src/core/b.h": ["// GameObject::Find(w, \"x\") is not used here"],
        "src/platform/c.cpp": ["GameObject* GameObject::Find(World& world, std::string_view name) {"],
        "src/scenes/d.cpp": ["b.gameObject().findChild(\"Text\");"],
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, lines in planted.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
        found = scan(root)
    expected = [f"src/editor/a.cpp:{n}" for n in (1, 2, 3)]
    got = [fault.split(": ", 1)[0] for fault in found]
    if got != expected:
        return [f"the scan itself is broken: it reports {got} on a planted tree, expected {expected}"]
    return []


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = self_check() + scan(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("no controller finds an object by name")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
