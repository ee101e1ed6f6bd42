#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1: the right MIME types (application/wasm for the module, so
browsers compile it while it downloads) and gzip for every file when the browser takes it.

    host/web/serve.py --root build-web [--port 8080]
"""

import argparse
import gzip
import http.server
import os
import sys
import threading

MIME_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".wasm": "application/wasm",
    ".pack": "application/octet-stream",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
    ".script": "text/plain; charset=utf-8",
}
# Files are compressed once per version (size and time of change) and kept.
_compressed = {}
_compressed_lock = threading.Lock()


def compressed(path, stat):
    key = (path, stat.st_size, stat.st_mtime_ns)
    with _compressed_lock:
        if key not in _compressed:
            with open(path, "rb") as f:
                _compressed[key] = gzip.compress(f.read(), compresslevel=6)
        return _compressed[key]


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet: the browser test reads its own output
        pass

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        relative = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
        path = os.path.realpath(os.path.join(self.root, relative))
        if not path.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(path):
            self.send_error(404, "no such file")
            return
        stat = os.stat(path)
        use_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if use_gzip:
            body = compressed(path, stat)
        else:
            with open(path, "rb") as f:
                body = f.read()
        self.send_response(200)
        extension = os.path.splitext(path)[1]
        self.send_header("Content-Type", MIME_TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        if send_body:
            self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection it no longer needs is no error of ours.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8080, help="0: any free port")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        sys.exit(f"serve: no index.html in {args.root} (run scripts/web --build-only)")
    Handler.root = args.root
    server = Server(("127.0.0.1", args.port), Handler)
    print(f"serve: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
