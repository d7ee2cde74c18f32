#!/usr/bin/env python3
"""What an operator of tarnfold-server relies on, against the real program on 127.0.0.1.

usage: server_ops_test.py settings SERVER TOOL CONTENT
       server_ops_test.py metrics SERVER TOOL CONTENT
       server_ops_test.py notify SERVER TOOL CONTENT
       server_ops_test.py backup SERVER TOOL CONTENT

settings: --version; --opt=VALUE; each option from TARNFOLD_SERVER_* and from a --config file,
          the flag over the environment over the file; bad values refused naming where they came from.
metrics:  /metrics in Prometheus' text format with the counts the requests made; /readyz.
notify:   with NOTIFY_SOCKET set, READY=1 once it serves and STOPPING=1 on SIGTERM.
backup:   a SQLite backup (VACUUM INTO) taken while solves arrive holds every solve acknowledged
          before it began.
"""
import http.client
import os
import re
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_helpers import Server, fail, free_port, launch, pack_levels, stop, wait_listening  # noqa: E402


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TARNFOLD_SERVER_")}
    env.update(extra)
    return env


def start(binary, args, env, timeout=30):
    """Starts the server; returns (process, the address it listens on) or (process, None) with its exit."""
    proc = launch(binary, args, env)
    address = wait_listening(proc, timeout)
    if address is None:
        proc.wait(timeout=10)
    return proc, address


def settings(binary, tool, content):
    for args, want in ((["--version"], "tarnfold-server "), (["--help"], "TARNFOLD_SERVER_")):
        r = subprocess.run([binary, *args], capture_output=True, text=True, env=clean_env())
        if r.returncode != 0 or want not in r.stdout:
            fail("%s: exit %d, %r %r" % (args, r.returncode, r.stdout, r.stderr))
    with tempfile.TemporaryDirectory() as work:
        db = ["--db=" + os.path.join(work, "s.sqlite")]
        config = os.path.join(work, "server.conf")
        pf, pe, pc = free_port(), free_port(), free_port()
        # Where each source puts the server: the file 127.0.0.2:pf, the environment
        # 127.0.0.3:pe, the command line 127.0.0.4:pc. Each case: which are given, where it listens.
        cases = [
            ("file alone", "f", ("127.0.0.2", pf)),
            ("environment alone", "e", ("127.0.0.3", pe)),
            ("environment over file", "fe", ("127.0.0.3", pe)),
            ("flag over environment and file", "fec", ("127.0.0.4", pc)),
            ("flag over file", "fc", ("127.0.0.4", pc)),
            ("none: the default address", "", ("127.0.0.1", None)),
        ]
        with open(config, "w") as f:
            f.write("# a comment, then a blank line\n\n  bind = 127.0.0.2 \nport=%d\n" % pf)
        for name, given, (want_bind, want_port) in cases:
            env = clean_env()
            args = list(db)
            if "f" in given:
                args.append("--config=" + config)
            if "e" in given:
                env.update(TARNFOLD_SERVER_BIND="127.0.0.3", TARNFOLD_SERVER_PORT=str(pe))
            if "c" in given:
                args += ["--bind=127.0.0.4", "--port", str(pc)]
            if not given:
                args.append("--port=0")
            proc, where = start(binary, args, env)
            if where is None:
                fail("%s: did not start: %s" % (name, proc.stderr.read()))
            stop(proc)
            if where[0] != want_bind or (want_port is not None and where[1] != want_port):
                fail("%s: listened on %s:%d, wanted %s:%s" % (name, where[0], where[1], want_bind, want_port))

        # The config file named by the environment; a switch from the environment.
        with open(config, "w") as f:
            f.write("port=0\n")
        proc, where = start(binary, db, clean_env(TARNFOLD_SERVER_CONFIG=config, TARNFOLD_SERVER_LOG_REQUESTS="yes"))
        if where is None:
            fail("config from the environment: did not start: %s" % proc.stderr.read())
        conn = http.client.HTTPConnection("127.0.0.1", where[1], timeout=10)
        conn.request("GET", "/healthz")
        conn.getresponse().read()
        conn.close()
        stop(proc)
        if "GET /healthz 200" not in proc.stderr.read():
            fail("TARNFOLD_SERVER_LOG_REQUESTS=yes logged no request")

        # Refused, exit 2, the reason naming where the bad value came from.
        bad_file = os.path.join(work, "bad.conf")
        refused = [
            ("a bad flag value", ["--port=70000"], {}, None, "--port takes a whole number"),
            ("a flag without its value", ["--threads"], {}, None, "--threads needs a value"),
            ("a bad environment value", [], {"TARNFOLD_SERVER_THREADS": "many"}, None,
             "TARNFOLD_SERVER_THREADS takes a whole number"),
            ("a bad switch in the environment", [], {"TARNFOLD_SERVER_LOG_REQUESTS": "perhaps"}, None,
             "TARNFOLD_SERVER_LOG_REQUESTS takes 1, true"),
            ("a bad file value", ["--config", bad_file], {}, "port = 8x\n", "bad.conf:1: port takes a whole number"),
            ("an unknown file setting", ["--config", bad_file], {}, "\nprot=1\n", "bad.conf:2: unknown setting prot"),
            ("a file line without =", ["--config", bad_file], {}, "port\n", "bad.conf:1: wants NAME=VALUE"),
            ("a missing file", ["--config", os.path.join(work, "none.conf")], {}, None,
             "cannot read the config file"),
            ("a file setting the flag does not override still checked", ["--config", bad_file, "--port", "0"], {},
             "threads=0\n", "threads takes a whole number"),
        ]
        for name, args, env, text, want in refused:
            if text is not None:
                with open(bad_file, "w") as f:
                    f.write(text)
            r = subprocess.run([binary, *db, *args], capture_output=True, text=True, env=clean_env(**env), timeout=30)
            if r.returncode != 2 or want not in r.stderr:
                fail("%s: exit %d, wanted 2 and %r: %r" % (name, r.returncode, want, r.stderr))
        # A flag's value overrides a bad one from the environment without reading it.
        proc, where = start(binary, [*db, "--port", "0"], clean_env(TARNFOLD_SERVER_PORT="nonsense"))
        if where is None:
            fail("the flag did not win over a bad TARNFOLD_SERVER_PORT: %s" % proc.stderr.read())
        stop(proc)


