"""What the tests of the online library service share: the certificates of
a test CA, the service run as a process of its own, and a client that makes
the program's calls over HTTPS trusting that CA alone, written from the
rules of the calls rather than from the service's code."""

import base64
import datetime
import http.client
import os
import re
import select
import shutil
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVICE = os.path.join(ROOT, "service", "corvel_service.py")
SERVE_LIBRARY = os.path.join(ROOT, "scripts", "serve-library")

# The test CA and a server certificate it signed for 127.0.0.1 and localhost,
# made in the folder given as $1.
MAKE_CERTIFICATES = r"""
set -e
cd "$1"
key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }
key ca.key
openssl req -x509 -new -key ca.key -out ca.crt -days 2 -subj "/CN=Corvel Service Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
key server.key
openssl req -new -key server.key -out server.csr -subj "/CN=127.0.0.1"
printf '%s\n' subjectAltName=IP:127.0.0.1,DNS:localhost basicConstraints=CA:FALSE extendedKeyUsage=serverAuth \
  > server.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 \
  -extfile server.ext 2>/dev/null
"""

CALLS = "/scripts/"
SYS_GETLIST = CALLS + "sys_getlist.php"
SYS_GETDATA = CALLS + "sys_getdata.php"
SYS_PUTDATA = CALLS + "sys_putdata.php"
SCR_GETLIST = CALLS + "scr_getlist.php"
SCR_GETDATA = CALLS + "scr_getdata.php"
SCR_PUTSCRIPT = CALLS + "scr_putscript.php"
SCR_CHKTITLE = CALLS + "scr_chktitle.php"
SCR_SETRATE = CALLS + "scr_setrate.php"
SCR_GETRATES = CALLS + "scr_getrates.php"

APP_ID = "CorvelLotto6x48"
APP_VER = "1.4.2"

# The folder of a test run: the certificates, and a folder per service.
work = None


def prepare():
    global work
    work = tempfile.mkdtemp(prefix="corvel-service-test-")
    subprocess.run(["/bin/sh", "-c", MAKE_CERTIFICATES, "sh", work], check=True, timeout=60)


def clean_up():
    shutil.rmtree(work, ignore_errors=True)


def new_folder():
    return tempfile.mkdtemp(dir=work)


def certificate_options():
    return ["--cert", os.path.join(work, "server.crt"), "--key", os.path.join(work, "server.key")]


_NAMED_ESCAPES = {"\a": "a", "\b": "b", "\t": "t", "\n": "n", "\v": "v", "\f": "f", "\r": "r", "\x1b": "e"}


def escape(text):
    """The program's escapes: characters 0..6 as \\0..\\6, the named control
    characters, and " ' ? \\ behind a backslash."""
    out = []
    for ch in text:
        if ord(ch) <= 6:
            out.append("\\" + str(ord(ch)))
        elif ch in _NAMED_ESCAPES:
            out.append("\\" + _NAMED_ESCAPES[ch])
        elif ch in "\"'?\\":
            out.append("\\" + ch)
        else:
            out.append(ch)
    return "".join(out)


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def unb64(text):
    return base64.b64decode(text, validate=True).decode("utf-8")


_TOKEN = re.compile(r"<row>|</row>|<([a-z_]+)>([^<]*)</\1>")


def parse_reply(body):
    """The rows of a reply document as dicts in tag order; anything but
    <result>, rows and complete values fails the test."""
    text = body.decode("utf-8")
    if not (text.startswith("<result>") and text.endswith("</result>")):
        raise AssertionError("not a reply document: %r" % text[:200])
    inner = text[len("<result>"):-len("</result>")]
    rows, row, pos = [], None, 0
    while pos < len(inner):
        match = _TOKEN.match(inner, pos)
        if match is None:
            raise AssertionError("bad reply at %d: %r" % (pos, inner[pos:pos + 80]))
        if match.group(0) == "<row>":
            assert row is None, "a row inside a row"
            row = {}
        elif match.group(0) == "</row>":
            assert row is not None, "</row> outside a row"
            rows.append(row)
            row = None
        else:
            assert row is not None and match.group(1) not in row, "a value outside a row or twice"
            row[match.group(1)] = match.group(2)
        pos = match.end()
    assert row is None, "an unclosed row"
    return rows


def identity(mail, name="Tester", lcid=1049):
    return [("appid", APP_ID), ("appver", APP_VER), ("hwdid", "a1b2c3d4"), ("cl_name", escape(name)),
            ("cl_mail", escape(mail)), ("cl_lcid", str(lcid))]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)


def parse_date(text):
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")


