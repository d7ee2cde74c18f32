#!/usr/bin/env python3
"""nginx (packaging/nginx/tarnfold-server.conf) in front of two tarnfold-server processes on one
PostgreSQL database, all on loopback.

usage: nginx_front_test.py SERVER TOOL CONTENT PGDIR SITE [NGINX]

Players come from different loopback addresses (127.0.0.2, 127.0.0.3, ...: the client socket is
bound to one), which nginx passes on in X-Forwarded-For and the servers trust from 127.0.0.1:
  limits:  one address at the account-creation limit does not hold another address back;
  boards:  solves sent through nginx show the same boards on both processes, asked directly;
  metrics: /metrics through nginx is refused to a player's address;
  cap:     past 32 open requests from one address nginx answers 503, another address gets in;
  storm:   with 200 connections trickling their headers, /healthz through nginx still answers;
  timeout: a client sending one header byte a second is cut off by nginx after its 10 s header
           timeout (nginx's own default, 60 s, would keep it past the bound).
Exits 77 (skipped) when nginx or the PostgreSQL fixture is absent.
"""
import http.client
import os
import shutil
import socket
import ssl
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nginx_front import Front, FrontError, make_cert  # noqa: E402
from server_helpers import Server, fail, fresh_database, pack_levels  # noqa: E402

# 6 a minute: a burst of 3 accounts from one address, then one every ten seconds.
ACCOUNTS_PER_MINUTE = 6
ACCOUNT_BURST = 3
# limit_conn of the site file
CONNECTIONS_PER_ADDRESS = 32


def skip(reason):
    print("SKIP: " + reason, flush=True)
    sys.exit(77)


def check_limits(front):
    through = [front.request("127.0.0.2", "POST", "/v1/players")[0] for _ in range(ACCOUNT_BURST + 3)]
    if through[:ACCOUNT_BURST] != [201] * ACCOUNT_BURST or through[-1] != 429:
        fail("accounts from one address through nginx: %r (burst %d)" % (through, ACCOUNT_BURST))
    status, body = front.request("127.0.0.3", "POST", "/v1/players")
    if status != 201:
        fail("another address is held by the first one's limit: %d %r" % (status, body))


def check_boards(front, servers, tool, content):
    levels = pack_levels(tool, content)[:4]
    tokens = []
    for n in range(3):
        status, player = front.request("127.0.0.%d" % (10 + n), "POST", "/v1/players")
        if status != 201:
            fail("player through nginx: %d %r" % (status, player))
        tokens.append(player["token"])
    for n, token in enumerate(tokens):
        for code, moves, count in levels[: n + 1]:
            status, body = front.request("127.0.0.%d" % (10 + n), "POST", "/v1/solves", token,
                                         {"level": code, "moves": moves})
            if status != 200 or body["moves"] != count:
                fail("solve through nginx: %d %r" % (status, body))
    for path in ["/v1/leaderboard?limit=100"] + ["/v1/levels/%s/leaderboard?limit=100" % c for c, _, _ in levels]:
        a = servers[0].request("GET", path, tokens[0])
        b = servers[1].request("GET", path, tokens[0])
        if a[0] != 200 or a != b:
            fail("boards differ on %s: %r / %r" % (path, a, b))
    _, top = servers[0].request("GET", "/v1/leaderboard?limit=100")
    if sorted((r["solved"] for r in top["rows"]), reverse=True)[:3] != [3, 2, 1]:
        fail("global board after solves through nginx: %r" % top)


def check_metrics(front, servers):
    status, _ = front.request("127.0.0.2", "GET", "/metrics")
    if status != 403:
        fail("/metrics through nginx from a player's address: %d, not 403" % status)
    conn = http.client.HTTPConnection("127.0.0.1", servers[0].port, timeout=10)
    conn.request("GET", "/metrics")
    if conn.getresponse().status != 200:
        fail("/metrics asked directly on the machine does not answer")
    conn.close()


def check_connection_cap(front):
    """Requests whose body never comes hold their connection in nginx; past 32 from one address
    nginx answers 503, while another address still gets through."""
    held = []
    try:
        for n in range(CONNECTIONS_PER_ADDRESS):
            raw = socket.create_connection(("127.0.0.1", front.port), timeout=10, source_address=("127.0.0.30", 0))
            s = front.tls.wrap_socket(raw, server_hostname="127.0.0.1")
            s.sendall(b"POST /v1/players HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\n")
            held.append(s)
        # Once nginx has read every one's headers it counts them; give a loaded machine time.
        deadline = time.time() + 5
        while True:
            status, body = front.request("127.0.0.30", "GET", "/healthz")
            if status == 503 or time.time() > deadline:
                break
            time.sleep(0.1)
        if status != 503:
            fail("connection %d from one address: %d %r, not 503" % (CONNECTIONS_PER_ADDRESS + 1, status, body))
        status, body = front.request("127.0.0.31", "GET", "/healthz")
        if status != 200:
            fail("another address beside one at its connection cap: %d %r" % (status, body))
    finally:
        for s in held:
            s.close()


