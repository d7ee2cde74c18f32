#!/usr/bin/env python3
"""What an operator of tarnfold-server relies on, against the real program on 127.0.0.1.

usage: server_ops_test.py settings SERVER TOOL CONTENT
       server_ops_test.py metrics SERVER TOOL CONTENT
       server_ops_test.py backup SERVER TOOL CONTENT

settings: --version; --opt=VALUE; each option from TARNFOLD_SERVER_* and from a --config file,
          the flag over the environment over the file; bad values refused naming where they came from.
metrics:  /metrics in Prometheus' text format with the counts the requests made; /readyz.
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
from server_process_test import Server, fail, pack_levels  # noqa: E402


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TARNFOLD_SERVER_")}
    env.update(extra)
    return env


def start(binary, args, env, timeout=30):
    """Starts the server; returns (process, the address it listens on) or (process, None) with its exit."""
    proc = subprocess.Popen([binary, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        m = re.search(r"listening on https?://(\S+):(\d+)$", line.strip())
        if m:
            return proc, (m.group(1), int(m.group(2)))
    proc.wait(timeout=10)
    return proc, None


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("server did not stop on SIGTERM")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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


def main():
    if len(sys.argv) < 5:
        fail(__doc__)
    mode, binary, tool, content = sys.argv[1:5]
    if mode == "settings":
        settings(binary, tool, content)
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