NAME = r"[a-zA-Z_:][a-zA-Z0-9_:]*"
LABEL = r'[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\[\\"n])*"'
SAMPLE = re.compile(r"^(%s)(?:\{((?:%s)(?:,%s)*)?\})? (\S+)$" % (NAME, LABEL, LABEL))


def parse_exposition(text):
    """Prometheus' text format, strictly: returns {family: (type, [(name, labels, value)])}; fails on
    a broken line, a sample before its family's TYPE, or a histogram whose buckets are not
    cumulative, lack +Inf, or disagree with _count; a _sum missing."""
    if not text.endswith("\n"):
        fail("the exposition does not end with a line feed")
    families = {}
    current = None
    for n, line in enumerate(text.splitlines(), 1):
        if line.startswith("# HELP "):
            parts = line.split(" ", 3)
            if len(parts) < 4 or not re.fullmatch(NAME, parts[2]):
                fail("line %d: bad HELP: %r" % (n, line))
            continue
        if line.startswith("# TYPE "):
            parts = line.split(" ")
            if len(parts) != 4 or parts[3] not in ("counter", "gauge", "histogram", "summary", "untyped"):
                fail("line %d: bad TYPE: %r" % (n, line))
            if parts[2] in families:
                fail("line %d: %s typed twice" % (n, parts[2]))
            current = parts[2]
            families[current] = (parts[3], [])
            continue
        if line.startswith("#") or not line:
            fail("line %d: unexpected %r" % (n, line))
        m = SAMPLE.match(line)
        if not m:
            fail("line %d: not a sample: %r" % (n, line))
        name, labels_text, value = m.group(1), m.group(2) or "", m.group(3)
        labels = dict(re.findall(r'([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)"', labels_text))
        try:
            number = float(value)
        except ValueError:
            fail("line %d: value %r is not a number" % (n, value))
        kind = families[current][0] if current else None
        allowed = {current} if kind != "histogram" else {current + "_bucket", current + "_sum", current + "_count"}
        if current is None or name not in allowed:
            fail("line %d: %s outside its family (current %s)" % (n, name, current))
        families[current][1].append((name, labels, number))
    for family, (kind, samples) in families.items():
        if kind == "counter" and any(v < 0 for _, _, v in samples):
            fail("%s: a negative counter" % family)
        if kind != "histogram":
            continue
        series = {}
        for name, labels, value in samples:
            key = tuple(sorted((k, v) for k, v in labels.items() if k != "le"))
            series.setdefault(key, {"buckets": [], "sum": None, "count": None})
            if name.endswith("_bucket"):
                if "le" not in labels:
                    fail("%s: a bucket without le" % family)
                series[key]["buckets"].append((labels["le"], value))
            elif name.endswith("_sum"):
                series[key]["sum"] = value
            else:
                series[key]["count"] = value
        for key, s in series.items():
            bounds = [float(le) for le, _ in s["buckets"]]
            counts = [c for _, c in s["buckets"]]
            if not s["buckets"] or s["buckets"][-1][0] != "+Inf":
                fail("%s%s: no +Inf bucket last" % (family, key))
            if bounds != sorted(bounds) or len(set(bounds)) != len(bounds):
                fail("%s%s: bucket bounds not ascending" % (family, key))
            if counts != sorted(counts):
                fail("%s%s: buckets not cumulative: %r" % (family, key, counts))
            if s["sum"] is None or s["count"] is None or s["count"] != counts[-1]:
                fail("%s%s: _sum/_count missing or _count unlike +Inf" % (family, key))
    return families