def check_storm(front):
    slow = []
    try:
        for n in range(200):
            raw = socket.create_connection(("127.0.0.1", front.port), timeout=10, source_address=("127.0.0.20", 0))
            s = front.tls.wrap_socket(raw, server_hostname="127.0.0.1")
            s.sendall(b"GET /healthz HTTP/1.1\r\nHost: localhost\r\n")  # and never the blank line
            slow.append(s)
        for source in ("127.0.0.21", "127.0.0.20"):
            start = time.time()
            status, body = front.request(source, "GET", "/healthz")
            if status != 200:
                fail("/healthz from %s during a slow-header storm: %d %r" % (source, status, body))
            if time.time() - start > 5:
                fail("/healthz from %s during a slow-header storm took %.1fs" % (source, time.time() - start))
    finally:
        for s in slow:
            s.close()


# The site file's client_header_timeout, and the bounds around it a loaded machine still meets.
HEADER_TIMEOUT = 10
CUT_BOUNDS = (HEADER_TIMEOUT - 2, 30)


def check_header_timeout(front):
    """One header byte a second: nginx's timeout covers the whole header, not each byte, so it
    closes the connection about HEADER_TIMEOUT seconds after it opened."""
    raw = socket.create_connection(("127.0.0.1", front.port), timeout=10, source_address=("127.0.0.40", 0))
    start = time.time()
    s = front.tls.wrap_socket(raw, server_hostname="127.0.0.1")
    text = b"GET /healthz HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + b"a" * 1000
    closed = None
    try:
        s.settimeout(1)
        for i in range(len(text)):
            if time.time() - start > CUT_BOUNDS[1]:
                break
            try:
                s.sendall(text[i:i + 1])
                if s.recv(4096) == b"":
                    closed = time.time() - start
                    break
            except socket.timeout:
                continue  # still open: the next byte a second later
            except (OSError, ssl.SSLError):
                closed = time.time() - start
                break
    finally:
        s.close()
    if closed is None:
        fail("a client sending a header byte a second was still connected after %d s" % CUT_BOUNDS[1])
    if not CUT_BOUNDS[0] <= closed <= CUT_BOUNDS[1]:
        fail("a client sending a header byte a second was cut after %.1f s, not within %r" % (closed, CUT_BOUNDS))
    print("a header byte a second: cut by nginx after %.1f s" % closed, flush=True)


def main():
    if len(sys.argv) < 6:
        fail(__doc__)
    binary, tool, content, pgdir, site = sys.argv[1:6]
    nginx = sys.argv[6] if len(sys.argv) > 6 else (shutil.which("nginx") or "/usr/sbin/nginx")
    if not os.access(nginx, os.X_OK):
        skip("nginx is not installed (scripts/install-deps --tests installs it)")
    if os.path.exists(os.path.join(pgdir, "skip")):
        skip(open(os.path.join(pgdir, "skip")).read().strip())
    url = fresh_database(pgdir, "nginx")
    packs = ["--packs", os.path.join(content, "tarnfold")]
    extra = ["--trusted-proxy", "127.0.0.1/32", "--accounts-per-minute", str(ACCOUNTS_PER_MINUTE)]
    servers = []
    try:
        for _ in range(2):
            servers.append(Server(binary, ["--postgres", url, *packs], extra))
        with tempfile.TemporaryDirectory() as work:
            cert, key = make_cert(work)
            try:
                front = Front(nginx, site, work, cert, key, [s.port for s in servers])
            except FrontError as e:
                fail(str(e))
            try:
                for check in (lambda: check_limits(front), lambda: check_boards(front, servers, tool, content),
                              lambda: check_metrics(front, servers), lambda: check_connection_cap(front),
                              lambda: check_storm(front), lambda: check_header_timeout(front)):
                    check()
            except SystemExit:
                print(front.log())
                raise
            finally:
                if not front.stop():
                    fail("nginx did not stop")
    finally:
        # A failed check must not leave the servers running after the test.
        for s in servers:
            if s.proc.poll() is None:
                s.stop()
    print("nginx in front of two servers: per-address limits and connection cap, boards agree, metrics closed, "
          "storm survived, slow header cut")


if __name__ == "__main__":
    main()
