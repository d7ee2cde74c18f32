#!/usr/bin/env python3
"""Fails when a source file includes a header of a module it may not use.

The module map is written by CMakeLists.txt (tarnfold_module), one module a line:

    name: path path ... -> dep dep ...

A path is a folder or a single file, relative to the source root; a file belongs to the module with
the longest path that holds it. A module may include its own headers and those of every module it
reaches through its deps (the libraries it links). Every .h and .cpp under the checked roots must
belong to a module, so a new folder is given its place in the map before it builds.

Usage: check_modules.py --source-dir DIR --map FILE [--root src --root tools] [--stamp FILE]
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def read_map(path):
    """Returns ({module: [paths]}, {module: [deps]}) from the map file."""
    paths, deps = {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, sep, rest = line.partition(":")
            owned, arrow, used = rest.partition("->")
            name = head.strip()
            if not sep or not arrow or not name:
                raise SystemExit(f"{path}:{number}: expected 'name: paths -> deps', got {line!r}")
            if name in paths:
                raise SystemExit(f"{path}:{number}: module {name} is listed twice")
            paths[name] = [p.strip("/") for p in owned.split()]
            deps[name] = used.split()
    for name, used in deps.items():
        for dep in used:
            if dep not in paths:
                raise SystemExit(f"{path}: module {name} uses {dep}, which is not in the map")
    return paths, deps


def reachable(deps):
    """Each module with the set of modules it may include (itself and all it links, transitively)."""
    allowed = {}
    for start in deps:
        seen, todo = {start}, [start]
        while todo:
            for dep in deps[todo.pop()]:
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        allowed[start] = seen
    return allowed


def owner(rel, paths):
    """The module whose longest path holds rel (a path relative to the source root), or None."""
    best, best_len = None, -1
    for name, owned in paths.items():
        for p in owned:
            if (rel == p or rel.startswith(p + "/")) and len(p) > best_len:
                best, best_len = name, len(p)
    return best


def resolve(source_dir, including_rel, target, include_roots):
    """The included file as a path relative to the source root, or None when it is none of ours.

    The compiler looks beside the including file first, then in the include roots; a path that
    exists nowhere is taken as written under the first root, so a header that is yet to be made
    or is misspelt still counts against the module it names."""
    here = os.path.dirname(including_rel)
    beside = os.path.normpath(os.path.join(here, target))
    if os.path.isfile(os.path.join(source_dir, beside)):
        return beside.replace(os.sep, "/")
    for root in include_roots:
        candidate = os.path.normpath(os.path.join(root, target))
        if os.path.isfile(os.path.join(source_dir, candidate)):
            return candidate.replace(os.sep, "/")
    if "/" in target:
        return os.path.normpath(os.path.join(include_roots[0], target)).replace(os.sep, "/")
    return None


def sources(source_dir, roots):
    for root in roots:
        top = os.path.join(source_dir, root)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, source_dir).replace(os.sep, "/")


def check(source_dir, paths, deps, roots, include_roots):
    """Returns the list of problems, one 'file:line: message' each."""
    allowed = reachable(deps)
    problems = []
    for rel in sources(source_dir, roots):
        module = owner(rel, paths)
        if module is None:
            problems.append(f"{rel}:1: belongs to no module; give its folder a place in the module map "
                            "(tarnfold_module in CMakeLists.txt)")
            continue
        with open(os.path.join(source_dir, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(source_dir, rel, m.group(1), include_roots)
                if target is None:
                    continue
                used = owner(target, paths)
                if used is None:
                    if any(target.startswith(r + "/") for r in roots):
                        problems.append(f"{rel}:{number}: includes \"{m.group(1)}\", which belongs to no module")
                    continue
                if used not in allowed[module]:
                    may = ", ".join(sorted(allowed[module] - {module})) or "nothing of ours"
                    problems.append(f"{rel}:{number}: {module} may not include \"{m.group(1)}\" "
                                    f"(module {used}); {module} may use: {may}")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--root", action="append", help="folder to check (default: src)")
    parser.add_argument("--include-root", action="append", help="include folder (default: src)")
    parser.add_argument("--stamp", help="file to touch when the check passes")
    args = parser.parse_args(argv)

    paths, deps = read_map(args.map)
    roots = args.root or ["src"]
    include_roots = args.include_root or ["src"]
    problems = check(args.source_dir, paths, deps, roots, include_roots)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"module check: {len(problems)} include(s) against the module map", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("modules ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
