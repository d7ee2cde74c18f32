#!/usr/bin/env python3
"""A plain static server for the web build: serves one folder with the right types (wasm), brotli
or gzip when the browser accepts it, and no caching by the browser (the service worker does the
caching, so a new build shows on the next visit). As a real host does, it sends the copies the
build made beside each file (NAME.br, NAME.gz; web/precompress.py) while they are as new as the
file; other files are gzipped before the server answers: the first visit waits for no compression.
Usage: serve.py FOLDER [--port 8080] [--bind ADDRESS]"""
import argparse
import functools
import gzip
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".data": "application/octet-stream", ".html": "text/html; charset=utf-8", ".png": "image/png"}
COMPRESSIBLE = {".wasm", ".js", ".data", ".html", ".webmanifest"}
GZIP_LEVEL = 9  # compressed once per file version, so the smallest output costs nothing per request


def compressed(path, cache):
    """The gzip bytes of path, made again when the file's modification time changes."""
    mtime = os.path.getmtime(path)
    cached = cache.get(path)
    if not cached or cached[0] != mtime:
        with open(path, "rb") as f:
            cached = (mtime, gzip.compress(f.read(), GZIP_LEVEL, mtime=0))
        cache[path] = cached
    return cached[1]


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.partition(";")
        name = name.strip().lower()
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name)
    return codings


def prebuilt(path, suffix):
    """The build's compressed copy of path, when there is one as new as the file itself."""
    copy = path + suffix
    try:
        if os.path.isfile(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
            with open(copy, "rb") as f:
                return f.read()
    except OSError:
        pass
    return None


def precompress(folder, cache):
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            if (os.path.splitext(name)[1] in COMPRESSIBLE and os.path.isfile(path)
                    and not os.path.isfile(path + ".gz")):
                try:
                    compressed(path, cache)
                except OSError:
                    pass  # gone or unreadable now: the request for it says so


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    _gz = {}  # path -> (mtime, compressed bytes)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # A path that decodes to no file name at all (a NUL byte, a lone surrogate, bytes that are
        # no UTF-8) is a bad request, not a server error. ".." never leaves the folder:
        # translate_path drops such parts.
        try:
            path = self.translate_path(self.path)
            os.fsencode(path)
        except (UnicodeError, ValueError):
            path = None
        if path is None or "\0" in path:
            self.send_error(400, "Bad request path")
            return None
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext in COMPRESSIBLE and os.path.isfile(path):
            codings = accepted(self.headers.get("Accept-Encoding"))
            coding, body = None, None
            if "br" in codings:
                coding, body = "br", prebuilt(path, ".br")
            if body is None and "gzip" in codings:
                coding, body = "gzip", prebuilt(path, ".gz") or compressed(path, self._gz)
            if body is not None:
                self.send_response(200)
                self.send_header("Content-Type", self.extensions_map.get(ext, "application/octet-stream"))
                self.send_header("Content-Encoding", coding)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return _Body(body)
        return super().send_head()

    def log_message(self, fmt, *args):
        if os.environ.get("TARNFOLD_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="0.0.0.0")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    # Looked up by path on each request, so a rebuild that replaces the folder is served at once.
    server = http.server.ThreadingHTTPServer((args.bind, args.port), functools.partial(Handler, directory=folder))
    precompress(folder, Handler._gz)
    print(f"serving {folder} on http://localhost:{server.server_address[1]}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
