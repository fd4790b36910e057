"""The text forms of the library calls: the form a call arrives in, the
escapes the program puts into its texts, the caller's identity fields, and
the reply document with its Base64 and date values."""

import base64
import binascii
import dataclasses
import datetime
import re
import urllib.parse

DATE_FORMAT = "%Y-%m-%d %H:%M:%S"


class CallError(Exception):
    """A call the service refuses. The message goes into the reply's error
    row; calls that answer with a result code put `code` beside it (None: the
    call's usual refusal code)."""

    def __init__(self, message, code=None):
        super().__init__(message)
        self.message = message
        self.code = code


# The program writes characters 0..13 and 27 and the four characters " ' ? \
# as a backslash and one more character.
_ESCAPES = {str(n): chr(n) for n in range(7)}
_ESCAPES.update({"a": "\a", "b": "\b", "t": "\t", "n": "\n", "v": "\v", "f": "\f", "r": "\r", "e": "\x1b",
                 '"': '"', "'": "'", "?": "?", "\\": "\\"})
_ESCAPE = re.compile(r"\\(.)", re.DOTALL)


def unescape(text):
    """The text the program escaped. A backslash before any other character
    stays, together with that character; so does a backslash at the very end."""
    return _ESCAPE.sub(lambda m: _ESCAPES.get(m.group(1), m.group(0)), text)


# A "%" that does not start a percent escape of two hex digits.
_BARE_PERCENT = re.compile(r"%(?![0-9A-Fa-f]{2})")
_INTEGER = re.compile(r"-?[0-9]{1,18}")


class Form:
    """The fields of one call."""

    def __init__(self, fields):
        self._fields = fields

    def has(self, name):
        return name in self._fields

    def raw(self, name, default=None):
        """The field as sent; a missing field is an error unless a default is given."""
        value = self._fields.get(name)
        if value is not None:
            return value
        if default is None:
            raise CallError("Missing field: %s" % name)
        return default

    def text(self, name, default=None):
        """A field the program escaped."""
        return unescape(self.raw(name, default))

    def integer(self, name):
        value = self.raw(name).strip()
        if not _INTEGER.fullmatch(value):
            raise CallError("Field %s is not a whole number" % name)
        return int(value)

    def choice(self, name, allowed, code=None):
        value = self.integer(name)
        if value not in allowed:
            raise CallError("Field %s is out of range" % name, code)
        return value

    def base64_text(self, name):
        """A field holding UTF-8 text in Base64. A form encoder that leaves "+"
        unencoded turns it into a blank, so blanks are read back as "+"; line
        breaks of a wrapping encoder are dropped."""
        value = self.raw(name).replace(" ", "+").replace("\r", "").replace("\n", "")
        try:
            return base64.b64decode(value, validate=True).decode("utf-8")
        except (binascii.Error, ValueError):
            raise CallError("Field %s is not Base64 of UTF-8 text" % name) from None


def parse_form(body):
    """The fields of an application/x-www-form-urlencoded body. Empty pieces
    (of "&&" or a final "&") carry no field; a piece without "=", a bare "%",
    text that is not UTF-8 and a field given twice make the form malformed."""
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError:
        raise CallError("Malformed form: not UTF-8 text") from None
    fields = {}
    for piece in text.split("&"):
        if not piece:
            continue
        name, equals, value = piece.partition("=")
        if not equals or not name or _BARE_PERCENT.search(piece):
            raise CallError("Malformed form field")
        try:
            name = urllib.parse.unquote_plus(name, errors="strict")
            value = urllib.parse.unquote_plus(value, errors="strict")
        except UnicodeDecodeError:
            raise CallError("Malformed form: a field is not UTF-8") from None
        if name in fields:
            raise CallError("Malformed form: field %s given twice" % name)
        fields[name] = value
    return Form(fields)


@dataclasses.dataclass
class Identity:
    """Who makes a call. Entries belong to an e-mail address, compared
    trimmed and without regard to letter case (`key`)."""

    appid: str
    appver: str
    hwdid: str
    name: str
    mail: str
    lcid: int

    @property
    def key(self):
        return self.mail.strip().casefold()


def identity(form):
    return Identity(appid=form.raw("appid"), appver=form.raw("appver"), hwdid=form.raw("hwdid"),
                    name=form.text("cl_name"), mail=form.text("cl_mail").strip(), lcid=form.integer("cl_lcid"))


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def date_text(moment):
    return moment.strftime(DATE_FORMAT)


def _value(value):
    # The program takes a value as the text up to the next "<", without
    # entities: numbers, dates and Base64 never hold "<" or ">", and names,
    # mails, urls and notes get "(" and ")" in their place.
    return ("" if value is None else str(value)).replace("<", "(").replace(">", ")")


def render_row(row):
    return "<row>" + "".join("<%s>%s</%s>" % (tag, _value(value), tag) for tag, value in row) + "</row>"


def render(rows):
    """The reply document of rows of (tag, value) pairs, as UTF-8."""
    return ("<result>" + "".join(render_row(row) for row in rows) + "</result>").encode("utf-8")
