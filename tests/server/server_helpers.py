"""What the server's Python tests share: starting a tarnfold-server and waiting for its port,
stopping it on SIGTERM, the pack levels with their solutions, a fresh PostgreSQL database.
"""
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import sys
import time

# The line the server prints on standard output once it takes requests.
LISTENING = re.compile(r"listening on https?://(\S+):(\d+)$")


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def launch(binary, args, env=None):
    """The server started with args, its standard output and error read by the test."""
    return subprocess.Popen([binary, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)


def wait_listening(proc, timeout=30, started=None):
    """(host, port) once proc says it listens, or None when it ends or says nothing in time.
    started, a list, gets every line on standard output until then."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        line = proc.stdout.readline()
        if not line:
            break
        if started is not None:
            started.append(line)
        m = LISTENING.search(line.strip())
        if m:
            return m.group(1), int(m.group(2))
    return None


def started_or_fail(proc, timeout=30, started=None):
    """The port proc listens on; a test failure with its standard error when it does not start."""
    address = wait_listening(proc, timeout, started)
    if address is None:
        proc.kill()
        fail("server did not start: " + proc.stderr.read())
    return address[1]


def stop(proc, timeout=10):
    """SIGTERM, then its exit status; a test failure when it does not stop in time."""
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("server did not stop on SIGTERM")


def pack_levels(tool, content):
    """(share code, the solver's moves, their count) of each level of the easy pack."""
    pack = os.path.join(content, "tarnfold", "0")
    codes = subprocess.run([tool, "code", pack], capture_output=True, text=True, check=True).stdout.split()
    solutions = subprocess.run([tool, "solve", "--moves", pack], capture_output=True, text=True, check=True).stdout
    levels = []
    for code, line in zip(codes, solutions.splitlines()):
        count, *moves = line.split()
        levels.append((code, " ".join(moves), int(count)))
    return levels


def fresh_database(pgdir, prefix):
    """A new database on the test PostgreSQL server in pgdir; its connection string."""
    with open(os.path.join(pgdir, "conninfo")) as f:
        base = f.read().strip()
    name = "%s_%d" % (prefix, os.getpid())
    subprocess.run(["psql", base, "-q", "-c", "CREATE DATABASE " + name], check=True, capture_output=True)
    return base.replace("dbname=postgres", "dbname=" + name)


class Server:
    """A server on a free port with its rate limits off (extra may set them again)."""

    def __init__(self, binary, store_args, extra=(), wait=True):
        self.proc = launch(binary, [*store_args, "--port", "0", "--solves-per-minute", "0",
                                    "--solves-per-address", "0", "--accounts-per-minute", "0",
                                    "--reads-per-address", "0", *extra])
        if wait:
            self.wait_ready()

    def wait_ready(self):
        self.started = []  # the lines on standard output up to "listening on"
        self.port = started_or_fail(self.proc, started=self.started)

    def request(self, method, path, token=None, body=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = json.dumps(body) if body is not None else ("" if method in ("POST", "PUT") else None)
        conn.request(method, path, body=data, headers=headers)
        res = conn.getresponse()
        text = res.read().decode()
        conn.close()
        return res.status, json.loads(text) if text else None

    def stop(self):
        return stop(self.proc)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
