#!/usr/bin/env python3
"""Serves a built page on 127.0.0.1 as a real host would: each file that has a gzipped copy
beside it (FILE.gz, written by scripts/web.sh) goes out compressed with Content-Encoding to a
browser that accepts it, every file with its right type, and nothing is cached stale (the
service worker keeps the page offline).

    python3 web/serve.py BUILD_DIR PORT
"""
import http.server
import os
import sys
from functools import partial

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".css": "text/css; charset=utf-8",
    ".ico": "image/x-icon",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith(".gz"):
            self.send_error(404)
            return None
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        body = path + ".gz" if accepts and os.path.isfile(path + ".gz") else path
        try:
            f = open(body, "rb")
        except OSError:
            self.send_error(404)
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        if body != path:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py BUILD_DIR PORT")
    root, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), partial(Handler, directory=root))
    print(f"Open http://127.0.0.1:{port}/ (Ctrl-C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
