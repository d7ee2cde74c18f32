#!/usr/bin/env python3
"""The real tarnfold-server program, over HTTP on 127.0.0.1.

usage: server_process_test.py cli SERVER TOOL CONTENT
       server_process_test.py kill SERVER TOOL CONTENT [KILLS] [--postgres PGDIR]
       server_process_test.py two SERVER TOOL CONTENT PGDIR
       server_process_test.py together SERVER TOOL CONTENT PGDIR
       server_process_test.py limits SERVER TOOL CONTENT PGDIR

cli:  --help and usage errors; the curl session of the README (a player, a real solve of easy
      level 1 ranked, a forged one refused); SIGTERM stops it with status 0; every line on
      standard error (a pipe) of runs that meet errors starts with its syslog priority.
kill: SIGKILL under load at random moments, restart on the same store: every solve the server
      acknowledged before the kill is on the boards after it.
two:  two server processes on one PostgreSQL database; solves sent to both, both boards agree.
together: four processes started at the same instant on a fresh PostgreSQL database all come up.
limits: two processes on one PostgreSQL database; one client's rapid requests, sent to both in
      turn, get the limit in total, not per process.
"""
import http.client
import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_helpers import Server, fail, fresh_database, pack_levels  # noqa: E402,F401


def cli(binary, tool, content):
    out = subprocess.run([binary, "--help"], capture_output=True, text=True)
    if out.returncode != 0:
        fail("--help exited %d" % out.returncode)
    for option in ("--db FILE", "--postgres URL", "--bind ADDR", "--port N", "--tls-cert", "--cors-origin",
                   "--sqlite-sync MODE"):
        if option not in out.stdout:
            fail("--help does not list " + option)
    for args in (["--frobnicate"], ["--port", "70000"], ["--port"], ["stray"], ["--sqlite-sync", "off"]):
        r = subprocess.run([binary, *args], capture_output=True, text=True)
        if r.returncode != 2 or "tarnfold-server:" not in r.stderr:
            fail("%s: exit %d, %r" % (args, r.returncode, r.stderr))
    with tempfile.TemporaryDirectory() as work:
        bad = subprocess.run([binary, "--db", os.path.join(work, "no", "such", "dir", "x.sqlite"), "--port", "0"],
                             capture_output=True, text=True, timeout=30)
        if bad.returncode != 1 or "cannot open" not in bad.stderr:
            fail("unwritable database: exit %d, %r" % (bad.returncode, bad.stderr))
        code, moves, count = pack_levels(tool, content)[0]
        server = Server(binary, ["--db", os.path.join(work, "s.sqlite"), "--packs", os.path.join(content, "tarnfold")])
        status, player = server.request("POST", "/v1/players")
        if status != 201:
            fail("create player: %d %r" % (status, player))
        token = player["token"]
        status, solve = server.request("POST", "/v1/solves", token, {"level": code, "moves": moves})
        if status != 200 or solve["moves"] != count or solve["rank"] != 1:
            fail("real solve: %d %r" % (status, solve))
        status, board = server.request("GET", "/v1/levels/%s/leaderboard" % code, token)
        if status != 200 or board["me"]["rank"] != 1 or board["rows"][0]["name"] != player["name"]:
            fail("not ranked: %d %r" % (status, board))
        status, forged = server.request("POST", "/v1/solves", token, {"level": code, "moves": "0:+4"})
        if status != 422 or "error" not in forged:
            fail("forged solve: %d %r" % (status, forged))
        status, top = server.request("GET", "/v1/leaderboard", token)
        if status != 200 or top["me"]["solved"] != 1:
            fail("pack level not counted: %d %r" % (status, top))
        rc = server.stop()
        if rc != 0:
            fail("SIGTERM: exit %d" % rc)
    log_lines(binary, content)


LOG_LINE = re.compile(r"^<([0-7])>tarnfold-server: ")