class Client:
    def __init__(self, port, cafile):
        self.base = "https://127.0.0.1:%d" % port
        self.port = port
        self.context = ssl.create_default_context(cafile=cafile)  # verifies the host name and chain

    def request(self, path, body=None, method=None, headers=None, timeout=10):
        request = urllib.request.Request(self.base + path, data=body, method=method, headers=headers or {})
        try:
            with urllib.request.urlopen(request, context=self.context, timeout=timeout) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            with error:
                return error.code, error.headers, error.read()

    def post(self, path, fields, **kwargs):
        return self.request(path, urllib.parse.urlencode(fields).encode("ascii"), **kwargs)

    def call(self, path, fields, **kwargs):
        status, headers, body = self.post(path, fields, **kwargs)
        if status != 200:
            raise AssertionError("%s answered %d: %r" % (path, status, body[:200]))
        if headers["Content-Type"] != "text/plain; charset=utf-8":
            raise AssertionError("content type " + headers["Content-Type"])
        return parse_reply(body)

    def connection(self, timeout=10):
        return http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context, timeout=timeout)

    # The calls as the program makes them.

    def put_system(self, mail, text, csize, nums=7, olap=0, title="System", descr="", sys_id=0, clen=6,
                   url="", name="Author"):
        return self.call(SYS_PUTDATA, [
            ("del_mode", "0"), ("sys_id", str(sys_id)), ("nums", str(nums)), ("clen", str(clen)),
            ("olap", str(olap)), ("title", escape(title)), ("descr", escape(descr)), ("csize", str(csize)),
            ("clist", b64(escape(text))), ("url", url)] + identity(mail, name))

    def delete_system(self, mail, sys_id):
        return self.call(SYS_PUTDATA, [
            ("del_mode", "1"), ("sys_id", str(sys_id)), ("nums", "0"), ("clen", "6"), ("olap", "0"),
            ("title", ""), ("descr", ""), ("csize", "0"), ("clist", ""), ("url", "")] + identity(mail))

    def systems(self, mail="", comblen=6, maxnums=48):
        return self.call(SYS_GETLIST, [("comblen", str(comblen)), ("maxnums", str(maxnums))] + identity(mail))

    def system(self, sys_id, mail=""):
        return {row["id"]: row for row in self.systems(mail)}.get(str(sys_id))

    def system_text(self, sys_id):
        rows = self.call(SYS_GETDATA, [("sys_id", str(sys_id))])
        return unb64(rows[0]["clist"]) if list(rows[0]) == ["clist"] else rows

    def put_scenario(self, mail, title, text="FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |\r\n", scr_id=-1,
                     publics=1, uniapps=1, descr="", name="Author", lcid=1049, extra=()):
        return self.call(SCR_PUTSCRIPT, [
            ("del_mode", "0"), ("scr_id", str(scr_id)), ("scr_uniapps", str(uniapps)), ("scr_publics", str(publics)),
            ("scr_title", escape(title)), ("scr_descr", escape(descr)), ("scr_script", escape(text))]
            + identity(mail, name, lcid) + list(extra))

    def new_scenario(self, mail, title, **kwargs):
        rows = self.put_scenario(mail, title, **kwargs)
        assert list(rows[0]) == ["id_scripts"] and int(rows[0]["id_scripts"]) > 0, rows
        return int(rows[0]["id_scripts"])

    def delete_scenario(self, mail, scr_id):
        return self.call(SCR_PUTSCRIPT, [
            ("del_mode", "1"), ("scr_id", str(scr_id)), ("scr_uniapps", "0"), ("scr_publics", "0"),
            ("scr_title", ""), ("scr_descr", "")] + identity(mail))

    def scenarios(self, mail="", fltid=1):
        fields = [] if fltid is None else [("fltid", str(fltid))]
        return self.call(SCR_GETLIST, fields + identity(mail))

    def scenario(self, scr_id, mail="", fltid=0):
        return {row["id"]: row for row in self.scenarios(mail, fltid)}.get(str(scr_id))

    def rate(self, mail, scr_id, value, notes="", name="Rater"):
        return self.call(SCR_SETRATE, [("scr_id", str(scr_id)), ("rate_value", str(value)),
                                       ("rate_notes", escape(notes))] + identity(mail, name))

    def check_title(self, title, scr_id=-1):
        return self.call(SCR_CHKTITLE, [("scr_id", str(scr_id)), ("scr_title", escape(title))])


class Service:
    """One run of the service on a free port with a database and a files
    folder of its own (or the ones given)."""

    def __init__(self, *options, db=None, files=None):
        self.dir = new_folder()
        self.db = db or os.path.join(self.dir, "library.sqlite")
        self.files = files or os.path.join(self.dir, "files")
        os.makedirs(self.files, exist_ok=True)
        self.log_path = os.path.join(self.dir, "stderr.txt")
        self.process, self.port = start(
            [sys.executable, "-B", SERVICE, "--db", self.db, "--files", self.files] + certificate_options()
            + ["--port", "0", "--exit-with-stdin"] + list(options), self.log_path)
        self.client = Client(self.port, os.path.join(work, "ca.crt"))

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        stop(self.process)


def start(command, log_path, port_line=re.compile(r"port=([0-9]+)$")):
    """Starts a service and waits for its "port=N" line; returns the process,
    the port and (as the process's `lines`) the lines it wrote before."""
    with open(log_path, "w") as log:
        process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)
    process.lines = []
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        readable, _, _ = select.select([process.stdout], [], [], 0.2)
        if readable:
            line = process.stdout.readline().decode("utf-8")
            if not line:
                break
            match = port_line.match(line.strip())
            if match:
                return process, int(match.group(1))
            process.lines.append(line.rstrip("\n"))
    stop(process)
    with open(log_path) as log:
        raise AssertionError("the service did not start: %s" % log.read())


def stop(process):
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    for stream in (process.stdin, process.stdout):
        if stream:
            stream.close()
