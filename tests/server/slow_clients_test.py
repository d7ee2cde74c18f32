#!/usr/bin/env python3
"""tarnfold-server under slow, idle and many clients, on loopback (127.0.0.x).

usage: slow_clients_test.py SERVER [CASE]...   (all cases when none is named)

The attackers connect from 127.0.0.2 and 127.0.0.3, the player from 127.0.0.1, so the limit on
connections per address sees them apart. Each case starts its own server with few workers, so
that a handful of connections would hold all of them.
"""
import http.client
import os
import signal
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_helpers import fail, launch, started_or_fail, stop  # noqa: E402

THREADS = 8


class Server:
    def __init__(self, binary, folder, extra=()):
        self.proc = launch(binary, ["--db", folder + "/s.sqlite", "--port", "0", "--packs", folder,
                                    "--threads", str(THREADS), "--read-timeout", "3", *extra])
        self.port = started_or_fail(self.proc)

    def connect(self, source):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((source, 0))
        s.settimeout(10)
        s.connect(("127.0.0.1", self.port))
        return s

    def healthz(self, timeout=2.0):
        """Seconds /healthz took from 127.0.0.1 on a new connection, or None when it did not answer."""
        started = time.monotonic()
        try:
            conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
            conn.request("GET", "/healthz")
            res = conn.getresponse()
            res.read()
            conn.close()
            if res.status != 200:
                return None
        except (OSError, http.client.HTTPException):
            return None
        return time.monotonic() - started

    def stop(self):
        return stop(self.proc, timeout=15)


def closed(sock, within):
    """True when the server closes sock (or resets it) within the given seconds."""
    sock.settimeout(within)
    try:
        while True:
            data = sock.recv(4096)
            if not data:
                return True
    except socket.timeout:
        return False
    except OSError:
        return True


def trickle(sockets, stop, every=0.5):
    """Sends each socket one byte of a request line at a time, never finishing its headers."""
    text = b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 10000
    i = 0
    while not stop.is_set():
        for s in list(sockets):
            try:
                s.send(text[i:i + 1])
            except OSError:
                sockets.remove(s)
        i = min(i + 1, len(text) - 1)
        stop.wait(every)


def idle_keep_alive(server, source):
    """A connection that made one request and now waits, kept alive, sending nothing."""
    s = server.connect(source)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
    s.settimeout(1)
    try:
        s.recv(4096)
    except socket.timeout:
        pass  # no worker free to answer yet: it still holds its place in the queue
    return s


def case_storm(server):
    # More slow-header and idle connections than there are workers, each from one address.
    slow = [server.connect("127.0.0.2") for _ in range(3 * THREADS)]
    stop = threading.Event()
    t = threading.Thread(target=trickle, args=(slow, stop), daemon=True)
    t.start()
    idle = []
    for _ in range(3 * THREADS):
        try:
            idle.append(idle_keep_alive(server, "127.0.0.3"))
        except OSError:
            pass  # refused at the cap: that is allowed
    try:
        # Over more than a read timeout, so that restarting deadlines would show.
        times = []
        end = time.monotonic() + 5
        while time.monotonic() < end:
            took = server.healthz()
            if took is None:
                fail("/healthz did not answer within 2 s while slow and idle clients are open")
            times.append(took)
            time.sleep(0.2)
        if max(times) > 1.0:
            fail("/healthz took %.2f s while slow and idle clients are open" % max(times))
    finally:
        stop.set()
        t.join()
        for s in slow + idle:
            s.close()


def case_whole_request_deadline(server):
    # A client sending a header byte every half second is closed once the read timeout (3 s) is
    # spent in all, not kept while every byte restarts the clock.
    s = server.connect("127.0.0.2")
    stop = threading.Event()
    t = threading.Thread(target=trickle, args=([s], stop), daemon=True)
    t.start()
    started = time.monotonic()
    try:
        if not closed(s, 8):
            fail("a slow-header client was kept open for 8 s")
        if time.monotonic() - started > 5:
            fail("a slow-header client was closed only after %.1f s" % (time.monotonic() - started))
    finally:
        stop.set()
        t.join()
        s.close()


def case_cap_per_address(server):
    # Connections from one address past its cap are closed at once; another address still gets in.
    held = [server.connect("127.0.0.2") for _ in range(4)]
    try:
        extra = server.connect("127.0.0.2")
        if not closed(extra, 2):
            fail("a connection past the cap per address was kept")
        extra.close()
        if server.healthz() is None:
            fail("another address was refused while one address is at its cap")
        mine = idle_keep_alive(server, "127.0.0.3")
        mine.close()
    finally:
        for s in held:
            s.close()


def case_idle_closed_when_short(server):
    # All workers held by idle keep-alive connections (a cap high enough to let them): a new
    # client closes the oldest idle ones and is served at once.
    idle = [idle_keep_alive(server, "127.0.0.%d" % (2 + i % 4)) for i in range(THREADS)]
    try:
        took = server.healthz()
        if took is None or took > 1.0:
            fail("a new client waited for idle keep-alive connections (%s)" % took)
        if not any(closed(s, 0.5) for s in idle):
            fail("no idle keep-alive connection was closed to make room")
    finally:
        for s in idle:
            s.close()


def case_sigterm(server):
    # SIGTERM closes idle kept-alive connections at once; a request in flight still gets its answer.
    idle = [idle_keep_alive(server, "127.0.0.2") for _ in range(4)]
    busy = server.connect("127.0.0.3")
    busy.sendall(b"POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                 b"Content-Length: 2\r\n\r\n{")
    time.sleep(0.3)  # its headers are read: it is in a request now
    started = time.monotonic()
    server.proc.send_signal(signal.SIGTERM)
    try:
        for s in idle:
            if not closed(s, 1.5):
                fail("an idle kept-alive connection stayed open after SIGTERM")
        busy.sendall(b"}")
        busy.settimeout(3)
        answer = busy.recv(4096)
        if not answer.startswith(b"HTTP/1.1 "):
            fail("the request in flight at SIGTERM got no answer: %r" % answer)
        status = server.proc.wait(timeout=10)
    finally:
        for s in idle + [busy]:
            s.close()
    took = time.monotonic() - started
    if status != 0:
        fail("exit status %d after SIGTERM" % status)
    if took > 2:
        fail("SIGTERM took %.1f s to stop the server" % took)


CASES = [
    # name, extra options, check
    ("storm", (), case_storm),
    ("whole_request_deadline", (), case_whole_request_deadline),
    ("cap_per_address", ("--connections-per-address", "4"), case_cap_per_address),
    ("idle_closed_when_short", ("--connections-per-address", "100"), case_idle_closed_when_short),
    ("sigterm", (), case_sigterm),
]


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    binary, chosen = sys.argv[1], sys.argv[2:]
    for name, extra, check in CASES:
        if chosen and name not in chosen:
            continue
        with tempfile.TemporaryDirectory() as folder:
            server = Server(binary, folder, extra)
            try:
                check(server)
            finally:
                server.stop()
        print("ok " + name, flush=True)


if __name__ == "__main__":
    main()
