#!/usr/bin/env python3
"""web/serve.py on a loopback port: it serves its folder (the build's brotli copy or gzip, as the
request accepts), answers a path that names no file (a NUL byte, a lone surrogate) with 400
instead of a dropped connection, and no path leaves its folder. web/precompress.py writes the
copies it serves."""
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
        # The build's copies as the server finds them: it sends their bytes as they are.
        cls.wasm = os.path.join(cls.site, "game.wasm")
        with open(cls.wasm, "wb") as f:
            f.write(b"\0asm" + bytes(200))
        for suffix, body in ((".br", b"BROTLI COPY"), (".gz", gzip.compress(b"GZIP COPY"))):
            with open(cls.wasm + suffix, "wb") as f:
                f.write(body)
            os.utime(cls.wasm + suffix, (2000, 2000))
        os.utime(cls.wasm, (2000, 2000))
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

    def test_the_build_copy_is_sent_in_the_best_coding_the_request_accepts(self):
        cases = [
            ("gzip, deflate, br, zstd", "br", b"BROTLI COPY"),  # what Chromium sends
            ("br", "br", b"BROTLI COPY"),
            ("gzip;q=1.0, br;q=0", "gzip", b"GZIP COPY"),
            ("GZIP", "gzip", b"GZIP COPY"),
            ("gzip;q=0, br;q=0", None, b"\0asm" + bytes(200)),
            ("", None, b"\0asm" + bytes(200)),
        ]
        for accept, coding, content in cases:
            with self.subTest(accept=accept):
                status, headers, body = self.get("/game.wasm", {"Accept-Encoding": accept} if accept else {})
                self.assertEqual(status, 200)
                self.assertEqual(headers.get("Content-Encoding"), coding)
                types = [v for k, v in headers.items() if k.lower() == "content-type"]
                self.assertEqual(types, ["application/wasm"])
                self.assertEqual(gzip.decompress(body) if coding == "gzip" else body, content)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        # A file rebuilt without its copies: brotli is refused, gzip is made from the file itself.
        path = os.path.join(self.site, "stale.js")
        with open(path, "w") as f:
            f.write("fresh();\n")
        with open(path + ".br", "wb") as f:
            f.write(b"OLD BROTLI")
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(b"old();\n"))
        os.utime(path + ".br", (1000, 1000))
        os.utime(path + ".gz", (1000, 1000))
        os.utime(path, (3000, 3000))
        status, headers, body = self.get("/stale.js", {"Accept-Encoding": "br"})
        self.assertEqual((status, headers.get("Content-Encoding"), body), (200, None, b"fresh();\n"))
        status, headers, body = self.get("/stale.js", {"Accept-Encoding": "br, gzip"})
        self.assertEqual(headers.get("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"fresh();\n")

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


def python_with_brotli():
    for python in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(python) and subprocess.run([python, "-c", "import brotli"],
                                                     stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


class PrecompressTest(unittest.TestCase):
    @unittest.skipUnless(python_with_brotli(), "no python with brotli (python3-brotli)")
    def test_writes_both_copies_of_each_text_file_only(self):
        python = python_with_brotli()
        script = os.path.join(os.path.dirname(SERVE), "precompress.py")
        with tempfile.TemporaryDirectory() as site:
            files = {"index.html": b"<!doctype html>" * 40, "game.wasm": b"\0asm" + bytes(5000),
                     "icon.png": b"\x89PNG" + bytes(100)}
            for name, data in files.items():
                with open(os.path.join(site, name), "wb") as f:
                    f.write(data)
            subprocess.run([python, script, site], check=True)
            self.assertEqual(sorted(os.listdir(site)), ["game.wasm", "game.wasm.br", "game.wasm.gz", "icon.png",
                                                        "index.html", "index.html.br", "index.html.gz"])
            for name in ("index.html", "game.wasm"):
                path = os.path.join(site, name)
                with open(path + ".gz", "rb") as f:
                    self.assertEqual(gzip.decompress(f.read()), files[name])
                # The server's freshness check: a copy is as new as its file.
                self.assertGreaterEqual(os.path.getmtime(path + ".br"), os.path.getmtime(path))
                check = f"import brotli,sys; sys.exit(brotli.decompress(open({path + '.br'!r},'rb').read()) != {files[name]!r})"
                self.assertEqual(subprocess.run([python, "-c", check]).returncode, 0, name)


if __name__ == "__main__":
    unittest.main()
