#!/usr/bin/env python3
"""Writes NAME.br (brotli, quality 11) and NAME.gz (gzip -9) beside each compressible file of the
built site, as a host serves them: the smallest encoding the browser accepts, made once per build
instead of once per request. Needs brotli (Debian: python3-brotli).
Usage: precompress.py FOLDER"""
import gzip
import os
import sys

COMPRESSIBLE = {".wasm", ".js", ".data", ".html", ".webmanifest", ".ttf"}


def precompress(folder, brotli):
    written = []
    for base, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(base, name)
            if os.path.splitext(name)[1] not in COMPRESSIBLE:
                continue
            with open(path, "rb") as f:
                data = f.read()
            for suffix, body in ((".br", brotli.compress(data, quality=11)),
                                 (".gz", gzip.compress(data, 9, mtime=0))):
                with open(path + suffix, "wb") as f:
                    f.write(body)
                # Stamped with the original's time: the server serves a copy only while it is
                # at least as new as the file it was made from.
                st = os.stat(path)
                os.utime(path + suffix, ns=(st.st_atime_ns, st.st_mtime_ns))
            written.append(path)
    return written


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        import brotli
    except ImportError:
        sys.exit("precompress: the brotli module is missing (python3-brotli); run: bash scripts/install-deps --web")
    precompress(sys.argv[1], brotli)


if __name__ == "__main__":
    main()
