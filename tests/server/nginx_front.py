"""nginx on loopback with the shipped site file (packaging/nginx/tarnfold-server.conf), for the
tests and for scripts/server-load-front: a self-signed certificate, the site's words filled in,
every path nginx writes kept in one work folder.
"""
import http.client
import json
import os
import re
import socket
import ssl
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_helpers import free_port  # noqa: E402


class FrontError(Exception):
    pass


def make_cert(work):
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def fill_site(text, port, cert, key, upstreams):
    """The site file with its words filled in. The file names two game servers; an operator with
    one removes the second line of the upstream block, with more repeats it, and so does this."""
    if not upstreams:
        raise FrontError("no game server to put behind nginx")
    lines = []
    for line in text.splitlines(keepends=True):
        if "@UPSTREAM_B@" in line and not line.lstrip().startswith("#"):
            lines += [line.replace("@UPSTREAM_B@", "127.0.0.1:%d" % p) for p in upstreams[1:]]
        else:
            lines.append(line)
    text = "".join(lines)
    words = {"@LISTEN@": "127.0.0.1:%d" % port, "@SERVER_NAME@": "localhost",
             "@CERT@": cert, "@KEY@": key, "@UPSTREAM_A@": "127.0.0.1:%d" % upstreams[0]}
    for word, value in words.items():
        text = text.replace(word, value)
    leftover = re.findall(r"@[A-Z_]+@", "\n".join(line.split("#")[0] for line in text.splitlines()))
    if leftover:
        raise FrontError("site file has words left unfilled: %r" % leftover)
    return text


class Front:
    """nginx with the shipped site file in front of the game servers on the ports upstreams."""

    def __init__(self, nginx, site, work, cert, key, upstreams, workers=1, cpus=None):
        self.port = free_port()
        with open(site) as f:
            text = fill_site(f.read(), self.port, cert, key, upstreams)
        with open(os.path.join(work, "site.conf"), "w") as f:
            f.write(text)
        # As root the workers run as nobody; they need to reach the temp folders below work.
        os.chmod(work, 0o755)
        user = "user nobody nogroup;\n" if os.getuid() == 0 else ""
        temps = "".join("%s_temp_path %s;\n" % (t, os.path.join(work, t))
                        for t in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        with open(os.path.join(work, "nginx.conf"), "w") as f:
            f.write(user + "daemon off;\nworker_processes %d;\npid %s;\nerror_log %s info;\n"
                    "events { worker_connections 4096; }\n"
                    "http {\naccess_log %s;\n%sinclude %s;\n}\n" %
                    (workers, os.path.join(work, "nginx.pid"), os.path.join(work, "error.log"),
                     os.path.join(work, "access.log"), temps, os.path.join(work, "site.conf")))
        self.work = work
        pin = ["taskset", "-c", cpus] if cpus else []
        self.proc = subprocess.Popen([*pin, nginx, "-p", work, "-c", os.path.join(work, "nginx.conf"),
                                      "-e", os.path.join(work, "error.log")],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        deadline = time.time() + 15
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise FrontError("nginx did not start: " + self.proc.stdout.read() + self.log())
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        else:
            self.proc.kill()
            self.proc.wait()
            raise FrontError("nginx is not listening: " + self.log())
        self.tls = ssl.create_default_context(cafile=cert)

    def log(self):
        try:
            with open(os.path.join(self.work, "error.log")) as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def request(self, source, method, path, token=None, body=None):
        """One request over TLS from the loopback address source."""
        conn = http.client.HTTPSConnection("127.0.0.1", self.port, timeout=10, context=self.tls,
                                           source_address=(source, 0))
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        data = json.dumps(body) if body is not None else ("" if method == "POST" else None)
        conn.request(method, path, body=data, headers=headers)
        res = conn.getresponse()
        text = res.read().decode()
        conn.close()
        try:
            return res.status, json.loads(text) if text else None
        except ValueError:
            return res.status, text

    def stop(self):
        """Stops nginx; False when it had to be killed."""
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
            return True
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return False
