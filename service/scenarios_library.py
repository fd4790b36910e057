"""The scenario library: the list with its filters, the download of a
scenario, publishing, replacing and deleting by the owner, the title check,
and the ratings.

Private entries (publics 0) are listed to their owner only, and so nobody
rates them; their text is still given to anyone who names the id, since the
download call carries no identity. A caller with an empty e-mail may read
but not publish, rate or hide. The owner may neither rate nor hide an own
entry: the author's vote would only bend the average, and the filter "mine"
would no longer list all of the caller's entries.
"""

import datetime
import decimal

from library_db import insert, transaction, update
from library_text import CallError, b64, date_text, identity, utc_now

# Result codes of a rating refused.
RATE_UNKNOWN_ENTRY = -1
RATE_BAD_VALUE = -2
RATE_OWN_ENTRY = -3
RATE_NO_MAIL = -4
RATE_MALFORMED = -5

HIDDEN = -1
NEW_FOR = datetime.timedelta(hours=24)

# The list filters by fltid, over an entry as listed to the caller. Filters
# 2..6 leave out what the caller hid, as the default one does: only -1 and 0
# show hidden entries.
FILTERS = {
    -1: lambda e: e["you"] == HIDDEN,
    0: lambda e: True,
    1: lambda e: e["you"] != HIDDEN,
    2: lambda e: e["mine"] and e["you"] != HIDDEN,
    3: lambda e: e["publics"] == 1 and e["you"] != HIDDEN,
    4: lambda e: 1 <= e["you"] <= 5,
    5: lambda e: e["you"] == 0,
    6: lambda e: e["new"] and e["you"] != HIDDEN,
}
DEFAULT_FILTER = 1


def title_key(title):
    """Titles are compared trimmed and without regard to letter case."""
    return title.strip().casefold()


def rating_average(total, count):
    if count == 0:
        return "0.00"
    return str((decimal.Decimal(total) / count).quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP))


def get_list(connection, form):
    fltid_text = form.raw("fltid", "").strip()
    flt = form.integer("fltid") if fltid_text else DEFAULT_FILTER
    if flt not in FILTERS:
        raise CallError("Unknown filter %d" % flt)
    who = identity(form)
    now = utc_now()
    new_since = date_text(now - NEW_FOR)
    with transaction(connection, write=False):
        rows = connection.execute("""
            SELECT s.*,
              (SELECT COUNT(*) FROM ratings r WHERE r.scenario_id = s.id AND r.rate > 0) AS rating_cnt,
              (SELECT COALESCE(SUM(rate), 0) FROM ratings r WHERE r.scenario_id = s.id AND r.rate > 0) AS rating_sum,
              COALESCE((SELECT rate FROM ratings r WHERE r.scenario_id = s.id AND r.rater_key = :me), 0) AS you
            FROM scenarios s
            WHERE s.publics = 1 OR (:me <> '' AND s.owner_key = :me)
            ORDER BY s.id""", {"me": who.key}).fetchall()
    listed = []
    for r in rows:
        entry = {"you": r["you"], "publics": r["publics"], "mine": bool(who.key) and r["owner_key"] == who.key,
                 "new": r["created"] > new_since}
        if not FILTERS[flt](entry):
            continue
        listed.append([
            ("id", r["id"]), ("key_cl_name", r["author"]), ("key_cl_mail", r["owner_mail"]),
            ("key_cl_lcid", r["lcid"]), ("app_name", r["app_name"]), ("app_ver", r["app_ver"]),
            ("uniapps", r["uniapps"]), ("publics", r["publics"]), ("created", r["created"]),
            ("rating_avg", rating_average(r["rating_sum"], r["rating_cnt"])), ("rating_cnt", r["rating_cnt"]),
            ("rating_you", r["you"]), ("downloads", r["downloads"]), ("last_download", r["last_download"] or ""),
            ("title", b64(r["title"])), ("descr", b64(r["descr"])), ("app_guid", r["app_guid"])])
    return listed


def get_data(connection, form):
    scr_id = form.integer("scr_id")
    with transaction(connection, write=True):
        row = connection.execute("SELECT script FROM scenarios WHERE id = ?", (scr_id,)).fetchone()
        if row is None:
            raise CallError("No scenario %d" % scr_id)
        connection.execute("UPDATE scenarios SET downloads = downloads + 1, last_download = ? WHERE id = ?",
                           (date_text(utc_now()), scr_id))
    return [[("script", b64(row["script"]))]]


def _check_owner(connection, scr_id, who):
    row = connection.execute("SELECT owner_key FROM scenarios WHERE id = ?", (scr_id,)).fetchone()
    if row is None:
        raise CallError("No scenario %d" % scr_id)
    if row["owner_key"] != who.key:
        raise CallError("Scenario %d belongs to another author" % scr_id)


def _title_taken(connection, key, scr_id):
    return connection.execute("SELECT 1 FROM scenarios WHERE title_key = ? AND id <> ?", (key, scr_id)).fetchone()


