"""Loopback HTTPS server for the update tests, with routes the tests choose.

Listeners on 127.0.0.1, their ports written as JSON to the ready file:
  https      TLS with the test CA's server certificate; serves the routes
  untrusted  the same routes behind a self-signed certificate
  http       plain HTTP; records every contact and serves the routes
  silent     accepts TCP connections and never says a word
  closed     a port that was bound once and closed again

Routes come from a JSON file that the tests rewrite (atomically) whenever they change one;
it is read again for every request. A route, found by the request's whole target or else by
its path, is an object with any of:
  status (200), headers ([[name, value], ...]),
  body (text) | bodyFile (path) | bodyBytes (count of pattern bytes) | endless (true),
  length: "announced" (default) | "none" (close ends the body) | "chunked" | a number to announce,
  closeAfter (body bytes sent before the connection is cut),
  rate (body bytes per second), delayMs (silence before the status line).
Every request is appended to the log file as a JSON line: listener, target, path.
"""

import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time

PATTERN = bytes(range(256)) * 256  # 64 KiB
log_lock = threading.Lock()


def log(args, listener, target):
    line = json.dumps({"listener": listener, "target": target, "path": target.split("?", 1)[0]})
    with log_lock:
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(line + "\n")


def load_routes(args):
    try:
        with open(args.routes, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None
        data += chunk
        if len(data) > 65536:
            return None
    request_line = data.split(b"\r\n", 1)[0].decode("latin-1")
    parts = request_line.split(" ")
    return parts[1] if len(parts) >= 2 else None


def body_source(route):
    """Yields the body in pieces, and its natural length (None for endless)."""
    if route.get("endless"):
        def endless():
            while True:
                yield PATTERN
        return endless(), None
    if "bodyFile" in route:
        path = route["bodyFile"]
        size = os.path.getsize(path)

        def from_file():
            with open(path, "rb") as f:
                while True:
                    block = f.read(65536)
                    if not block:
                        return
                    yield block
        return from_file(), size
    if "bodyBytes" in route:
        count = int(route["bodyBytes"])

        def pattern():
            left = count
            while left > 0:
                block = PATTERN[: min(left, len(PATTERN))]
                left -= len(block)
                yield block
        return pattern(), count
    body = route.get("body", "").encode("utf-8")
    return iter([body] if body else []), len(body)


def serve(conn, route):
    if route.get("delayMs"):
        time.sleep(route["delayMs"] / 1000.0)
    status = int(route.get("status", 200))
    pieces, natural = body_source(route)
    length = route.get("length", "announced")
    head = ["HTTP/1.1 %d %s" % (status, route.get("reason", "Status")), "Connection: close"]
    head += ["%s: %s" % (name, value) for name, value in route.get("headers", [])]
    if length == "announced" and natural is not None:
        head.append("Content-Length: %d" % natural)
    elif isinstance(length, int):
        head.append("Content-Length: %d" % length)
    elif length == "chunked":
        head.append("Transfer-Encoding: chunked")
    conn.sendall(("\r\n".join(head) + "\r\n\r\n").encode("latin-1"))

    chunked = length == "chunked"
    budget = route.get("closeAfter")
    rate = route.get("rate", 0)
    for piece in pieces:
        if budget is not None:
            piece = piece[:budget]
            budget -= len(piece)
        if rate:
            step = max(1, rate // 10)
            for i in range(0, len(piece), step):
                send_piece(conn, piece[i:i + step], chunked)
                time.sleep(0.1)
        else:
            send_piece(conn, piece, chunked)
        if budget is not None and budget <= 0:
            return  # cut short: no terminating chunk
    if chunked:
        conn.sendall(b"0\r\n\r\n")


def send_piece(conn, piece, chunked):
    if not piece:
        return
    if chunked:
        conn.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
    else:
        conn.sendall(piece)


def handle(args, listener, conn, context):
    try:
        conn.settimeout(60)
        if context is not None:
            conn = context.wrap_socket(conn, server_side=True)
        target = read_request(conn)
        if target is None:
            return
        log(args, listener, target)
        routes = load_routes(args)
        route = routes.get(target) or routes.get(target.split("?", 1)[0])
        if route is None:
            route = {"status": 404, "body": "no such route\n"}
        serve(conn, route)
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            if context is not None and isinstance(conn, ssl.SSLSocket):
                conn.unwrap()
        except (OSError, ssl.SSLError, ValueError):
            pass
        try:
            conn.close()
        except OSError:
            pass


def listen():
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    sock.listen(64)
    return sock


def accept_loop(args, listener, sock, context):
    while True:
        conn, _ = sock.accept()
        threading.Thread(target=handle, args=(args, listener, conn, context), daemon=True).start()


def silent_loop(args, sock):
    held = []
    while True:
        conn, _ = sock.accept()
        log(args, "silent", "")
        held.append(conn)  # never read, never written, never closed


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--certs", required=True)
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--errors", required=True)
    parser.add_argument("--parent", type=int, required=True)
    args = parser.parse_args()
    sys.stderr = open(args.errors, "w", encoding="utf-8", buffering=1)

    trusted = tls_context(os.path.join(args.certs, "server.pem"), os.path.join(args.certs, "server.key"))
    untrusted = tls_context(os.path.join(args.certs, "untrusted.pem"), os.path.join(args.certs, "untrusted.key"))

    sockets = {name: listen() for name in ("https", "untrusted", "http", "silent")}
    closed = listen()
    ports = {name: s.getsockname()[1] for name, s in sockets.items()}
    ports["closed"] = closed.getsockname()[1]
    closed.close()

    for name, context in (("https", trusted), ("untrusted", untrusted), ("http", None)):
        threading.Thread(target=accept_loop, args=(args, name, sockets[name], context), daemon=True).start()
    threading.Thread(target=silent_loop, args=(args, sockets["silent"]), daemon=True).start()

    with open(args.ready + ".part", "w", encoding="utf-8") as f:
        json.dump(ports, f)
    os.rename(args.ready + ".part", args.ready)

    # Ends with the test process, even one that crashed before it could stop this server.
    while os.getppid() == args.parent:
        time.sleep(0.2)


if __name__ == "__main__":
    main()
