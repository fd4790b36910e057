#!/usr/bin/env python3
"""The servers the HTTP layer's tests talk to, all on 127.0.0.1 in one process.

Usage: https_server.py CERT_DIR

CERT_DIR holds the certificates and keys the test made with openssl:
server.crt/.key (the test CA, for 127.0.0.1 and localhost), wrong.crt/.key (a
second, unrelated CA, for 127.0.0.1) and othername.crt/.key (the test CA, for
other.example only).

Listeners, each on a free port:
  https      the routes below, certificate server.crt
  http       the same routes without TLS
  wrongca    the same routes, certificate wrong.crt
  othername  the same routes, certificate othername.crt
  proxy      an HTTP CONNECT proxy that wants basic authentication
             (PROXY_USER / PROXY_PASSWORD)
  openproxy  the same proxy without authentication
  dead       ports bound but never listening: a connection is refused

The first line of standard output names the ports:
  https=N http=N wrongca=N othername=N proxy=N openproxy=N dead=N,N,...
Later lines log what the tests check: "DIRECTORY <path?query>" for every
directory page asked for, "PROXY <name> <method> <target> auth=<ok|bad|none>"
for every proxy request.

The process ends when its parent does.
"""

import base64
import gzip
import http.server
import os
import select
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
import zlib

TEXT = "Corvel Lotto 6x48: архив тиражей\n".encode("utf-8")
BINARY = bytes(range(256)) * 1000
PROXY_USER = "corvel"
PROXY_PASSWORD = "s3cret word"
COOKIE = "corvel=42"
MAX_TEXT_BYTES = 16 << 20
GZIP_BOMB = gzip.compress(b"\0" * (MAX_TEXT_BYTES + 1))
DEAD_PORT_COUNT = 16
DIRECTORY_QUERY = "protocol=https&min_uptime=75"

log_lock = threading.Lock()
ports = {}
dead_sockets = []


def log(line):
    with log_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def directory_page(rows, close=True):
    html = ['<html><body><h1>Proxy list</h1><table id="proxy-list">',
            "<tr><th>IP address</th><th>Port</th><th>Uptime</th></tr>"]
    html += ['<tr class="row"><td>%s</td><td> %s </td><td>99%%</td></tr>' % row for row in rows]
    if close:
        html.append("</table>")
    html.append("</body></html>")
    return "\n".join(html).encode("utf-8")


def test_net_rows(first, count, port=8080):
    return [("203.0.113.%d" % n, str(port)) for n in range(first, first + count)]


def dead_rows(indexes):
    return [("127.0.0.1", str(ports["dead"][i])) for i in indexes]