def value_of(families, family, name=None, **labels):
    for n, l, v in families.get(family, (None, []))[1]:
        if n == (name or family) and all(l.get(k) == w for k, w in labels.items()):
            return v
    return 0


def metrics(binary, tool, content):
    code, moves, count = pack_levels(tool, content)[0]
    with tempfile.TemporaryDirectory() as work:
        server = Server(binary, ["--db", os.path.join(work, "m.sqlite"), "--packs", os.path.join(content, "tarnfold")],
                        ["--accounts-per-minute", "2"])
        status, body = server.request("GET", "/readyz")
        if status != 200 or body != {"ready": True}:
            fail("/readyz: %d %r" % (status, body))
        status, player = server.request("POST", "/v1/players")
        token = player["token"]
        if server.request("POST", "/v1/solves", token, {"level": code, "moves": moves})[0] != 200:
            fail("the real solve was not taken")
        for forged in ("0:+4", "0:-1 0:+1"):
            server.request("POST", "/v1/solves", token, {"level": code, "moves": forged})
        server.request("GET", "/v1/nothing")
        server.request("DELETE", "/v1/players")
        server.request("GET", "/v1/levels/%s/leaderboard" % code)
        statuses = [server.request("POST", "/v1/players")[0] for _ in range(3)]
        if 429 not in statuses:
            fail("no account creation was rate-limited: %r" % statuses)
        # An open connection that sends nothing yet counts as open.
        idle = socket.create_connection(("127.0.0.1", server.port))
        time.sleep(0.2)
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        conn.request("GET", "/metrics")
        res = conn.getresponse()
        text = res.read().decode()
        conn.close()
        idle.close()
        if res.status != 200 or not res.getheader("Content-Type", "").startswith("text/plain; version=0.0.4"):
            fail("/metrics: %d %s" % (res.status, res.getheader("Content-Type")))
        f = parse_exposition(text)
        want = [
            ("the verified solve", value_of(f, "tarnfold_solves_verified_total"), 1),
            ("the refused solves", value_of(f, "tarnfold_solves_refused_total"), 2),
            ("solves answered 200", value_of(f, "tarnfold_http_requests_total", route="/v1/solves", status="200"), 1),
            ("solves answered 422", value_of(f, "tarnfold_http_requests_total", route="/v1/solves", status="422"), 2),
            ("an unknown path", value_of(f, "tarnfold_http_requests_total", route="other", status="404"), 1),
            ("a wrong method", value_of(f, "tarnfold_http_requests_total", route="/v1/players", status="405"), 1),
            ("a level's board by its route, not its code",
             value_of(f, "tarnfold_http_requests_total", route="/v1/levels/:code/leaderboard", status="200"), 1),
            ("rate-limit refusals", value_of(f, "tarnfold_rate_limited_total", route="/v1/players"),
             statuses.count(429)),
            ("one commit timed", value_of(f, "tarnfold_store_commit_duration_seconds",
                                          "tarnfold_store_commit_duration_seconds_count"), 1),
            ("solve latencies", value_of(f, "tarnfold_http_request_duration_seconds",
                                         "tarnfold_http_request_duration_seconds_count", route="/v1/solves"), 3),
        ]
        for name, got, expected in want:
            if got != expected:
                fail("%s: %r, wanted %r\n%s" % (name, got, expected, text))
        if value_of(f, "tarnfold_http_open_connections") < 2:
            fail("open connections: %r with an idle one and this one open" %
                 value_of(f, "tarnfold_http_open_connections"))
        if f["tarnfold_http_open_connections"][0] != "gauge" or f["tarnfold_http_requests_total"][0] != "counter":
            fail("wrong metric types: %r" % {k: v[0] for k, v in f.items()})
        if code in text:
            fail("a level code became a label")
        status, _ = server.request("POST", "/metrics")
        if status != 405:
            fail("POST /metrics: %d" % status)
        server.stop()


