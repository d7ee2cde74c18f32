#!/usr/bin/env python3
"""web/serve.py on a loopback port: it serves its folder (gzip where asked), answers a path that
names no file (a NUL byte, a lone surrogate) with 400 instead of a dropped connection, and no
path leaves its folder."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.tmp.name
        cls.site = os.path.join(root, "site")
        os.mkdir(cls.site)
        with open(os.path.join(cls.site, "index.html"), "w") as f:
            f.write("<!doctype html><title>game</title>")
        with open(os.path.join(cls.site, "app.js"), "w") as f:
            f.write("console.log('game');\n" * 50)
        # Beside the folder: no request may read it.
        with open(os.path.join(root, "secret.txt"), "w") as f:
            f.write("SECRET")
        cls.log_path = os.path.join(root, "serve.log")
        cls.log = open(cls.log_path, "w")
        cls.server = subprocess.Popen(
            [sys.executable, SERVE, cls.site, "--port", "0", "--bind", "127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=cls.log, env={**os.environ, "TARNFOLD_SERVE_QUIET": "1"})
        cls.port = None
        end = time.monotonic() + 10
        while time.monotonic() < end and cls.port is None:
            with open(cls.log_path) as f:
                text = f.read()
            if "http://localhost:" in text:
                cls.port = int(text.split("http://localhost:")[1].split("/")[0])
            elif cls.server.poll() is not None:
                break
            else:
                time.sleep(0.05)
        if cls.port is None:
            cls.tearDownClass()
            raise RuntimeError("serve.py did not start")

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.log.close()
        cls.tmp.cleanup()

    def get(self, path, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            conn.putrequest("GET", path, skip_accept_encoding=True)
            for k, v in (headers or {}).items():
                conn.putheader(k, v)
            conn.endheaders()
            r = conn.getresponse()
            return r.status, dict(r.getheaders()), r.read()
        finally:
            conn.close()

    def test_serves_the_folder(self):
        status, _, body = self.get("/")
        self.assertEqual(status, 200)
        self.assertIn(b"<title>game</title>", body)
        status, headers, body = self.get("/app.js", {"Accept-Encoding": "gzip"})
        self.assertEqual(status, 200)
        self.assertEqual(headers.get("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"console.log('game');\n" * 50)
        self.assertEqual(headers.get("Content-Type"), "text/javascript")

    def test_a_file_changed_after_the_start_is_served_as_it_is_now(self):
        # The files are compressed before the first request; a rebuild must not be served stale.
        path = os.path.join(self.site, "changing.js")
        for version, text in enumerate(["first();\n", "second();\n" * 20]):
            with self.subTest(version=version):
                with open(path, "w") as f:
                    f.write(text)
                os.utime(path, (1000 + version, 1000 + version))
                status, headers, body = self.get("/changing.js", {"Accept-Encoding": "gzip"})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), "gzip")
                self.assertEqual(gzip.decompress(body).decode(), text)

    def test_a_path_that_names_no_file_is_a_bad_request(self):
        for path in ["/%00", "/app.js%00.png", "/%00/index.html", "/%ed%a0%80"]:
            with self.subTest(path=path):
                status, _, _ = self.get(path, {"Accept-Encoding": "gzip"})
                self.assertEqual(status, 400)

    def test_no_path_leaves_the_folder(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "//../../secret.txt",
                     "/site/../../secret.txt", "/..\\secret.txt"]:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                self.assertEqual(status, 404)
                self.assertNotIn(b"SECRET", body)

    def test_the_server_stays_up_and_quiet(self):
        self.get("/%00")
        self.assertEqual(self.get("/")[0], 200)
        with open(self.log_path) as f:
            self.assertNotIn("Traceback", f.read())


if __name__ == "__main__":
    unittest.main()