def directory(name, offset):
    """The rows of a directory page, or None for a page the tests never ask for."""
    if name == "rotation":
        # 15 rows (one repeated), then 3 rows with the working proxy among them.
        if offset == 0:
            return dead_rows(list(range(14)) + [0])
        if offset == 15:
            return dead_rows([14]) + [("127.0.0.1", str(ports["openproxy"]))] + dead_rows([1])
    if name == "dead" and offset == 0:
        return dead_rows([0, 1, 2])
    if name == "open" and offset == 0:
        return [("127.0.0.1", str(ports["openproxy"]))] + dead_rows([0])
    if name == "more":
        # Full pages without end: the client stops at 30 proxies.
        return test_net_rows(offset + 1, 15)
    if name == "repeat":
        # The same full page whatever the offset: the client stops at its page limit.
        return test_net_rows(1, 15)
    if name == "short" and offset == 0:
        return test_net_rows(1, 3, 3128)
    if name == "empty" and offset == 0:
        return []
    if name == "badport" and offset == 0:
        return [("203.0.113.1", "8080"), ("203.0.113.2", "80a")]
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "CorvelTest/1"

    def log_message(self, *args):
        pass

    def respond(self, status, body=b"", content_type="text/plain; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def redirect(self, location, status=302, headers=()):
        self.respond(status, b"redirecting\n", headers=[("Location", location)] + list(headers))

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        path, query = url.path, url.query
        params = dict(urllib.parse.parse_qsl(query))
        if path.startswith("/workbooks/"):
            # The workbook fixtures of the project, served as the lottery
            # operator's site serves its archive.
            name = os.path.basename(path[len("/workbooks/"):])
            folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "workbooks")
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    self.respond(200, f.read(), "application/vnd.ms-excel")
            except OSError:
                self.respond(404, b"no such workbook\n")
        elif path == "/text":
            self.respond(200, TEXT)
        elif path == "/binary":
            self.respond(200, BINARY, "application/octet-stream")
        elif path == "/gzip":
            self.respond(200, gzip.compress(TEXT), headers=[("Content-Encoding", "gzip")])
        elif path == "/deflate":
            self.respond(200, zlib.compress(TEXT), headers=[("Content-Encoding", "deflate")])
        elif path == "/bad-gzip":
            self.respond(200, b"this is not a gzip stream at all", headers=[("Content-Encoding", "gzip")])
        elif path == "/gzip-bomb":
            self.respond(200, GZIP_BOMB, "application/octet-stream", headers=[("Content-Encoding", "gzip")])
        elif path.startswith("/redirect/"):
            left = int(path[len("/redirect/"):])
            self.redirect("/redirect/%d" % (left - 1) if left > 1 else "/text")
        elif path == "/redirect-ftp":
            self.redirect("ftp://127.0.0.1:%d/archive.zip" % ports["https"])
        elif path == "/redirect-file":
            self.redirect("file:///etc/passwd")
        elif path == "/redirect-http":
            self.redirect("http://127.0.0.1:%d/text" % ports["http"])
        elif path == "/set-cookie":
            self.respond(200, b"cookie set\n", headers=[("Set-Cookie", COOKIE + "; Path=/")])
        elif path == "/set-cookie-redirect":
            self.redirect("/echo-cookie", headers=[("Set-Cookie", COOKIE + "; Path=/")])
        elif path == "/echo-cookie":
            self.respond(200, self.headers.get("Cookie", "no cookie").encode("utf-8"))
        elif path == "/echo-headers":
            lines = ["%s: %s" % (name, self.headers.get(name, "")) for name in
                     ("Accept", "User-Agent", "Accept-Encoding")]
            self.respond(200, ("\n".join(lines) + "\n").encode("utf-8"))
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            self.respond(code, ("status %d\n" % code).encode("utf-8"))
        elif path == "/cut":
            # Announces 1000 bytes, sends 100 and drops the connection.
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"c" * 100)
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        elif path == "/empty-reply":
            # Closes the connection properly without a byte of reply.
            try:
                self.connection.unwrap()
            except (AttributeError, OSError, ssl.SSLError):
                pass
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        elif path == "/stall":
            # The headers and 10 bytes of 1000, then silence.
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"s" * 10)
            self.wfile.flush()
            time.sleep(30)
            self.close_connection = True
        elif path == "/big":
            self.send_big(int(params["bytes"]), params.get("length") == "1")
        elif path.startswith("/directory/"):
            log("DIRECTORY " + self.path)
            self.send_directory(path[len("/directory/"):], query)
        else:
            self.respond(404, b"no such page\n")

    def send_big(self, size, with_length):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if with_length:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        chunk = b"x" * 65536
        left = size
        while left > 0:
            piece = chunk[:min(left, len(chunk))]
            self.wfile.write(piece if with_length else b"%x\r\n%s\r\n" % (len(piece), piece))
            left -= len(piece)
        if not with_length:
            self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        self.close_connection = True

    def send_directory(self, name, query):
        # A directory address may carry a query of its own ahead of the client's.
        if query.startswith("lang=en&"):
            query = query[len("lang=en&"):]
        offset = 0
        if query != DIRECTORY_QUERY:
            prefix = DIRECTORY_QUERY + "&offset="
            if not query.startswith(prefix) or not query[len(prefix):].isdigit():
                self.respond(400, ("unexpected query: %s\n" % query).encode("utf-8"))
                return
            offset = int(query[len(prefix):])
        if name == "broken":
            self.respond(200, directory_page(test_net_rows(1, 15), close=False), "text/html")
            return
        rows = directory(name, offset)
        if rows is None:
            self.respond(404, b"no such directory page\n")
        else:
            self.respond(200, directory_page(rows), "text/html")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8")
        if self.path == "/echo-form":
            try:
                fields = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
            except ValueError:
                self.respond(400, ("not a form: %s\n" % body).encode("utf-8"))
                return
            lines = ["Content-Type: " + self.headers.get("Content-Type", "")]
            lines += ["%s=%s" % field for field in fields]
            self.respond(200, ("\n".join(lines) + "\n").encode("utf-8"))
        elif self.path == "/post-redirect":
            self.redirect("/text", status=303)
        else:
            self.respond(404, b"no such page\n")


class WebServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        if context is not None:
            # The handshake runs in the request's thread, so a client that
            # refuses the certificate holds up no one else.
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def handle_error(self, request, client_address):
        # Refused handshakes and connections the client dropped are what
        # several tests do on purpose.
        pass


class ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        client = self.request
        client.settimeout(10)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = client.recv(4096)
            if not chunk or len(data) > 65536:
                return
            data += chunk
        head, rest = data.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        method, target = lines[0].split(" ")[:2]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        expected = "Basic " + base64.b64encode(("%s:%s" % (PROXY_USER, PROXY_PASSWORD)).encode()).decode()
        given = headers.get("proxy-authorization")
        auth = "none" if given is None else "ok" if given == expected else "bad"
        log("PROXY %s %s %s auth=%s" % (self.server.name, method, target, auth))
        if method != "CONNECT":
            self.reply(405, "Method Not Allowed")
            return
        if self.server.require_auth and auth != "ok":
            self.reply(407, "Proxy Authentication Required", 'Proxy-Authenticate: Basic realm="corvel"\r\n')
            return
        host, _, port = target.rpartition(":")
        if host not in ("127.0.0.1", "localhost"):
            self.reply(403, "Forbidden")
            return
        try:
            upstream = socket.create_connection((host, int(port)), timeout=5)
        except OSError:
            self.reply(502, "Bad Gateway")
            return
        client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
        if rest:
            upstream.sendall(rest)
        self.pump(client, upstream)

    def reply(self, status, reason, extra=""):
        self.request.sendall(("HTTP/1.1 %d %s\r\n%sContent-Length: 0\r\nConnection: close\r\n\r\n" %
                              (status, reason, extra)).encode("latin-1"))

    @staticmethod
    def pump(client, upstream):
        sockets = [client, upstream]
        try:
            while True:
                readable, _, _ = select.select(sockets, [], [], 30)
                if not readable:
                    return
                for sock in readable:
                    data = sock.recv(65536)
                    if not data:
                        return
                    (upstream if sock is client else client).sendall(data)
        except OSError:
            pass
        finally:
            upstream.close()


class ProxyServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, name, require_auth):
        super().__init__(("127.0.0.1", 0), ProxyHandler)
        self.name = name
        self.require_auth = require_auth

    def handle_error(self, request, client_address):
        pass


def tls_context(cert_dir, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(cert_dir, name + ".crt"), os.path.join(cert_dir, name + ".key"))
    return context


def main():
    cert_dir = sys.argv[1]
    servers = {
        "https": WebServer(tls_context(cert_dir, "server")),
        "http": WebServer(),
        "wrongca": WebServer(tls_context(cert_dir, "wrong")),
        "othername": WebServer(tls_context(cert_dir, "othername")),
        "proxy": ProxyServer("proxy", True),
        "openproxy": ProxyServer("openproxy", False),
    }
    for name, server in servers.items():
        ports[name] = server.server_address[1]
    for _ in range(DEAD_PORT_COUNT):
        # Bound but not listening: the port stays ours, and connecting is refused.
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.bind(("127.0.0.1", 0))
        dead_sockets.append(sock)
    ports["dead"] = [sock.getsockname()[1] for sock in dead_sockets]
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()
    log(" ".join("%s=%d" % (name, ports[name]) for name in servers) +
        " dead=" + ",".join(str(port) for port in ports["dead"]))
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
