#!/usr/bin/env python3
"""The online library of Corvel Lotto 6x48: an HTTPS service that answers the
program's systems library, scenario library and self-update downloads from
an SQLite database and a folder of files.

Usage:
  corvel_service.py --db FILE.sqlite --files DIR --cert CERT.pem --key KEY.pem
                    [--host 127.0.0.1] [--port N] [--max-body BYTES]
                    [--exit-with-stdin] [--seed-demo] [--test-hooks]

--port 0 takes a free port. Once listening the service writes "port=N" as
the first line of standard output and serves until it is killed, or, with
--exit-with-stdin, until its standard input closes. Requests are logged to
standard error. The database gets its schema on the first start; --seed-demo
publishes a demo system and scenario into a library without them.

Library calls are POSTs of an application/x-www-form-urlencoded UTF-8 form to
/scripts/<name>.php; the reply (text/plain; charset=utf-8) is a document
  <result><row><tag>value</tag>...</row>...</result>
and a refused call has a row with <error>message</error>, beside the call's
negative result code where it answers with one. A malformed form is such a
refusal too. An unknown path is 404, another method than POST on a call 405,
a body larger than --max-body (default 8 MiB) 413.

GET and HEAD /files/<path> send a file of the --files folder, never a
folder, nothing named by "..", an absolute path, or a link that leads out of
the folder (all 404).

Test hooks, for the program's tests only: with --test-hooks (allowed on a
loopback address only) a request may name a hook as "?hook=NAME" in its
query, as the header "X-Corvel-Hook: NAME", or as a path prefix
"/hook/NAME/" (so that a service address ending in /hook/NAME spoils every
call of the program). Without --test-hooks a request naming a hook is
refused with 403 and not served; an unknown hook, or two different ones, is
400.
  truncated     the reply document cut half way through its last row, with a
                Content-Length of the cut body; a file: its first half
  unterminated  the first row's <title> (or, in a row without a title, its
                first value) lacks its end tag
  huge          64 MiB of rows, chunked, without Content-Length; a file: 64
                MiB of zero bytes
  slow          the true reply's headers, then 30 s of silence (ended early
                when the client hangs up), then its body
  wrongcsize    sys_getdata answers the system's text without its last line,
                so one line fewer than the catalogue's csize
  errorrow      <result><row><error>Test failure</error></row></result>
  noresult      the rows without the <result> around them
truncated, unterminated, huge, errorrow and noresult answer made-up rows of
the kind the call answers and leave the database alone. A hook that does not
concern a path (wrongcsize outside sys_getdata; unterminated, errorrow,
noresult on a file) leaves its answer as it is. Replies of hooks close the
connection.
"""

import argparse
import dataclasses
import http.server
import ipaddress
import mimetypes
import os
import re
import select
import socket
import socketserver
import ssl
import sys
import threading
import time
import traceback
import typing
import urllib.parse

import demo_entries
import hostile_replies
import library_db
import scenarios_library
import systems_library
from library_text import CallError, parse_form, render

DEFAULT_MAX_BODY = 8 << 20
# After refusing a body the service reads and drops up to this much of it, so
# that closing the connection does not reset it before the client has read
# the refusal.
DRAIN_LIMIT = 32 << 20
REPLY_TYPE = "text/plain; charset=utf-8"
FILES_PREFIX = "/files/"
HOOK_PREFIX = "/hook/"
HOOK_HEADER = "X-Corvel-Hook"


@dataclasses.dataclass(frozen=True)
class Call:
    run: typing.Callable
    code_tag: typing.Optional[str] = None  # the tag of the call's result code
    refusal: int = -1  # the code of a refusal that names none


CALLS = {
    "/scripts/sys_getlist.php": Call(systems_library.get_list),
    "/scripts/sys_getdata.php": Call(systems_library.get_data),
    "/scripts/sys_putdata.php": Call(systems_library.put_data, "id_systems"),
    "/scripts/scr_getlist.php": Call(scenarios_library.get_list),
    "/scripts/scr_getdata.php": Call(scenarios_library.get_data),
    "/scripts/scr_putscript.php": Call(scenarios_library.put_script, "id_scripts"),
    "/scripts/scr_chktitle.php": Call(scenarios_library.check_title, "ret_code"),
    "/scripts/scr_setrate.php": Call(scenarios_library.set_rate, "res_code", scenarios_library.RATE_MALFORMED),
    "/scripts/scr_getrates.php": Call(scenarios_library.get_rates),
}


def resolve_file(root, encoded):
    """The file of the folder `root` (a real path) that the URL path names, or None."""
    try:
        name = urllib.parse.unquote(encoded, errors="strict")
    except UnicodeDecodeError:
        return None
    if not name or "\0" in name or "\\" in name or name.startswith("/"):
        return None
    parts = name.split("/")
    if any(part in ("", ".", "..") for part in parts):
        return None
    # Links inside the folder are fine as long as they stay inside it.
    path = os.path.realpath(os.path.join(root, *parts))
    if path == root or os.path.commonpath([root, path]) != root or not os.path.isfile(path):
        return None
    return path