def check_log_lines(what, stderr, expected):
    """Every line of stderr starts with "<N>tarnfold-server: "; expected: (priority, text) pairs,
    each of which some line with that priority holds."""
    lines = stderr.splitlines()
    if not lines:
        fail("%s: nothing on standard error" % what)
    for line in lines:
        if not LOG_LINE.match(line):
            fail("%s: a line without its syslog priority: %r in %r" % (what, line, stderr))
    for priority, text in expected:
        if not any(line.startswith("<%d>" % priority) and text in line for line in lines):
            fail("%s: no <%d> line with %r in %r" % (what, priority, text, stderr))


def log_lines(binary, content):
    """Runs that meet errors, each line of their standard error checked (a pipe: not a terminal)."""
    with tempfile.TemporaryDirectory() as work:
        db = ["--db", os.path.join(work, "log.sqlite")]
        config = os.path.join(work, "bad.conf")
        with open(config, "w") as f:
            f.write("frobnicate = 1\n")
        held = socket.socket()
        held.bind(("127.0.0.1", 0))
        held.listen()
        runs = [  # (what, arguments, environment, exit status, [(priority, text)])
            ("unknown option", ["--frobnicate"], {}, 2, [(3, "unknown option --frobnicate")]),
            ("bad value", ["--port", "70000"], {}, 2, [(3, "--port takes a whole number")]),
            ("unknown variable, then a bad value", ["--port", "x"], {"TARNFOLD_SERVER_FROB": "1"}, 2,
             [(4, "ignoring TARNFOLD_SERVER_FROB"), (3, "--port takes")]),
            ("bad config file", ["--config", config], {}, 2, [(3, "unknown setting frobnicate")]),
            ("unopenable store", ["--db", os.path.join(work, "no", "dir", "x.sqlite"), "--port", "0"], {}, 1,
             [(3, "cannot open")]),
            ("unreachable PostgreSQL", ["--postgres", "host=%s port=1" % os.path.join(work, "nothing"), "--port", "0"],
             {}, 1, [(3, "PostgreSQL")]),
            ("TLS half given", [*db, "--port", "0", "--tls-cert", config], {}, 1, [(3, "--tls-key go together")]),
            ("port taken", [*db, "--port", str(held.getsockname()[1])], {}, 1, [(3, "cannot listen on")]),
        ]
        for what, args, env, status, expected in runs:
            r = subprocess.run([binary, *args], capture_output=True, text=True, timeout=30,
                               env=dict(os.environ, **env))
            if r.returncode != status:
                fail("%s: exit %d, not %d: %r" % (what, r.returncode, status, r.stderr))
            check_log_lines(what, r.stderr, expected)
        held.close()
        # Without --packs, a copy of the program away from its build folder and from any installed
        # packs cannot start; the program in its build folder takes the source tree's packs.
        os.mkdir(os.path.join(work, "sbin"))
        copy = os.path.join(work, "sbin", "tarnfold-server")
        shutil.copy(binary, copy)
        try:
            r = subprocess.run([copy, *db, "--port", "0"], capture_output=True, text=True, timeout=15)
        except subprocess.TimeoutExpired as e:
            fail("a copy with no packs beside it started, on %r" % e.stdout)
        if r.returncode != 1:
            fail("a copy with no packs beside it: exit %d, %r" % (r.returncode, r.stderr))
        check_log_lines("a copy with no packs beside it", r.stderr,
                        [(3, "no level packs: the installed packs are not in " +
                          os.path.join(os.path.realpath(work), "share", "tarnfold-server", "tarnfold"))])
        server = Server(binary, db)
        source_packs = os.path.realpath(os.path.join(content, "tarnfold"))
        taken = [m.group(1) for m in (re.search(r" pack levels from (.*), store ", line) for line in server.started) if m]
        if [os.path.realpath(t) for t in taken] != [source_packs]:
            fail("the program in its build folder does not take %s: %r" % (source_packs, server.started))
        server.stop()
        # One that runs: no packs where it is told to look, a failing request logged, then SIGTERM.
        server = Server(binary, [*db, "--packs", os.path.join(work, "no-packs")], ["--log-requests"])
        server.request("GET", "/v1/levels/not-a-code/leaderboard")
        server.stop()
        check_log_lines("a run without packs", server.proc.stderr.read(),
                        [(4, "no pack"), (6, "started"), (6, "GET /v1/levels/not-a-code/leaderboard"),
                         (6, "stopping on SIGTERM"), (6, "stopped")])


