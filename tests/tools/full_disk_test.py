#!/usr/bin/env python3
"""Full-disk test of saved progress: the real program records every win in a loop while the
files it may write are capped at a size (RLIMIT_FSIZE, as a full disk refuses to grow a file).
Every win it reports as recorded must be in the store; every other win must be reported as kept
in memory only, never as recorded.

usage: full_disk_test.py TARNFOLD_BINARY CONTENT_DIR
"""
import os
import re
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

RECORDED = re.compile(r"^win recorded (\d+):(\d+)$")
KEPT = re.compile(r"^win kept in memory only (\d+):(\d+)$")
LEVELS = 5 * 50
# Room for the shared-memory index of the write-ahead log (32 KiB) and a few commits more.
CAP = 48 * 1024


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def capped():
    # A write past the cap then fails with EFBIG instead of killing the program.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (CAP, CAP))


def run(binary, content, data, extra=(), env=None, limit=False):
    args = [binary, "--headless", "--verbose", "--content", content, "--data-dir", data, "--log-file", os.devnull, *extra]
    proc = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          timeout=60, preexec_fn=capped if limit else None)
    if proc.returncode != 0:
        fail("the program exited with %d:\n%s" % (proc.returncode, proc.stderr))
    return proc.stderr.split("\n")


def stored_marks(db):
    con = sqlite3.connect(db)
    try:
        rows = con.execute("SELECT key FROM prefs WHERE key LIKE 'tarnfold\\_%' ESCAPE '\\' AND int_value = 1").fetchall()
    finally:
        con.close()
    return {tuple(int(n) for n in key[len("tarnfold_"):].split("_")) for (key,) in rows}


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    binary, content = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="tarnfold-full-")
    try:
        data = os.path.join(root, "data")
        os.makedirs(data)
        # A first start creates the store while there is room.
        run(binary, content, data, extra=("--quit-after", "0.1"))
        db = os.path.join(data, "prefs.sqlite3")
        if not os.path.exists(db) or os.path.getsize(db) >= CAP:
            fail("the first start left no store under the cap")
        lines = run(binary, content, data, env=dict(os.environ, TARNFOLD_RECORD_WINS="1"), limit=True)
        recorded = {tuple(map(int, m.groups())) for m in map(RECORDED.match, lines) if m}
        kept = {tuple(map(int, m.groups())) for m in map(KEPT.match, lines) if m}
        marks = stored_marks(db)
        if recorded - marks:
            fail("%d wins reported as recorded are not stored, e.g. %s"
                 % (len(recorded - marks), sorted(recorded - marks)[:5]))
        if len(recorded) + len(kept) != LEVELS or recorded & kept:
            fail("%d recorded and %d kept of %d wins:\n%s" % (len(recorded), len(kept), LEVELS, "\n".join(lines)))
        if not kept:
            fail("the cap refused no write: nothing was kept in memory only")
        print("%d wins recorded and stored, %d kept in memory only on the full disk" % (len(recorded), len(kept)),
              flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