def put_script(connection, form):
    """Stores a new scenario (scr_id 0 or less), replaces one of the caller's
    own (scr_id > 0), or deletes one with its ratings (del_mode 1). Titles are
    unique over all entries, private ones included."""
    delete = form.choice("del_mode", (0, 1)) == 1
    scr_id = form.integer("scr_id")
    who = identity(form)
    if not who.key:
        raise CallError("Publishing needs an e-mail address")
    if delete:
        with transaction(connection, write=True):
            _check_owner(connection, scr_id, who)
            connection.execute("DELETE FROM ratings WHERE scenario_id = ?", (scr_id,))
            connection.execute("DELETE FROM scenarios WHERE id = ?", (scr_id,))
        return [[("id_scripts", 0)]]

    uniapps = form.choice("scr_uniapps", (0, 1))
    publics = form.choice("scr_publics", (0, 1))
    title = form.text("scr_title")
    descr = form.text("scr_descr")
    script = form.text("scr_script")
    key = title_key(title)
    if not key:
        raise CallError("The title is empty")
    if not script.strip():
        raise CallError("The scenario is empty")
    # The program names itself by appid; a client may send its own
    # app_name and app_guid beside it.
    values = dict(title=title, title_key=key, descr=descr, script=script, uniapps=uniapps, publics=publics,
                  author=who.name, lcid=who.lcid, app_name=form.raw("app_name", "") or who.appid,
                  app_ver=who.appver, app_guid=form.raw("app_guid", "") or who.appid, hwdid=who.hwdid,
                  created=date_text(utc_now()))
    # As with systems, a replaced scenario gets a new creation date; its
    # ratings and downloads stay.
    with transaction(connection, write=True):
        if scr_id > 0:
            _check_owner(connection, scr_id, who)
        if _title_taken(connection, key, scr_id):
            raise CallError("The title is taken")
        if scr_id > 0:
            update(connection, "scenarios", scr_id, values)
        else:
            values.update(owner_mail=who.mail, owner_key=who.key)
            scr_id = insert(connection, "scenarios", values)
    return [[("id_scripts", scr_id)]]


def check_title(connection, form):
    scr_id = form.integer("scr_id")
    key = title_key(form.text("scr_title"))
    if not key:
        raise CallError("The title is empty")
    return [[("ret_code", 1 if _title_taken(connection, key, scr_id) else 0)]]


def set_rate(connection, form):
    """Rates (1..5), hides (-1) or takes the caller's rating or hiding back (0)."""
    scr_id = form.integer("scr_id")
    value = form.integer("rate_value")
    notes = form.text("rate_notes")
    who = identity(form)
    if not who.key:
        raise CallError("Rating needs an e-mail address", RATE_NO_MAIL)
    if not HIDDEN <= value <= 5:
        raise CallError("A rating lies in -1..5", RATE_BAD_VALUE)
    with transaction(connection, write=True):
        entry = connection.execute("SELECT owner_key, publics FROM scenarios WHERE id = ?", (scr_id,)).fetchone()
        if entry is None or (entry["publics"] == 0 and entry["owner_key"] != who.key):
            raise CallError("No scenario %d" % scr_id, RATE_UNKNOWN_ENTRY)
        if entry["owner_key"] == who.key:
            raise CallError("The author does not rate an own scenario", RATE_OWN_ENTRY)
        if value == 0:
            connection.execute("DELETE FROM ratings WHERE scenario_id = ? AND rater_key = ?", (scr_id, who.key))
        else:
            connection.execute("""
                INSERT INTO ratings (scenario_id, rater_key, rater_name, rater_mail, rate, notes, app_name, app_ver,
                                     hwdid, created)
                VALUES (:id, :key, :name, :mail, :rate, :notes, :app, :ver, :hwdid, :created)
                ON CONFLICT (scenario_id, rater_key) DO UPDATE SET
                  rater_name = :name, rater_mail = :mail, rate = :rate, notes = :notes, app_name = :app,
                  app_ver = :ver, hwdid = :hwdid, created = :created""",
                               dict(id=scr_id, key=who.key, name=who.name, mail=who.mail, rate=value, notes=notes,
                                    app=who.appid, ver=who.appver, hwdid=who.hwdid, created=date_text(utc_now())))
    return [[("res_code", 0)]]


def get_rates(connection, form):
    scr_id = form.integer("scr_id")
    with transaction(connection, write=False):
        if connection.execute("SELECT 1 FROM scenarios WHERE id = ?", (scr_id,)).fetchone() is None:
            raise CallError("No scenario %d" % scr_id)
        rows = connection.execute(
            "SELECT rater_name, rate, created, app_name, app_ver, notes FROM ratings"
            " WHERE scenario_id = ? AND rate > 0 ORDER BY created, rowid", (scr_id,)).fetchall()
    return [[("key_cl_name", r["rater_name"]), ("rate", r["rate"]), ("created", r["created"]),
             ("app_name", r["app_name"]), ("app_ver", r["app_ver"]), ("notes", r["notes"])] for r in rows]
