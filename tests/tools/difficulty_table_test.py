#!/usr/bin/env python3
"""Holds the pack script and the content folder to the difficulty table.

The table (src/core/difficulty.h, kDifficulties) is the one list of difficulties; the game reads it
at build time. scripts/make-levels is a shell script and cannot, so this test reads both: each
table row needs a script row for its pack with the same move band and level count, the script
makes no pack the table lacks, and each pack file under content/ exists with the table's number of
levels.

Usage: difficulty_table_test.py SOURCE_DIR
"""

import os
import re
import sys

# {"easy", "btneasy", Color, Color, stars, levels, "tarnfold/0", fewest, most}
TABLE_ROW = re.compile(
    r'\{\s*"(?P<name>\w+)",\s*"(?P<key>\w+)",\s*engine::Color::hex\(0x[0-9a-fA-F]+\),\s*'
    r'engine::Color::hex\(0x[0-9a-fA-F]+\),\s*(?P<stars>\d+),\s*(?P<levels>\d+),\s*"(?P<pack>[\w/]+)",\s*'
    r'(?P<lo>\d+),\s*(?P<hi>\d+)\s*\}')
SCRIPT_ROW = re.compile(r'^\s*"(?P<pack>\d+)\s+(?P<lo>\d+)\s+(?P<hi>\d+)\s+(?P<count>\d+)\s+\d+\s+\d+\s+\d+"\s*$')


def table_rows(text):
    start = text.find("kDifficulties{{")
    end = text.find("}};", start)
    if start < 0 or end < 0:
        return None
    body = text[start:end]
    rows = [m.groupdict() for m in TABLE_ROW.finditer(body)]
    # A row written in another form than the one read here must not pass unread.
    return rows if len(rows) == body.count('"tarnfold/') else None


def script_rows(text):
    start = text.find("packs=(")
    end = text.find(")", start + len("packs=("))
    if start < 0 or end < 0:
        return None
    return [m.groupdict() for m in map(SCRIPT_ROW.match, text[start:end].splitlines()) if m]


def levels_in(path):
    with open(path, encoding="utf-8") as f:
        return sum(1 for line in f.read().split("\n") if line.strip())


def check(source_dir):
    faults = []
    with open(os.path.join(source_dir, "src/core/difficulty.h"), encoding="utf-8") as f:
        table = table_rows(f.read())
    with open(os.path.join(source_dir, "scripts/make-levels"), encoding="utf-8") as f:
        script = script_rows(f.read())
    if not table:
        return ["src/core/difficulty.h: the rows of kDifficulties do not read as {name, key, colour, colour, stars, "
                "levels, pack, fewest, most}"]
    if not script:
        return ["scripts/make-levels: no rows read from its packs list"]
    by_pack = {f"tarnfold/{r['pack']}": r for r in script}
    for d, row in enumerate(table):
        where = f"difficulty {d} ({row['name']})"
        made = by_pack.pop(row["pack"], None)
        if made is None:
            faults.append(f"{where}: scripts/make-levels has no row for {row['pack']}")
            continue
        for column, script_column in (("lo", "lo"), ("hi", "hi"), ("levels", "count")):
            if row[column] != made[script_column]:
                faults.append(f"{where}: the table's {column} {row[column]} but the script's {script_column} "
                              f"{made[script_column]}")
        path = os.path.join(source_dir, "content", row["pack"])
        if not os.path.isfile(path):
            faults.append(f"{where}: content/{row['pack']} is missing")
        elif levels_in(path) != int(row["levels"]):
            faults.append(f"{where}: content/{row['pack']} holds {levels_in(path)} levels, the table says {row['levels']}")
    for pack in sorted(by_pack):
        faults.append(f"scripts/make-levels makes {pack}, which no difficulty of the table names")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if not faults:
        print("the pack script and the content follow the difficulty table")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
