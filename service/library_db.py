"""The library's SQLite database: its schema, versioned by PRAGMA
user_version, and the transactions of the calls. Every request opens a
connection of its own, so the threads of the server share nothing."""

import contextlib
import sqlite3

# Each step brings the schema from the version before it to its own; its
# statements are split at ";", so no comment in them may hold one.
# Ids are AUTOINCREMENT so that the id of a deleted entry never names another
# one: the program keeps downloaded systems under their catalogue id.
_STEPS = [
    (1, """
CREATE TABLE systems (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    nums          INTEGER NOT NULL,
    clen          INTEGER NOT NULL,
    olap          INTEGER NOT NULL,
    csize         INTEGER NOT NULL,
    title         TEXT NOT NULL,
    descr         TEXT NOT NULL,
    clist         TEXT NOT NULL,            -- the system text, unescaped
    url           TEXT NOT NULL,
    author        TEXT NOT NULL,
    owner_mail    TEXT NOT NULL,
    owner_key     TEXT NOT NULL,            -- owner_mail trimmed and case-folded
    app_id        TEXT NOT NULL,
    app_ver       TEXT NOT NULL,
    hwdid         TEXT NOT NULL,
    lcid          INTEGER NOT NULL,
    created       TEXT NOT NULL,            -- yyyy-mm-dd hh:mm:ss, UTC
    last_download TEXT,
    downloads     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX systems_owner ON systems(owner_key);

CREATE TABLE scenarios (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    title         TEXT NOT NULL,
    title_key     TEXT NOT NULL UNIQUE,     -- title trimmed and case-folded
    descr         TEXT NOT NULL,
    script        TEXT NOT NULL,
    uniapps       INTEGER NOT NULL CHECK (uniapps IN (0, 1)),
    publics       INTEGER NOT NULL CHECK (publics IN (0, 1)),
    author        TEXT NOT NULL,
    owner_mail    TEXT NOT NULL,
    owner_key     TEXT NOT NULL,
    lcid          INTEGER NOT NULL,
    app_name      TEXT NOT NULL,
    app_ver       TEXT NOT NULL,
    app_guid      TEXT NOT NULL,
    hwdid         TEXT NOT NULL,
    created       TEXT NOT NULL,
    last_download TEXT,
    downloads     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX scenarios_owner ON scenarios(owner_key);

-- One rating per scenario and rater: 1..5, or -1 when the rater hid it.
CREATE TABLE ratings (
    scenario_id   INTEGER NOT NULL,
    rater_key     TEXT NOT NULL,
    rater_name    TEXT NOT NULL,
    rater_mail    TEXT NOT NULL,
    rate          INTEGER NOT NULL CHECK (rate = -1 OR rate BETWEEN 1 AND 5),
    notes         TEXT NOT NULL,
    app_name      TEXT NOT NULL,
    app_ver       TEXT NOT NULL,
    hwdid         TEXT NOT NULL,
    created       TEXT NOT NULL,
    PRIMARY KEY (scenario_id, rater_key)
);
"""),
]
SCHEMA_VERSION = _STEPS[-1][0]


class DatabaseError(Exception):
    pass


def connect(path):
    connection = sqlite3.connect(path, timeout=15, isolation_level=None)
    connection.row_factory = sqlite3.Row
    return connection


@contextlib.contextmanager
def transaction(connection, write):
    """A transaction that takes the write lock at once when it will write, so
    that two calls never both read and then both change the same rows."""
    connection.execute("BEGIN IMMEDIATE" if write else "BEGIN")
    try:
        yield
    except BaseException:
        connection.execute("ROLLBACK")
        raise
    connection.execute("COMMIT")


def insert(connection, table, values):
    """Adds a row of the named values; gives its id."""
    return connection.execute("INSERT INTO %s (%s) VALUES (%s)" % (
        table, ", ".join(values), ", ".join(":" + name for name in values)), values).lastrowid


def update(connection, table, row_id, values):
    connection.execute("UPDATE %s SET %s WHERE id = :id" % (
        table, ", ".join("%s = :%s" % (name, name) for name in values)), dict(values, id=row_id))


def prepare(path):
    """Creates the schema in a new database or brings an older one up to date;
    refuses a file that is not an SQLite database or has a newer schema."""
    try:
        connection = connect(path)
        try:
            connection.execute("PRAGMA journal_mode=WAL")
            with transaction(connection, write=True):
                version = connection.execute("PRAGMA user_version").fetchone()[0]
                if version > SCHEMA_VERSION:
                    raise DatabaseError("%s has schema version %d; this service knows versions up to %d"
                                        % (path, version, SCHEMA_VERSION))
                for step, script in _STEPS:
                    if step > version:
                        for statement in script.split(";"):
                            if statement.strip():
                                connection.execute(statement)
                        connection.execute("PRAGMA user_version = %d" % step)
        finally:
            connection.close()
    except sqlite3.Error as error:
        raise DatabaseError("%s: %s" % (path, error)) from None