def poster(server, levels, acks, lock, stop):
    """One player posting one solve of each level until stopped; acks (token, level) -> moves."""
    try:
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=5)
        conn.request("POST", "/v1/players", body="")
        res = conn.getresponse()
        token = json.loads(res.read())["token"]
        for i, (code, moves, count) in enumerate(levels):
            if stop.is_set():
                return
            conn.request("POST", "/v1/solves", body=json.dumps({"level": code, "moves": moves}),
                         headers={"Authorization": "Bearer " + token, "Content-Type": "application/json"})
            res = conn.getresponse()
            body = res.read()
            if res.status == 200:
                with lock:
                    acks[(token, i)] = count
            elif res.status != 503:
                with lock:
                    acks[("error", i)] = "%d %s" % (res.status, body)
    except (OSError, http.client.HTTPException, ValueError):
        return  # the server was killed mid-request: that solve was never acknowledged


def check_acks(server, levels, acks):
    for (token, i), count in acks.items():
        if token == "error":
            fail("a solve was refused: " + count)
        status, board = server.request("GET", "/v1/levels/%s/leaderboard?limit=1" % levels[i][0], token)
        if status != 200 or not board["me"] or board["me"]["moves"] > count:
            fail("acknowledged solve lost: level %d, %d %r" % (i, status, board))


def kill(binary, tool, content, kills, store_args):
    levels = pack_levels(tool, content)
    rng = random.Random(20260101)
    acks = {}
    total = 0
    for round_ in range(kills):
        server = Server(binary, store_args)
        if round_:
            check_acks(server, levels, acks)
        lock, stop = threading.Lock(), threading.Event()
        threads = [threading.Thread(target=poster, args=(server, levels, acks, lock, stop)) for _ in range(8)]
        for t in threads:
            t.start()
        time.sleep(rng.uniform(0.2, 1.2))
        server.kill()
        stop.set()
        for t in threads:
            t.join()
        total = len(acks)
    server = Server(binary, store_args)
    check_acks(server, levels, acks)
    server.stop()
    if total == 0:
        fail("no solve was acknowledged: the load never reached the server")
    print("kill test: %d kills, %d acknowledged solves, none lost" % (kills, total))


def two(binary, tool, content, pgdir):
    url = fresh_database(pgdir, "two")
    packs = ["--packs", os.path.join(content, "tarnfold")]
    a = Server(binary, ["--postgres", url, *packs])
    b = Server(binary, ["--postgres", url, *packs])
    levels = pack_levels(tool, content)[:10]
    tokens = []
    for n in range(6):
        status, p = (a if n % 2 else b).request("POST", "/v1/players")
        tokens.append(p["token"])
    for n, token in enumerate(tokens):
        for i, (code, moves, count) in enumerate(levels[: n + 2]):
            server = a if (n + i) % 2 else b
            status, body = server.request("POST", "/v1/solves", token, {"level": code, "moves": moves})
            if status != 200:
                fail("solve through port %d: %d %r" % (server.port, status, body))
    for path in ["/v1/leaderboard?limit=100"] + ["/v1/levels/%s/leaderboard?limit=100" % c for c, _, _ in levels]:
        sa, ja = a.request("GET", path, tokens[0])
        sb, jb = b.request("GET", path, tokens[0])
        if sa != 200 or ja != jb:
            fail("boards differ on %s: %r / %r" % (path, ja, jb))
    _, top = a.request("GET", "/v1/leaderboard?limit=100")
    if [r["solved"] for r in top["rows"]] != [7, 6, 5, 4, 3, 2]:
        fail("global board: %r" % top)
    a.stop()
    b.stop()
    print("two servers on one database: boards agree")


