"""The hostile replies of the test hooks (see corvel_service.py): reply
documents made for each library call and then spoiled, and the text of a
downloaded system with a line fewer than the catalogue says."""

import base64

from library_text import b64, render, render_row

HOOKS = ("truncated", "unterminated", "huge", "slow", "wrongcsize", "errorrow", "noresult")
# The hooks that answer a made-up document instead of calling the library.
DOCUMENT_HOOKS = ("truncated", "unterminated", "huge", "errorrow", "noresult")
HUGE_BYTES = 64 << 20
SLOW_SECONDS = 30
TEST_FAILURE = "Test failure"

_SYSTEM_TEXT = "01 02 03 04 05 06\r\n01 02 03 04 05 07\r\n01 02 03 04 06 07\r\n"
_SCENARIO_TEXT = "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Test\r\n"


def _system(number):
    return [("id", number), ("nums", 7), ("olap", 0), ("csize", 3), ("title", b64("Test system %d" % number)),
            ("descr", b64("Made up by the test hooks")), ("author", "Test"), ("cl_mail", "test@corvel.invalid"),
            ("url", ""), ("created", "2024-01-0%d 12:00:00" % number), ("last_download", ""), ("downloads", 0)]


def _scenario(number):
    return [("id", number), ("key_cl_name", "Test"), ("key_cl_mail", "test@corvel.invalid"), ("key_cl_lcid", 1033),
            ("app_name", "Test"), ("app_ver", "1.0"), ("uniapps", 1), ("publics", 1),
            ("created", "2024-01-0%d 12:00:00" % number), ("rating_avg", "4.00"), ("rating_cnt", 1),
            ("rating_you", 0), ("downloads", 0), ("last_download", ""), ("title", b64("Test scenario %d" % number)),
            ("descr", b64("Made up by the test hooks")), ("app_guid", "Test")]


def _rating(number):
    return [("key_cl_name", "Rater %d" % number), ("rate", number + 2), ("created", "2024-01-0%d 12:00:00" % number),
            ("app_name", "Test"), ("app_ver", "1.0"), ("notes", "Note %d" % number)]


# Lists have two rows, so that a spoiled second row follows a sound first one.
_CANNED = {
    "/scripts/sys_getlist.php": [_system(1), _system(2)],
    "/scripts/sys_getdata.php": [[("clist", b64(_SYSTEM_TEXT))]],
    "/scripts/sys_putdata.php": [[("id_systems", 1)]],
    "/scripts/scr_getlist.php": [_scenario(1), _scenario(2)],
    "/scripts/scr_getdata.php": [[("script", b64(_SCENARIO_TEXT))]],
    "/scripts/scr_putscript.php": [[("id_scripts", 1)]],
    "/scripts/scr_chktitle.php": [[("ret_code", 0)]],
    "/scripts/scr_setrate.php": [[("res_code", 0)]],
    "/scripts/scr_getrates.php": [_rating(1), _rating(2)],
}


def document(hook, path):
    """The whole body of a document hook other than huge."""
    rows = _CANNED[path]
    if hook == "errorrow":
        return render([[("error", TEST_FAILURE)]])
    if hook == "noresult":
        return "".join(render_row(row) for row in rows).encode("utf-8")
    if hook == "truncated":
        # Cut half way through the last row.
        body = render(rows)
        start = body.rindex(b"<row>")
        end = body.rindex(b"</row>") + len(b"</row>")
        return body[:start + (end - start) // 2]
    if hook == "unterminated":
        # The first row's title (or, in rows without one, its first value)
        # lacks its end tag; the document goes on as usual after it.
        first = rows[0]
        open_tag = "title" if any(tag == "title" for tag, _ in first) else first[0][0]
        text = "<row>" + "".join("<%s>%s" % (tag, value) if tag == open_tag else "<%s>%s</%s>" % (tag, value, tag)
                                 for tag, value in first) + "</row>"
        return ("<result>" + text + "".join(render_row(row) for row in rows[1:]) + "</result>").encode("utf-8")
    raise ValueError(hook)


def huge_document(path):
    """The pieces of a document of HUGE_BYTES of rows and more."""
    row = render_row(_CANNED[path][0]).encode("utf-8")
    block = row * ((1 << 20) // len(row) + 1)
    yield b"<result>"
    sent = 0
    while sent < HUGE_BYTES:
        yield block
        sent += len(block)
    yield b"</result>"


def huge_file():
    """The pieces of a file of HUGE_BYTES."""
    block = bytes(1 << 20)
    for _ in range(HUGE_BYTES // len(block)):
        yield block


def one_line_fewer(rows):
    """The rows of a system download with the last line of the text left out."""
    if not rows or rows[0][0][0] != "clist":
        return rows
    text = base64.b64decode(rows[0][0][1]).decode("utf-8")
    lines = text.splitlines(keepends=True)
    filled = [i for i, line in enumerate(lines) if line.strip(" \t\r\n")]
    if filled:
        del lines[filled[-1]]
    return [[("clist", b64("".join(lines)))]]
