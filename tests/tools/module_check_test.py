#!/usr/bin/env python3
"""The module check that the build runs: small source trees against a small map, each case a tree
that must pass or fail with the offending file and line named.

usage: module_check_test.py CHECK_SCRIPT
"""
import os
import subprocess
import sys
import tempfile

# top uses mid, mid uses low; side uses low only; main.cpp in top's folder is a module of its own
# that also uses side (listed before top: the longest path decides, not the order).
MAP = """\
program: src/top/main.cpp -> top side
low: src/low ->
mid: src/mid -> low
side: src/side -> low
top: src/top -> mid
"""

BASE = {
    "src/low/low.h": "#pragma once\n",
    "src/mid/mid.h": '#pragma once\n#include "low/low.h"\n',
    "src/side/side.h": '#pragma once\n#include "low/low.h"\n',
    "src/top/top.h": '#pragma once\n#include "mid/mid.h"\n',
    "src/top/main.cpp": '#include "top/top.h"\n#include "side/side.h"\n',
}

# (what, extra files, expected problem lines: "file:line" and a word of the message; none = passes)
CASES = [
    ("the base tree", {}, []),
    ("a module reaches what its uses use", {"src/top/deep.cpp": '#include "low/low.h"\n'}, []),
    ("a header beside the file, written bare", {"src/mid/a.h": "#pragma once\n",
                                                "src/mid/b.cpp": '#include "a.h"\n'}, []),
    ("a system or library header in quotes is none of ours", {"src/low/x.cpp": '#include "zlib.h"\n'}, []),
    ("an include that runs back up", {"src/low/up.cpp": '// up\n#include <vector>\n#include "mid/mid.h"\n'},
     [("src/low/up.cpp:3", "low may not include \"mid/mid.h\" (module mid)")]),
    ("sideways between modules that do not use each other",
     {"src/side/s.cpp": '#include "mid/mid.h"\n'}, [("src/side/s.cpp:1", "module mid")]),
    ("a relative path up out of the folder", {"src/mid/r.cpp": '#include "../top/top.h"\n'},
     [("src/mid/r.cpp:1", "module top")]),
    ("an include written with spaces after the hash",
     {"src/low/sp.h": '#  include   "top/top.h"\n'}, [("src/low/sp.h:1", "module top")]),
    ("a header of a module that is not yet written is still counted",
     {"src/low/n.cpp": '#include "top/missing.h"\n'}, [("src/low/n.cpp:1", "module top")]),
    ("the file module may use more than its folder", {"src/top/other.cpp": '#include "side/side.h"\n'},
     [("src/top/other.cpp:1", "module side")]),
    ("a folder that belongs to no module", {"src/loose/l.cpp": "int x;\n"},
     [("src/loose/l.cpp:1", "belongs to no module")]),
    ("an include of a folder that belongs to no module",
     {"src/loose/l.h": "#pragma once\n", "src/low/u.cpp": '#include "loose/l.h"\n'},
     [("src/loose/l.h:1", "belongs to no module"), ("src/low/u.cpp:1", "belongs to no module")]),
]


def write_tree(top, files):
    for rel, text in files.items():
        path = os.path.join(top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(script, top, map_text):
    map_file = os.path.join(top, "module_map.txt")
    with open(map_file, "w", encoding="utf-8") as f:
        f.write(map_text)
    stamp = os.path.join(top, "stamp")
    proc = subprocess.run([sys.executable, script, "--source-dir", top, "--map", map_file, "--stamp", stamp],
                          capture_output=True, text=True, timeout=60)
    return proc, os.path.exists(stamp)


def main():
    script = sys.argv[1]
    failures = []
    for what, extra, expected in CASES:
        with tempfile.TemporaryDirectory() as top:
            write_tree(top, {**BASE, **extra})
            proc, stamped = run_check(script, top, MAP)
            lines = [l for l in proc.stderr.splitlines() if l and not l.startswith("module check:")]
            if not expected:
                if proc.returncode != 0 or not stamped or lines:
                    failures.append(f"{what}: expected a pass, got {proc.returncode}: {proc.stderr.strip()}")
                continue
            if proc.returncode == 0 or stamped:
                failures.append(f"{what}: expected a failure and no stamp, got {proc.returncode}")
            if len(lines) != len(expected):
                failures.append(f"{what}: expected {len(expected)} problem(s), got {lines}")
            for where, words in expected:
                if not any(l.startswith(where + ":") and words in l for l in lines):
                    failures.append(f"{what}: no line for {where} with {words!r} in {lines}")

    # A map that names a module nobody defines is refused before anything is read.
    with tempfile.TemporaryDirectory() as top:
        write_tree(top, BASE)
        proc, stamped = run_check(script, top, MAP + "extra: src/extra -> nowhere\n")
        if proc.returncode == 0 or stamped or "nowhere" not in proc.stderr:
            failures.append(f"an unknown use in the map: expected a refusal, got {proc.returncode}: {proc.stderr}")

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print(f"{len(CASES) + 1} cases passed")


if __name__ == "__main__":
    main()