def together(binary, content, pgdir):
    packs = ["--packs", os.path.join(content, "tarnfold")]
    for trial in range(3):
        url = fresh_database(pgdir, "together%d" % trial)
        servers = [Server(binary, ["--postgres", url, *packs], wait=False) for _ in range(4)]
        for s in servers:
            s.wait_ready()
        for s in servers:
            status, body = s.request("GET", "/healthz")
            if status != 200:
                fail("trial %d: port %d answers %d %r" % (trial, s.port, status, body))
        # Every process found one schema, and its pack levels, not a half-made one.
        _, board = servers[0].request("GET", "/v1/daily/2026-01-01/leaderboard")
        for s in servers:
            if s.request("GET", "/v1/daily/2026-01-01/leaderboard") != (200, board):
                fail("trial %d: the boards differ" % trial)
        for s in servers:
            s.stop()
    print("four servers started together on a fresh database, three times: all came up")


def limits(binary, tool, content, pgdir):
    url = fresh_database(pgdir, "limits")
    packs = ["--packs", os.path.join(content, "tarnfold")]
    # 60 a minute: a burst of 10 solves per player, of 10 reads per address, then one a second.
    extra = ["--solves-per-minute", "60", "--reads-per-address", "60"]
    servers = [Server(binary, ["--postgres", url, *packs], extra) for _ in range(2)]
    code, moves, _ = pack_levels(tool, content)[0]
    _, player = servers[0].request("POST", "/v1/players")
    _, other = servers[1].request("POST", "/v1/players")
    cases = [
        ("solves of one player", lambda s: s.request("POST", "/v1/solves", player["token"],
                                                     {"level": code, "moves": moves}), 10),
        ("reads of one address", lambda s: s.request("GET", "/v1/leaderboard"), 10),
    ]
    for name, send, burst in cases:
        start = time.time()
        through = sum(1 for n in range(4 * burst) if send(servers[n % 2])[0] == 200)
        refilled = int(time.time() - start) + 1
        if not burst <= through <= burst + refilled:
            fail("%s: %d of %d through two processes, limit %d (+%d refilled)" %
                 (name, through, 4 * burst, burst, refilled))
    status, body = servers[1].request("POST", "/v1/solves", other["token"], {"level": code, "moves": moves})
    if status != 200:
        fail("another player is held by the first one's limit: %d %r" % (status, body))
    for s in servers:
        s.stop()
    print("two processes on one database: one client gets the limit in total")


def main():
    if len(sys.argv) < 5:
        fail(__doc__)
    mode, binary, tool, content = sys.argv[1:5]
    rest = sys.argv[5:]
    if mode == "cli":
        cli(binary, tool, content)
    elif mode == "kill":
        store = None
        if "--postgres" in rest:
            pgdir = rest[rest.index("--postgres") + 1]
            if os.path.exists(os.path.join(pgdir, "skip")):
                print("SKIP: " + open(os.path.join(pgdir, "skip")).read().strip())
                return
            store = ["--postgres", open(os.path.join(pgdir, "conninfo")).read().strip()]
            rest = rest[: rest.index("--postgres")]
        kills = int(rest[0]) if rest else 10
        with tempfile.TemporaryDirectory() as work:
            kill(binary, tool, content, kills, store or ["--db", os.path.join(work, "kill.sqlite")])
    elif mode == "two":
        pgdir = rest[0]
        if os.path.exists(os.path.join(pgdir, "skip")):
            print("SKIP: " + open(os.path.join(pgdir, "skip")).read().strip())
            return
        two(binary, tool, content, pgdir)
    elif mode == "together":
        pgdir = rest[0]
        if os.path.exists(os.path.join(pgdir, "skip")):
            print("SKIP: " + open(os.path.join(pgdir, "skip")).read().strip())
            return
        together(binary, content, pgdir)
    elif mode == "limits":
        pgdir = rest[0]
        if os.path.exists(os.path.join(pgdir, "skip")):
            print("SKIP: " + open(os.path.join(pgdir, "skip")).read().strip())
            return
        limits(binary, tool, content, pgdir)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