class RequestRefused(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "CorvelLibrary/1"
    # Idle keep-alive connections and stalled uploads end after this.
    timeout = 60

    # ---- replies

    def send_reply(self, status, body, content_type=REPLY_TYPE, close=False, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.wfile.flush()

    def refuse(self, status, message, headers=()):
        """A plain-text refusal that ends the connection, after dropping the
        body the client announced."""
        self.send_reply(status, (message + "\n").encode("utf-8"), close=True, headers=headers)
        self.drain()

    def drain(self):
        try:
            left = min(int(self.headers.get("Content-Length", "0")), DRAIN_LIMIT)
        except ValueError:
            return
        try:
            self.connection.settimeout(5)
            while left > 0:
                piece = self.rfile.read(min(left, 1 << 16))
                if not piece:
                    break
                left -= len(piece)
        except OSError:
            pass

    def send_chunked(self, pieces, content_type):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.close_connection = True
        self.end_headers()
        if self.command == "HEAD":
            return
        try:
            for piece in pieces:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:
            pass  # the client stopped reading, as it should

    def send_slowly(self, body, content_type):
        """The headers, a stall of SLOW_SECONDS or until the client hangs up, the body."""
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.close_connection = True
        self.end_headers()
        self.wfile.flush()
        deadline = time.monotonic() + hostile_replies.SLOW_SECONDS
        while (left := deadline - time.monotonic()) > 0:
            readable, _, _ = select.select([self.connection], [], [], min(left, 0.25))
            if readable:
                try:
                    self.connection.settimeout(0.25)
                    if not self.connection.recv(1):
                        self.log_message("the client hung up during the stall")
                        return
                except TimeoutError:
                    pass
                except OSError:
                    self.log_message("the client hung up during the stall")
                    return
        self.connection.settimeout(self.timeout)
        if self.command != "HEAD":
            self.wfile.write(body)
            self.wfile.flush()

    # ---- what a request asks for

    def target(self):
        """The path of the request and the test hook it names (or None)."""
        path, _, query = self.path.partition("?")
        query = query.partition("#")[0]
        named = []
        if path.startswith(HOOK_PREFIX):
            name, slash, rest = path[len(HOOK_PREFIX):].partition("/")
            named.append(name)
            path = slash + rest
        named += urllib.parse.parse_qs(query).get("hook", [])
        if self.headers.get(HOOK_HEADER):
            named.append(self.headers[HOOK_HEADER].strip())
        if not named:
            return path, None
        if not self.server.test_hooks:
            raise RequestRefused(403, "Test hooks are off")
        if len(set(named)) > 1:
            raise RequestRefused(400, "More than one test hook")
        if named[0] not in hostile_replies.HOOKS:
            raise RequestRefused(400, "Unknown test hook")
        return path, named[0]

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            raise RequestRefused(411, "Send the form with a Content-Length")
        length = self.headers.get("Content-Length")
        if length is None:
            raise RequestRefused(411, "Send the form with a Content-Length")
        if not re.fullmatch(r"[0-9]{1,18}", length.strip()):
            raise RequestRefused(400, "Bad Content-Length")
        length = int(length)
        if length > self.server.max_body:
            raise RequestRefused(413, "The request body is too large")
        body = self.rfile.read(length)
        if len(body) < length:
            raise ConnectionError("the client sent less than it announced")
        return body

    def handle_expect_100(self):
        # A client that waits for "100 Continue" hears about a body too large
        # before it sends it.
        length = self.headers.get("Content-Length", "0").strip()
        if length.isdigit() and int(length) > self.server.max_body:
            self.send_reply(413, b"The request body is too large\n", close=True)
            return False
        return super().handle_expect_100()

    # ---- methods

    def do_POST(self):
        self.serve()

    def do_GET(self):
        self.serve()

    def do_HEAD(self):
        self.serve()

    def serve(self):
        post = self.command == "POST"
        try:
            path, hook = self.target()
            call = CALLS.get(path)
            if path.startswith(FILES_PREFIX):
                if post:
                    raise RequestRefused(405, "Files are read with GET")
                self.serve_file(path[len(FILES_PREFIX):], hook)
            elif call is None:
                raise RequestRefused(404, "No such page")
            elif not post:
                raise RequestRefused(405, "Library calls are POST requests")
            else:
                self.serve_call(path, call, hook)
        except RequestRefused as refused:
            allow = [("Allow", "GET, HEAD" if post else "POST")] if refused.status == 405 else []
            self.refuse(refused.status, refused.message, allow)
        except ConnectionError:
            self.close_connection = True

    def serve_call(self, path, call, hook):
        body = self.read_body()
        if hook == "huge":
            self.send_chunked(hostile_replies.huge_document(path), REPLY_TYPE)
            return
        if hook in hostile_replies.DOCUMENT_HOOKS:
            self.send_reply(200, hostile_replies.document(hook, path), close=True)
            return
        content_type = self.headers.get("Content-Type", "application/x-www-form-urlencoded")
        try:
            if content_type.split(";")[0].strip().lower() != "application/x-www-form-urlencoded":
                raise CallError("The form must be application/x-www-form-urlencoded")
            form = parse_form(body)
            connection = library_db.connect(self.server.db_path)
            try:
                rows = call.run(connection, form)
            finally:
                connection.close()
        except CallError as error:
            row = [(call.code_tag, call.refusal if error.code is None else error.code)] if call.code_tag else []
            rows = [row + [("error", error.message)]]
        except Exception:
            self.log_error("call %s failed:\n%s", path, traceback.format_exc())
            self.send_reply(500, b"Internal error\n", close=True)
            return
        if hook == "wrongcsize" and path == "/scripts/sys_getdata.php":
            rows = hostile_replies.one_line_fewer(rows)
        if hook == "slow":
            self.send_slowly(render(rows), REPLY_TYPE)
        else:
            self.send_reply(200, render(rows), close=hook is not None)

    def serve_file(self, name, hook):
        path = resolve_file(self.server.files_root, name)
        if path is None:
            raise RequestRefused(404, "No such file")
        content_type = mimetypes.guess_type(path)[0] or "application/octet-stream"
        if hook == "huge":
            self.send_chunked(hostile_replies.huge_file(), content_type)
            return
        with open(path, "rb") as file:
            size = os.fstat(file.fileno()).st_size
            if hook == "truncated":
                size //= 2
            if hook == "slow":
                self.send_slowly(file.read(size), content_type)
                return
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(size))
            if hook is not None:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            left = 0 if self.command == "HEAD" else size
            while left > 0:
                piece = file.read(min(left, 1 << 16))
                if not piece:
                    # The file shrank while it was sent: the client must not take
                    # the short body for the whole file.
                    self.close_connection = True
                    break
                self.wfile.write(piece)
                left -= len(piece)
            self.wfile.flush()


class LibraryServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, options, context):
        self.address_family = socket.AF_INET6 if ":" in options.host else socket.AF_INET
        self.db_path = options.db
        self.files_root = os.path.realpath(options.files)
        self.max_body = options.max_body
        self.test_hooks = options.test_hooks
        super().__init__((options.host, options.port), Handler)
        # The handshake runs in the request's thread, on the first read, so a
        # client slow to shake hands holds up no one else.
        self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def server_bind(self):
        # Without the name lookup of HTTPServer.server_bind, which can stall.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (OSError, ssl.SSLError)):
            # Refused handshakes and dropped connections are the clients' business.
            sys.stderr.write("%s: %s\n" % (client_address[0], error))
        else:
            super().handle_error(request, client_address)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="The online library of Corvel Lotto 6x48 over HTTPS.")
    parser.add_argument("--db", required=True, help="the SQLite database (made when missing)")
    parser.add_argument("--files", required=True, help="the folder served under /files/")
    parser.add_argument("--cert", required=True, help="the server certificate (PEM, may hold the chain)")
    parser.add_argument("--key", required=True, help="the certificate's private key (PEM)")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8443, help="0 takes a free port")
    parser.add_argument("--max-body", type=int, default=DEFAULT_MAX_BODY, help="the largest request body in bytes")
    parser.add_argument("--exit-with-stdin", action="store_true", help="end when standard input closes")
    parser.add_argument("--seed-demo", action="store_true", help="publish the demo entries once")
    parser.add_argument("--test-hooks", action="store_true", help="answer the hostile replies of the test hooks")
    options = parser.parse_args(argv)
    if options.max_body < 0:
        parser.error("--max-body must not be negative")
    if not os.path.isdir(options.files):
        parser.error("--files: %s is not a folder" % options.files)
    if options.test_hooks and not is_loopback(options.host):
        parser.error("--test-hooks answers hostile replies, so it serves a loopback address only")
    return options


def is_loopback(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def watch_stdin(server):
    try:
        while os.read(sys.stdin.fileno(), 1 << 16):
            pass
    except OSError:
        pass
    server.shutdown()


def main(argv=None):
    options = parse_arguments(argv)
    try:
        library_db.prepare(options.db)
    except library_db.DatabaseError as error:
        sys.stderr.write("corvel_service: %s\n" % error)
        return 2
    if options.seed_demo and demo_entries.seed(options.db):
        sys.stderr.write("corvel_service: published the demo entries\n")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    try:
        context.load_cert_chain(options.cert, options.key)
        server = LibraryServer(options, context)
    except (OSError, ssl.SSLError) as error:
        sys.stderr.write("corvel_service: %s\n" % error)
        return 2
    print("port=%d" % server.server_address[1], flush=True)
    if options.exit_with_stdin:
        threading.Thread(target=watch_stdin, args=(server,), daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
