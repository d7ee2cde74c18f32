#!/usr/bin/env python3
"""Questions to the game's --ui-tree file, waiting until the answer holds. Used by lib.sh.

usage: ui_tree_query.py FILE SECONDS COMMAND ARGS...
  rect NAME [INDEX]     print "x y w h" (window pixels, top-left origin) of the INDEXth match
  text NAME             print the text of the first match
  settled               wait until settled and unchanged for a moment
  text-is NAME TEXT     wait until the first match has this text
  is-on NAME on|off     wait until the first matching toggle is on (or off)
  gone NAME             wait until nothing matches

NAME matches a node's name, its whole path, or the end of its path after a '/'
("SolvedBanner/Text"). Exits 1 with the reason and the last tree seen when time runs out.
"""
import json
import sys
import time

# The file must read the same for this long before it counts as still: a click or drag just
# sent may not have reached a frame yet.
QUIET_SECONDS = 0.3
POLL_SECONDS = 0.05


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return None, None
    # The game replaces the file by rename, so a read never sees half of it.
    return json.loads(text), text


def matches(node, name):
    path = node["path"]
    return node["name"] == name or path == name or path.endswith("/" + name)


def find(tree, name):
    return [n for n in tree["nodes"] if matches(n, name)] if tree else []


def summary(tree):
    if tree is None:
        return "(no file)"
    lines = ["settled: %s" % tree["settled"]]
    for n in tree["nodes"]:
        r = n["rect"]
        lines.append("  %-7s %-40s %r at %d,%d %dx%d" % (n["kind"], n["path"], n["text"], r["x"], r["y"], r["w"], r["h"]))
    return "\n".join(lines)


def main(argv):
    path, limit, command, args = argv[1], float(argv[2]), argv[3], argv[4:]
    deadline = time.monotonic() + limit
    tree = None
    quiet_since, last_text = None, None
    while True:
        tree, text = load(path)
        now = time.monotonic()
        if text != last_text:
            quiet_since, last_text = now, text

        if command == "rect":
            index = int(args[1]) if len(args) > 1 else 0
            found = find(tree, args[0])
            if len(found) > index:
                r = found[index]["rect"]
                print(r["x"], r["y"], r["w"], r["h"])
                return 0
            want = "%s number %d on screen" % (args[0], index)
        elif command == "text":
            found = find(tree, args[0])
            if found:
                print(found[0]["text"])
                return 0
            want = "%s on screen" % args[0]
        elif command == "settled":
            if tree and tree["settled"] and now - quiet_since >= QUIET_SECONDS:
                return 0
            want = "a settled screen"
        elif command == "text-is":
            found = find(tree, args[0])
            if found and found[0]["text"] == args[1]:
                return 0
            want = "%s saying %r" % (args[0], args[1])
        elif command == "is-on":
            found = find(tree, args[0])
            if found and found[0].get("isOn") == (args[1] == "on"):
                return 0
            want = "%s %s" % (args[0], args[1])
        elif command == "gone":
            if tree is not None and not find(tree, args[0]):
                return 0
            want = "%s gone" % args[0]
        else:
            print("unknown command " + command, file=sys.stderr)
            return 2

        if now >= deadline:
            print("waited %gs for %s; the tree says:\n%s" % (limit, want, summary(tree)), file=sys.stderr)
            return 1
        time.sleep(POLL_SECONDS)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