def notify(binary, tool, content):
    """As systemd's Type=notify sees it: READY=1 once /readyz answers 200, STOPPING=1 on SIGTERM."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "notify")
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        sock.bind(path)
        sock.settimeout(30)
        proc = subprocess.Popen([binary, "--db", os.path.join(work, "n.sqlite"), "--port", "0"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=clean_env(NOTIFY_SOCKET=path))
        try:
            message = sock.recv(4096).decode()
            if "READY=1" not in message.split("\n"):
                fail("first notification %r, wanted READY=1" % message)
            port = None
            for line in proc.stdout:
                if "listening on" in line:
                    port = int(line.rsplit(":", 1)[1])
                    break
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            conn.request("GET", "/readyz")
            if conn.getresponse().status != 200:
                fail("READY=1 sent before the store answers")
            conn.close()
            proc.terminate()
            message = sock.recv(4096).decode()
            if "STOPPING=1" not in message.split("\n"):
                fail("on SIGTERM %r, wanted STOPPING=1" % message)
            if proc.wait(timeout=10) != 0:
                fail("exit %d after SIGTERM" % proc.returncode)
        except socket.timeout:
            ended = proc.poll() is not None
            fail("no notification from the server in 30 s" + (": " + proc.stderr.read() if ended else ""))
        finally:
            if proc.poll() is None:
                proc.kill()
            sock.close()


def steady_poster(server, levels, acks, lock, stop):
    """Players one after another, each posting a solve of every level, until stopped."""
    import json
    try:
        conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        while not stop.is_set():
            conn.request("POST", "/v1/players", body="")
            token = json.loads(conn.getresponse().read())["token"]
            for i, (code, moves, count) in enumerate(levels):
                if stop.is_set():
                    return
                conn.request("POST", "/v1/solves", body=json.dumps({"level": code, "moves": moves}),
                             headers={"Authorization": "Bearer " + token, "Content-Type": "application/json"})
                res = conn.getresponse()
                body = res.read()
                with lock:
                    if res.status == 200:
                        acks[(token, i)] = count
                    else:
                        acks[("error", i)] = "%d %s" % (res.status, body)
    except (OSError, http.client.HTTPException, ValueError) as e:
        with lock:
            acks[("error", -1)] = "poster stopped: %r" % e


def vacuum_into(live, copy):
    db = sqlite3.connect(live, timeout=30)
    db.execute("VACUUM INTO ?", (copy,))
    db.close()


def backup_api(live, copy):
    """SQLite's online backup, as the sqlite3 shell's .backup does it."""
    src = sqlite3.connect(live, timeout=30)
    dst = sqlite3.connect(copy)
    src.backup(dst)
    dst.close()
    src.close()


def backup(binary, tool, content):
    from server_process_test import check_acks
    levels = pack_levels(tool, content)
    for method, take in (("VACUUM INTO", vacuum_into), (".backup", backup_api)):
        with tempfile.TemporaryDirectory() as work:
            live = os.path.join(work, "live.sqlite")
            server = Server(binary, ["--db", live])
            acks, lock, stop = {}, threading.Lock(), threading.Event()
            threads = [threading.Thread(target=steady_poster, args=(server, levels, acks, lock, stop)) for _ in range(6)]
            for t in threads:
                t.start()
            deadline = time.time() + 20
            while len(acks) < 200 and time.time() < deadline:
                time.sleep(0.05)
            with lock:
                before = dict(acks)  # every solve acknowledged before the backup begins
            copy = os.path.join(work, "backup.sqlite")
            take(live, copy)
            time.sleep(0.3)
            stop.set()
            for t in threads:
                t.join()
            with lock:
                after = len(acks)
            server.stop()
            if len(before) < 200:
                fail("%s: only %d solves acknowledged before the backup" % (method, len(before)))
            if after <= len(before):
                fail("%s: no solve arrived while the backup ran, so it was not taken under load" % method)
            # Restored: the backup alone, no -wal beside it, in a folder of its own.
            os.makedirs(os.path.join(work, "restored"))
            restored = os.path.join(work, "restored", "server.sqlite")
            os.rename(copy, restored)
            check = sqlite3.connect(restored)
            verdict = check.execute("PRAGMA integrity_check").fetchone()[0]
            check.close()
            if verdict != "ok":
                fail("%s: the backup fails its integrity check: %s" % (method, verdict))
            server = Server(binary, ["--db", restored])
            check_acks(server, levels, before)
            server.stop()
            print("%s: %d solves acknowledged before the backup, all in it; %d by the end" %
                  (method, len(before), after))


def main():
    if len(sys.argv) < 5:
        fail(__doc__)
    mode, binary, tool, content = sys.argv[1:5]
    if mode == "settings":
        settings(binary, tool, content)
    elif mode == "metrics":
        metrics(binary, tool, content)
    elif mode == "notify":
        notify(binary, tool, content)
    elif mode == "backup":
        backup(binary, tool, content)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
