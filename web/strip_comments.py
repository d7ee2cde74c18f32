#!/usr/bin/env python3
"""Strips a page script of what only its readers need, for the site: lines that hold nothing but a
// comment, and each line's leading indentation. Nothing else changes (no code is moved, renamed or
joined), so the script runs as written; a line break stays wherever one was, so JavaScript's
automatic semicolons fall where they did. A script with a template literal (a backquote outside
comments), which may hold lines of its own, is refused rather than altered.
Usage: strip_comments.py FILE... (each rewritten in place)"""
import re
import sys

COMMENT_LINE = re.compile(r"^\s*//")


def strip(text):
    kept = []
    for line in text.split("\n"):
        if COMMENT_LINE.match(line):
            continue
        if "`" in line:
            raise ValueError("a template literal: lines inside it would change")
        kept.append(line.lstrip(" \t"))
    return "\n".join(kept)


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            out = strip(text)
        except ValueError as e:
            raise SystemExit(f"strip_comments.py: {path}: {e}")
        with open(path, "w", encoding="utf-8") as f:
            f.write(out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
