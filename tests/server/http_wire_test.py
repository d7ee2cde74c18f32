#!/usr/bin/env python3
"""tarnfold-server's HTTP/1.1 as bytes on a socket, on 127.0.0.1: how bodies are framed, the
CORS headers, and the TLS versions and ciphers it takes.

usage: http_wire_test.py SERVER

Then behind a trusted proxy (127.0.0.2): the client its X-Forwarded-For names is what the limits
key on and what the request log says; a peer not trusted cannot name one.
"""
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_helpers import fail, launch, started_or_fail, stop  # noqa: E402

ORIGIN = "https://play.example.org"

FAILURES = []


def bad(message):
    """A failed case: told now, the run goes on to the others and fails at the end."""
    print("FAIL: " + message, flush=True)
    FAILURES.append(message)


def start(binary, folder, extra=()):
    proc = launch(binary, ["--db", folder + "/s.sqlite", "--port", "0", "--packs", folder,
                           "--cors-origin", ORIGIN, "--accounts-per-minute", "0", *extra])
    return proc, started_or_fail(proc)


def exchange(port, raw, answers, within=2.0, tls=None):
    """Sends raw, reads until `answers` responses came whole (or the server closed, or `within`
    seconds passed). Returns the responses as (status, headers, body) and whether it was closed.
    tls: an SSL context to speak through."""
    s = socket.create_connection(("127.0.0.1", port), timeout=within)
    if tls:
        s = tls.wrap_socket(s)
    s.sendall(raw)
    data, out, closed = b"", [], False
    end = time.monotonic() + within
    while len(out) < answers and time.monotonic() < end:
        while True:  # every whole response in data
            head_end = data.find(b"\r\n\r\n")
            if head_end < 0:
                break
            lines = data[:head_end].decode("latin-1").split("\r\n")
            headers = {}
            for line in lines[1:]:
                k, _, v = line.partition(":")
                headers.setdefault(k.strip().lower(), []).append(v.strip())
            length = int(headers.get("content-length", ["0"])[0])
            if len(data) < head_end + 4 + length:
                break
            out.append((int(lines[0].split()[1]), headers, data[head_end + 4:head_end + 4 + length]))
            data = data[head_end + 4 + length:]
        if len(out) >= answers:
            break
        s.settimeout(max(0.01, end - time.monotonic()))
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            break
        except OSError:
            closed = True
            break
        if not chunk:
            closed = True
            break
        data += chunk
    s.close()
    return out, closed


