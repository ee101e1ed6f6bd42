#!/usr/bin/python3
"""Local stand-in for the ad-configuration server, for tests.

Answers POST /advertisement/ads/list on 127.0.0.1 and records every request it gets there.
A second, always plain-HTTP, control port lets a test change the answer and read the records:

  GET    /_requests   JSON array of {"method", "path", "headers", "body"} in arrival order
  DELETE /_requests   forget the records
  POST   /_control    JSON object with any of the keys below; the rest stay as they are
  GET    /_control    the current behaviour as JSON

Behaviour keys (also command-line options):
  mode     "fixture" (200 with the fixture file), "status" (the given status, small body),
           "huge" (200 with `size` bytes), "huge-chunked" (the same, chunked, no length),
           "close" (read the request, then close without an answer),
           "partial" (announce `size` bytes, send a few, then close)
  fixture  file answered in "fixture" mode (relative to --fixture-dir when given)
  body     inline answer text used in "fixture" mode when no fixture file is set
  status   status code for "status" mode
  delay    seconds to wait before answering, in every mode
  size     body length for "huge", "huge-chunked" and "partial"

Every answer of the main port allows pages of any origin to read it (CORS), so that a page
served from another port of 127.0.0.1 can ask it. (The game's request is a plain POST without
headers of its own, which browsers send without a preflight.)

When both listeners are ready, one line "PORT <port> CONTROL <control-port>" goes to standard
output; diagnostics go to standard error. With --cert and --key the main port speaks TLS.
"""

import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time

ADS_PATH = "/advertisement/ads/list"
MODES = ("fixture", "status", "huge", "huge-chunked", "close", "partial")
DEFAULT_HUGE_BYTES = 1024 * 1024
PARTIAL_SENT_BYTES = 16
CHUNK_BYTES = 16 * 1024
HOST = "127.0.0.1"
LISTEN_BACKLOG = 128


class State:
    def __init__(self, options):
        self.lock = threading.Lock()
        self.requests = []
        self.fixture_dir = options.fixture_dir
        self.behaviour = {
            "mode": options.mode,
            "fixture": options.fixture,
            "body": options.body,
            "status": options.status,
            "delay": options.delay,
            "size": options.size,
        }

    def snapshot(self):
        with self.lock:
            return dict(self.behaviour)

    def update(self, changes):
        if not isinstance(changes, dict):
            raise ValueError("control body must be a JSON object")
        unknown = set(changes) - set(self.behaviour)
        if unknown:
            raise ValueError("unknown keys: " + ", ".join(sorted(unknown)))
        if "mode" in changes and changes["mode"] not in MODES:
            raise ValueError("unknown mode: %r" % (changes["mode"],))
        with self.lock:
            self.behaviour.update(changes)

    def record(self, entry):
        with self.lock:
            self.requests.append(entry)

    def fixture_text(self, behaviour):
        name = behaviour["fixture"]
        if not name:
            return (behaviour["body"] or "").encode("utf-8")
        path = name if os.path.isabs(name) or not self.fixture_dir else os.path.join(
            self.fixture_dir, name)
        with open(path, "rb") as handle:
            return handle.read()


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    # The default backlog of 5 drops connections of a burst, which then wait a full second
    # for the SYN to be sent again.
    request_queue_size = LISTEN_BACKLOG

    def handle_error(self, request, client_address):
        # Clients that hang up or fail the TLS handshake are expected in these tests.
        print("config_server: connection error: %s" % (sys.exc_info()[1],), file=sys.stderr)


class BaseHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    state = None  # set per server class

    def log_message(self, format, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def answer(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class AdsHandler(BaseHandler):
    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def end_headers(self):
        # A page served from another port of 127.0.0.1 is another origin: the browser hands it
        # the answer only when the answer allows it.
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def handle_any(self):
        body = self.read_body()
        # Taken before the record is visible, so a test that reacts to the record by changing
        # the behaviour cannot change the answer to this request.
        behaviour = self.state.snapshot()
        self.state.record({
            "method": self.command,
            "path": self.path,
            "headers": {key.lower(): value for key, value in self.headers.items()},
            "body": body.decode("latin-1"),
        })
        if self.command != "POST" or self.path != ADS_PATH:
            self.answer(404, b'{"error": "not found"}')
            return
        if behaviour["delay"] > 0:
            time.sleep(behaviour["delay"])
        mode = behaviour["mode"]
        if mode == "fixture":
            try:
                text = self.state.fixture_text(behaviour)
            except OSError as problem:
                self.answer(500, json.dumps({"error": str(problem)}).encode("utf-8"))
                return
            self.answer(200, text)
        elif mode == "status":
            self.answer(behaviour["status"],
                        json.dumps({"status": behaviour["status"]}).encode("utf-8"))
        elif mode == "huge":
            self.answer(200, b"x" * behaviour["size"], "text/plain")
        elif mode == "huge-chunked":
            self.send_huge_chunked(behaviour["size"])
        elif mode == "close":
            self.close_connection = True
        elif mode == "partial":
            self.send_response(200)
            self.send_header("Content-Length", str(behaviour["size"]))
            self.end_headers()
            self.wfile.write(b"x" * min(PARTIAL_SENT_BYTES, behaviour["size"]))
            self.close_connection = True

    def send_huge_chunked(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        left = size
        try:
            while left > 0:
                part = min(CHUNK_BYTES, left)
                self.wfile.write(b"%x\r\n" % part + b"x" * part + b"\r\n")
                left -= part
            self.wfile.write(b"0\r\n\r\n")
        except OSError:
            pass  # the client gave up once it had enough
        self.close_connection = True

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any


class ControlHandler(BaseHandler):
    def do_GET(self):
        if self.path == "/_requests":
            with self.state.lock:
                text = json.dumps(self.state.requests)
            self.answer(200, text.encode("utf-8"))
        elif self.path == "/_control":
            self.answer(200, json.dumps(self.state.snapshot()).encode("utf-8"))
        else:
            self.answer(404, b'{"error": "not found"}')

    def do_DELETE(self):
        if self.path != "/_requests":
            self.answer(404, b'{"error": "not found"}')
            return
        with self.state.lock:
            self.state.requests.clear()
        self.answer(200, b"{}")

    def do_POST(self):
        if self.path != "/_control":
            self.answer(404, b'{"error": "not found"}')
            return
        try:
            self.state.update(json.loads(self.read_body().decode("utf-8")))
        except ValueError as problem:
            self.answer(400, json.dumps({"error": str(problem)}).encode("utf-8"))
            return
        self.answer(200, json.dumps(self.state.snapshot()).encode("utf-8"))


def parse_options(argv):
    parser = argparse.ArgumentParser(description="Test stand-in for the ad-configuration server")
    parser.add_argument("--mode", choices=MODES, default="fixture")
    parser.add_argument("--fixture", default="")
    parser.add_argument("--fixture-dir", default="")
    parser.add_argument("--body", default="")
    parser.add_argument("--status", type=int, default=500)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--size", type=int, default=DEFAULT_HUGE_BYTES)
    parser.add_argument("--cert", default="", help="PEM certificate chain; enables TLS")
    parser.add_argument("--key", default="", help="PEM private key for --cert")
    options = parser.parse_args(argv)
    if bool(options.cert) != bool(options.key):
        parser.error("--cert and --key go together")
    return options


def main(argv):
    options = parse_options(argv)
    state = State(options)
    handlers = [type(name, (base,), {"state": state})
                for name, base in (("Ads", AdsHandler), ("Control", ControlHandler))]
    ads = QuietServer((HOST, 0), handlers[0])
    control = QuietServer((HOST, 0), handlers[1])
    if options.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.cert, options.key)
        # The handshake runs in the request thread, so one bad client blocks no other.
        ads.socket = context.wrap_socket(ads.socket, server_side=True,
                                         do_handshake_on_connect=False)
    for server in (ads, control):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d CONTROL %d" % (ads.server_address[1], control.server_address[1]), flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
