#!/usr/bin/env python3
"""Kill test of saved progress: the real program records wins in a loop and is killed with
SIGKILL at random moments. After every kill each win the program reported as written must be in
the store, and the store must be a sound database that the next start reads without complaint.

usage: progress_kill_test.py TARNFOLD_BINARY CONTENT_DIR [KILLS]
"""
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

WIN_LINE = re.compile(r"^win recorded (\d+):(\d+)$")
SCORE_LINE = re.compile(r"^bestScore is:(\d+)$")
LEVELS = 5 * 50


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def run(binary, content, data, delay):
    """Starts the recorder; kills it after delay seconds unless it ended first. Returns the
    complete lines it wrote and whether it was killed."""
    env = dict(os.environ, TARNFOLD_RECORD_WINS="1")
    err_path = os.path.join(data, "stderr.txt")
    with open(err_path, "w") as err:
        proc = subprocess.Popen([binary, "--headless", "--verbose", "--content", content, "--data-dir", data],
                                stdout=subprocess.DEVNULL, stderr=err, env=env)
        try:
            proc.wait(timeout=delay)
            killed = False
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            killed = True
    with open(err_path) as f:
        text = f.read()
    # A line cut by the kill was never reported as written.
    lines = text.split("\n")[:-1]
    if not killed and proc.returncode != 0:
        fail("the program exited with %d:\n%s" % (proc.returncode, text))
    return lines, killed


def stored_marks(data):
    """Reads a copy of the store (with its write-ahead log), so the game finds the files as the
    kill left them. Returns the solved marks."""
    db = os.path.join(data, "prefs.sqlite3")
    if not os.path.exists(db):
        return set()
    with tempfile.TemporaryDirectory() as tmp:
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(db + suffix):
                shutil.copy(db + suffix, os.path.join(tmp, "copy.sqlite3" + suffix))
        con = sqlite3.connect(os.path.join(tmp, "copy.sqlite3"))
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            if check != "ok":
                fail("store in %s is corrupt: %s" % (data, check))
            has_table = con.execute("SELECT count(*) FROM sqlite_master WHERE name = 'prefs'").fetchone()[0]
            rows = [] if not has_table else con.execute("SELECT key FROM prefs WHERE key LIKE 'tarnfold\\_%' ESCAPE '\\' "
                               "AND int_value = 1").fetchall()
        finally:
            con.close()
    marks = set()
    for (key,) in rows:
        d, level = key[len("tarnfold_"):].split("_")
        marks.add((int(d), int(level)))
    return marks


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    binary, content = sys.argv[1], sys.argv[2]
    kills_wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    seed = int(os.environ.get("KILL_TEST_SEED", str(int(time.time()))))
    rng = random.Random(seed)
    print("seed %d" % seed, flush=True)

    root = tempfile.mkdtemp(prefix="tarnfold-kill-")
    kills = runs = folders = 0
    started = time.time()
    try:
        data, reported = None, set()
        while kills < kills_wanted:
            if data is None:
                folders += 1
                data = os.path.join(root, "data%d" % folders)
                os.makedirs(data)
                reported = set()
            lines, killed = run(binary, content, data, rng.uniform(0.0, 0.1))
            runs += 1
            for line in lines:
                if line.startswith("error: "):
                    fail("run %d logged an error: %s" % (runs, line))
            scores = [int(m.group(1)) for m in map(SCORE_LINE.match, lines) if m]
            if scores and scores[0] < len(reported):
                fail("run %d loaded %d solved levels, %d were reported" % (runs, scores[0], len(reported)))
            for m in map(WIN_LINE.match, lines):
                if m:
                    reported.add((int(m.group(1)), int(m.group(2))))
            marks = stored_marks(data)
            lost = reported - marks
            if lost:
                fail("run %d: %d reported wins lost, e.g. %s" % (runs, len(lost), sorted(lost)[:5]))
            aside = [f for f in os.listdir(data) if ".corrupt-" in f]
            if aside:
                fail("the store was moved aside as corrupt: %s" % aside)
            if killed:
                kills += 1
            elif len(marks) == LEVELS:
                data = None  # every level solved: go on in a fresh folder
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("%d kills over %d runs in %d folders, 0 wins lost, 0 corrupt stores (%.1f s)"
          % (kills, runs, folders, time.time() - started), flush=True)


if __name__ == "__main__":
    main()
