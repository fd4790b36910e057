"""The systems (wheels) library: the catalogue, the download of a system's
text, and publishing, replacing and deleting by the owner."""

import re

from library_db import insert, transaction, update
from library_text import CallError, b64, date_text, identity, unescape, utc_now

MIN_NUMBERS = 7
MAX_NUMBERS = 48
LINE_LENGTH = 6
MAX_OLAP = 5

# The characters that may stand between the indices of a line.
_SEPARATORS = re.compile(r"[ \t*+,\-./:;=\\_|~]+")
_INDEX = re.compile(r"[0-9]+")


def count_system_lines(text, nums):
    """The number of lines of a system text for `nums` numbers. Lines end in
    LF or CR LF; a line of blanks and tabs is empty and does not count; every
    other line holds six different indices in 1..nums."""
    count = 0
    for number, line in enumerate(text.split("\n"), start=1):
        if line.endswith("\r"):
            line = line[:-1]
        if not line.strip(" \t"):
            continue
        words = [word for word in _SEPARATORS.split(line) if word]
        if not all(_INDEX.fullmatch(word) for word in words):
            raise CallError("Line %d: not a list of numbers" % number)
        indices = [int(word) for word in words]
        if len(indices) != LINE_LENGTH:
            raise CallError("Line %d: %d numbers instead of %d" % (number, len(indices), LINE_LENGTH))
        if len(set(indices)) != LINE_LENGTH:
            raise CallError("Line %d: a number repeats" % number)
        if not all(1 <= index <= nums for index in indices):
            raise CallError("Line %d: a number outside 1..%d" % (number, nums))
        count += 1
    return count


def get_list(connection, form):
    comblen = form.integer("comblen")
    maxnums = form.integer("maxnums")
    identity(form)
    rows = connection.execute(
        "SELECT id, nums, olap, csize, title, descr, author, owner_mail, url, created, last_download, downloads"
        " FROM systems WHERE clen = ? AND nums <= ? ORDER BY id", (comblen, maxnums)).fetchall()
    return [[("id", r["id"]), ("nums", r["nums"]), ("olap", r["olap"]), ("csize", r["csize"]),
             ("title", b64(r["title"])), ("descr", b64(r["descr"])), ("author", r["author"]),
             ("cl_mail", r["owner_mail"]), ("url", r["url"]), ("created", r["created"]),
             ("last_download", r["last_download"] or ""), ("downloads", r["downloads"])] for r in rows]


def get_data(connection, form):
    sys_id = form.integer("sys_id")
    with transaction(connection, write=True):
        row = connection.execute("SELECT clist FROM systems WHERE id = ?", (sys_id,)).fetchone()
        if row is None:
            raise CallError("No system %d" % sys_id)
        connection.execute("UPDATE systems SET downloads = downloads + 1, last_download = ? WHERE id = ?",
                           (date_text(utc_now()), sys_id))
    return [[("clist", b64(row["clist"]))]]


def _check_owner(connection, sys_id, who):
    row = connection.execute("SELECT owner_key FROM systems WHERE id = ?", (sys_id,)).fetchone()
    if row is None:
        raise CallError("No system %d" % sys_id)
    if row["owner_key"] != who.key:
        raise CallError("System %d belongs to another author" % sys_id)


def put_data(connection, form):
    """Stores a new system (sys_id 0 or less), replaces one of the caller's own
    (sys_id > 0), or deletes one (del_mode 1). Only the owner's e-mail may
    replace or delete, and without an e-mail nothing is published."""
    delete = form.choice("del_mode", (0, 1)) == 1
    sys_id = form.integer("sys_id")
    who = identity(form)
    if not who.key:
        raise CallError("Publishing needs an e-mail address")
    if delete:
        with transaction(connection, write=True):
            _check_owner(connection, sys_id, who)
            connection.execute("DELETE FROM systems WHERE id = ?", (sys_id,))
        return [[("id_systems", 0)]]

    nums = form.integer("nums")
    clen = form.integer("clen")
    olap = form.integer("olap")
    csize = form.integer("csize")
    title = form.text("title")
    descr = form.text("descr")
    # The program escapes the system text and then encodes it in Base64.
    clist = unescape(form.base64_text("clist"))
    url = form.raw("url")
    if not MIN_NUMBERS <= nums <= MAX_NUMBERS:
        raise CallError("A system uses %d to %d numbers" % (MIN_NUMBERS, MAX_NUMBERS))
    if clen != LINE_LENGTH:
        raise CallError("A system line holds %d numbers" % LINE_LENGTH)
    if not 0 <= olap <= MAX_OLAP:
        raise CallError("olap lies in 0..%d" % MAX_OLAP)
    if not title.strip():
        raise CallError("The title is empty")
    lines = count_system_lines(clist, nums)
    if lines == 0:
        raise CallError("The system has no lines")
    if lines != csize:
        raise CallError("csize is %d but the system has %d lines" % (csize, lines))

    # A replaced system gets a new creation date, so that a program holding
    # the old text sees it changed and downloads it again; its downloads stay.
    values = dict(nums=nums, clen=clen, olap=olap, csize=csize, title=title, descr=descr, clist=clist, url=url,
                  author=who.name, app_id=who.appid, app_ver=who.appver, hwdid=who.hwdid, lcid=who.lcid,
                  created=date_text(utc_now()))
    with transaction(connection, write=True):
        if sys_id > 0:
            _check_owner(connection, sys_id, who)
            update(connection, "systems", sys_id, values)
        else:
            values.update(owner_mail=who.mail, owner_key=who.key)
            sys_id = insert(connection, "systems", values)
    return [[("id_systems", sys_id)]]