def chunked(path, chunks):
    """A POST whose body comes in the given chunks."""
    body = b"".join(b"%x\r\n%s\r\n" % (len(c), c) for c in chunks) + b"0\r\n\r\n"
    return (b"POST %s HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            % path.encode()) + body


def post(path, body=b"", headers=()):
    head = "POST %s HTTP/1.1\r\nHost: x\r\n" % path
    for h in headers:
        head += h + "\r\n"
    return head.encode() + b"\r\n" + body


FORM = "Content-Type: application/x-www-form-urlencoded"
# name, raw request, answers expected, their statuses, a check on the answers (or None), whether
# the server must close the connection after answering
WIRE_CASES = [
    ("post without body or length is an empty body", post("/v1/players"), 1, [201], None, False),
    ("post with Content-Length 0", post("/v1/players", headers=["Content-Length: 0"]), 1, [201], None, False),
    ("form body under 16 KiB is taken", post("/v1/players", b"a" * 10000, [FORM, "Content-Length: 10000"]),
     1, [201], None, False),
    ("form body over 16 KiB is too large", post("/v1/players", b"a" * 17000, [FORM, "Content-Length: 17000"]),
     1, [413], lambda a: b"16 KiB" in a[0][2], False),
    ("two different Content-Length refused",
     post("/v1/players", b"{}", ["Content-Length: 2", "Content-Length: 20"]), 1, [400], None, True),
    ("the same Content-Length twice is one", post("/v1/players", b"{}", ["Content-Length: 2", "Content-Length: 2"]),
     1, [201], None, False),
    ("pipelined requests all answered", b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n" * 3, 3, [200, 200, 200],
     None, False),
    ("pipelined after a body", post("/v1/players", b"{}", ["Content-Length: 2"]) +
     b"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n" + post("/v1/players"), 3, [201, 404, 201], None, False),
    ("pipelined after a chunked body", chunked("/v1/players", [b"{", b"}"]) + b"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n" +
     chunked("/v1/players", [b"{}"]) + post("/v1/players"), 4, [201, 404, 201, 201], None, False),
    ("Vary: Origin with no Origin sent", b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 1, [200],
     lambda a: a[0][1].get("vary") == ["Origin"] and "access-control-allow-origin" not in a[0][1], False),
    ("Vary: Origin with another origin", b"GET /healthz HTTP/1.1\r\nHost: x\r\nOrigin: https://evil.example\r\n\r\n",
     1, [200], lambda a: a[0][1].get("vary") == ["Origin"] and "access-control-allow-origin" not in a[0][1], False),
    ("Vary: Origin and the origin allowed", b"GET /healthz HTTP/1.1\r\nHost: x\r\nOrigin: " + ORIGIN.encode() +
     b"\r\n\r\n", 1, [200],
     lambda a: a[0][1].get("vary") == ["Origin"] and a[0][1].get("access-control-allow-origin") == [ORIGIN], False),
]


# Requests sent together over TLS: each answered at once, not after the connection's timeout.
TLS_PIPELINED = [
    ("pipelined over TLS", b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n" * 3, [200, 200, 200]),
    ("pipelined over TLS after a body", post("/v1/players", b"{}", ["Content-Length: 2"]) +
     b"GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n", [201, 404]),
    ("pipelined over TLS after a chunked body", chunked("/v1/players", [b"{}"]) +
     b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", [201, 200]),
]


def check_wire(port):
    for name, raw, answers, statuses, check, closed_after in WIRE_CASES:
        out, closed = exchange(port, raw, answers)
        got = [status for status, _, _ in out]
        if got != statuses:
            bad("%s: statuses %s, expected %s" % (name, got, statuses))
        elif check and not check(out):
            bad("%s: %r" % (name, out))
        elif closed_after and not (closed or after_close(port, raw)):
            bad("%s: the connection stayed open after the refusal" % name)
        else:
            print("ok " + name, flush=True)


def after_close(port, raw):
    """Whether the server closes the connection after answering raw (it sends nothing more)."""
    s = socket.create_connection(("127.0.0.1", port), timeout=3)
    s.sendall(raw)
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return True
    except socket.timeout:
        return False
    except OSError:
        return True
    finally:
        s.close()


# name, the client's context settings, whether the handshake succeeds
TLS_CASES = [
    ("TLS 1.3", lambda c: setattr(c, "minimum_version", ssl.TLSVersion.TLSv1_3), True),
    ("TLS 1.2 ECDHE with AES-GCM", lambda c: (setattr(c, "maximum_version", ssl.TLSVersion.TLSv1_2),
                                              c.set_ciphers("ECDHE-RSA-AES128-GCM-SHA256")), True),
    ("TLS 1.2 AES128-SHA refused", lambda c: (setattr(c, "maximum_version", ssl.TLSVersion.TLSv1_2),
                                              c.set_ciphers("AES128-SHA")), False),
    ("TLS 1.2 ECDHE with CBC refused", lambda c: (setattr(c, "maximum_version", ssl.TLSVersion.TLSv1_2),
                                                  c.set_ciphers("ECDHE-RSA-AES128-SHA")), False),
    ("TLS 1.2 without forward secrecy refused", lambda c: (setattr(c, "maximum_version", ssl.TLSVersion.TLSv1_2),
                                                           c.set_ciphers("AES128-GCM-SHA256")), False),
]


def check_tls(binary, folder):
    cert, key = folder + "/cert.pem", folder + "/key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "2", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
    proc, port = start(binary, folder, ["--tls-cert", cert, "--tls-key", key])
    try:
        for name, setup, works in TLS_CASES:
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
            ctx.check_hostname = False
            ctx.verify_mode = ssl.CERT_NONE
            ctx.set_ciphers("ALL:@SECLEVEL=0")
            setup(ctx)
            ok = True
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=5) as raw:
                    with ctx.wrap_socket(raw) as s:
                        s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                        ok = s.recv(64).startswith(b"HTTP/1.1 200")
            except (ssl.SSLError, OSError):
                ok = False
            if ok != works:
                bad("%s: handshake %s" % (name, "succeeded" if ok else "failed"))
            else:
                print("ok " + name, flush=True)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        ctx.check_hostname = False
        ctx.verify_mode = ssl.CERT_NONE
        for name, raw, statuses in TLS_PIPELINED:
            out, _ = exchange(port, raw, len(statuses), tls=ctx)
            got = [status for status, _, _ in out]
            if got != statuses:
                bad("%s: statuses %s within 2 s, expected %s" % (name, got, statuses))
            else:
                print("ok " + name, flush=True)
    finally:
        stop(proc)


def from_address(port, source, raw):
    """The status of one request sent from the given loopback address."""
    s = socket.socket()
    s.bind((source, 0))
    s.settimeout(5)
    s.connect(("127.0.0.1", port))
    s.sendall(raw)
    data = b""
    while b"\r\n" not in data:
        chunk = s.recv(4096)
        if not chunk:
            break
        data += chunk
    s.close()
    return int(data.split()[1]) if data else None


def new_player(forwarded):
    return post("/v1/players", headers=["Content-Length: 0", "Connection: close", "X-Forwarded-For: " + forwarded])


# name, from, X-Forwarded-For, expected status (accounts: 4 a minute, 2 at once, per client address)
PROXY_CASES = [
    ("first player behind the proxy", "127.0.0.2", "203.0.113.10", 201),
    ("first player's second account", "127.0.0.2", "198.51.100.99, 203.0.113.10", 201),
    ("first player over the limit", "127.0.0.2", "203.0.113.10", 429),
    ("another player behind the same proxy", "127.0.0.2", "203.0.113.11", 201),
    ("untrusted peer naming a client", "127.0.0.3", "203.0.113.20", 201),
    ("untrusted peer naming another", "127.0.0.3", "203.0.113.21", 201),
    ("untrusted peer limited as itself", "127.0.0.3", "203.0.113.22", 429),
]


def check_proxy(binary, folder):
    proc, port = start(binary, folder, ["--trusted-proxy", "127.0.0.2/32", "--accounts-per-minute", "4",
                                        "--log-requests"])
    try:
        for name, source, forwarded, status in PROXY_CASES:
            got = from_address(port, source, new_player(forwarded))
            if got != status:
                bad("%s: status %s, expected %s" % (name, got, status))
            else:
                print("ok " + name, flush=True)
    finally:
        stop(proc)
    log = proc.stderr.read()
    # The log's lines: at start, per request with the client's address, at the stop.
    for name, line in [("start-up line", "<6>tarnfold-server: started, listening on 127.0.0.1:%d" % port),
                       ("client behind the proxy logged", "<6>tarnfold-server: 203.0.113.10 POST /v1/players 201"),
                       ("refused client logged", "<6>tarnfold-server: 203.0.113.10 POST /v1/players 429"),
                       ("untrusted peer logged as itself", "<6>tarnfold-server: 127.0.0.3 POST /v1/players 201"),
                       ("stop line", "<6>tarnfold-server: stopping on SIGTERM"),
                       ("stopped line", "<6>tarnfold-server: stopped")]:
        if line not in log:
            bad("%s: no %r in the log:\n%s" % (name, line, log))
        else:
            print("ok " + name, flush=True)
    if "203.0.113.2" in log:
        bad("a client named by an untrusted peer reached the log:\n" + log)


def main():
    if len(sys.argv) != 2:
        fail(__doc__)
    binary = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        proc, port = start(binary, folder)
        try:
            check_wire(port)
        finally:
            stop(proc)
    with tempfile.TemporaryDirectory() as folder:
        check_tls(binary, folder)
    with tempfile.TemporaryDirectory() as folder:
        check_proxy(binary, folder)
    if FAILURES:
        sys.exit(1)


if __name__ == "__main__":
    main()
