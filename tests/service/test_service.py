#!/usr/bin/env python3
"""End-to-end tests of the online library service (service/corvel_service.py)
and of the script that starts it for a person (scripts/serve-library).

The service runs as a process of its own on 127.0.0.1 with a server
certificate of a test CA that openssl makes for the run, and every request
goes over HTTPS with a client that trusts that CA alone. The databases are
real SQLite files; a few tests reach into them to age an entry or to check
the schema. The expected values are worked out by hand from the rules of the
library calls.
"""

import base64
import datetime
import itertools
import os
import re
import socket
import sqlite3
import subprocess
import sys
import time
import unittest
import urllib.parse

import service_harness as harness
from service_harness import (APP_ID, APP_VER, SCR_GETDATA, SCR_GETLIST, SCR_GETRATES, SCR_SETRATE, SERVE_LIBRARY,
                             SERVICE, SYS_GETDATA, SYS_GETLIST, SYS_PUTDATA, Client, Service, b64, escape, identity,
                             parse_date, parse_reply, read_bytes, start, stop, unb64, utc_now)

SYSTEM_TAGS = ["id", "nums", "olap", "csize", "title", "descr", "author", "cl_mail", "url", "created",
               "last_download", "downloads"]
SCENARIO_TAGS = ["id", "key_cl_name", "key_cl_mail", "key_cl_lcid", "app_name", "app_ver", "uniapps", "publics",
                 "created", "rating_avg", "rating_cnt", "rating_you", "downloads", "last_download", "title", "descr",
                 "app_guid"]
RATE_TAGS = ["key_cl_name", "rate", "created", "app_name", "app_ver", "notes"]

DATE = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")

# Every six of seven numbers: 7 lines.
WHEEL_7 = ("01 02 03 04 05 06\r\n01 02 03 04 05 07\r\n01 02 03 04 06 07\r\n01 02 03 05 06 07\r\n"
           "01 02 04 05 06 07\r\n01 03 04 05 06 07\r\n02 03 04 05 06 07\r\n")
# Three lines for eight numbers.
THREE_OF_8 = "01 02 03 04 05 06\r\n03 04 05 06 07 08\r\n01 02 05 06 07 08\r\n"


def setUpModule():
    harness.prepare()


def tearDownModule():
    harness.clean_up()


class ServiceTest(unittest.TestCase):
    options = ()

    @classmethod
    def setUpClass(cls):
        cls.service = Service(*cls.options)
        cls.client = cls.service.client

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def assertRecent(self, text, before, after):
        self.assertRegex(text, DATE)
        moment = parse_date(text)
        self.assertLessEqual(before.replace(microsecond=0) - datetime.timedelta(seconds=1), moment)
        self.assertLessEqual(moment, after + datetime.timedelta(seconds=1))

    def assertRefused(self, rows, code_tag=None, code="-1"):
        """A refusal: one row with a non-empty error (and the code when the call answers with one)."""
        self.assertEqual(len(rows), 1, rows)
        expected = ([code_tag] if code_tag else []) + ["error"]
        self.assertEqual(list(rows[0]), expected, rows)
        self.assertTrue(rows[0]["error"].strip(), rows)
        if code_tag:
            self.assertEqual(rows[0][code_tag], code, rows)

    def new_system(self, mail, text=WHEEL_7, csize=7, **kwargs):
        rows = self.client.put_system(mail, text, csize, **kwargs)
        self.assertEqual(list(rows[0]), ["id_systems"], rows)
        self.assertGreater(int(rows[0]["id_systems"]), 0)
        return int(rows[0]["id_systems"])

    def age(self, table, entry_id, days):
        """Moves an entry's creation date `days` back, in the database itself."""
        moment = (utc_now() - datetime.timedelta(days=days)).strftime("%Y-%m-%d %H:%M:%S")
        with sqlite3.connect(self.service.db) as db:
            self.assertEqual(db.execute("UPDATE %s SET created = ? WHERE id = ?" % table,
                                        (moment, entry_id)).rowcount, 1)
        return moment


class SystemsLibraryTest(ServiceTest):
    def test_a_published_system_is_listed_with_every_field_and_downloaded_as_sent(self):
        before = utc_now()
        sys_id = self.new_system("Owner@Example.com", title="Семь чисел: полное колесо",
                                 descr="Все шестёрки\r\nиз семи чисел", url="https://example.com/w?a=1&b=<2>",
                                 name="Анна <Автор>")
        after = utc_now()
        row = self.client.system(sys_id)
        self.assertEqual(list(row), SYSTEM_TAGS)
        self.assertEqual({tag: row[tag] for tag in ("nums", "olap", "csize", "author", "cl_mail", "url",
                                                    "last_download", "downloads")},
                         {"nums": "7", "olap": "0", "csize": "7", "author": "Анна (Автор)",
                          "cl_mail": "Owner@Example.com", "url": "https://example.com/w?a=1&b=(2)",
                          "last_download": "", "downloads": "0"})
        self.assertEqual(unb64(row["title"]), "Семь чисел: полное колесо")
        self.assertEqual(unb64(row["descr"]), "Все шестёрки\r\nиз семи чисел")
        self.assertRecent(row["created"], before, after)

        for downloads in (1, 2):
            before = utc_now()
            self.assertEqual(self.client.system_text(sys_id), WHEEL_7)
            after = utc_now()
            row = self.client.system(sys_id)
            self.assertEqual(row["downloads"], str(downloads))
            self.assertRecent(row["last_download"], before, after)

    def test_the_owner_replaces_a_system_whatever_the_letter_case_of_the_mail(self):
        sys_id = self.new_system("replacer@example.com", title="Before")
        self.client.system_text(sys_id)
        self.age("systems", sys_id, days=30)
        before = utc_now()
        rows = self.client.put_system("REPLACER@Example.COM", THREE_OF_8, 3, nums=8, olap=2, title="After",
                                      descr="New", sys_id=sys_id, url="https://example.org/", name="New name")
        after = utc_now()
        self.assertEqual(rows, [{"id_systems": str(sys_id)}])
        row = self.client.system(sys_id)
        self.assertEqual((row["nums"], row["olap"], row["csize"], unb64(row["title"]), unb64(row["descr"]),
                          row["url"], row["author"], row["downloads"]),
                         ("8", "2", "3", "After", "New", "https://example.org/", "New name", "1"))
        # A new creation date tells the programs holding the old text to download it again.
        self.assertRecent(row["created"], before, after)
        self.assertEqual(self.client.system_text(sys_id), THREE_OF_8)

    def test_only_the_owner_replaces_or_deletes(self):
        sys_id = self.new_system("keeper@example.com", title="Kept")
        other = self.new_system("other-keeper@example.com", title="Another's")
        refused = [
            ("replace by another mail", lambda: self.client.put_system("thief@example.com", THREE_OF_8, 3, nums=8,
                                                                       title="Stolen", sys_id=sys_id)),
            ("delete by another mail", lambda: self.client.delete_system("thief@example.com", sys_id)),
            ("replace by the owner of another system", lambda: self.client.put_system(
                "other-keeper@example.com", THREE_OF_8, 3, nums=8, title="Stolen", sys_id=sys_id)),
            ("store without a mail", lambda: self.client.put_system("", THREE_OF_8, 3, nums=8, title="Nobody's")),
            ("delete without a mail", lambda: self.client.delete_system("", sys_id)),
            ("replace an unknown id", lambda: self.client.put_system("keeper@example.com", THREE_OF_8, 3, nums=8,
                                                                     title="Ghost", sys_id=sys_id + 1000)),
            ("delete an unknown id", lambda: self.client.delete_system("keeper@example.com", sys_id + 1000)),
        ]
        count = len(self.client.systems())
        for name, call in refused:
            with self.subTest(name):
                self.assertRefused(call(), "id_systems", "-1")
        self.assertEqual(len(self.client.systems()), count)
        self.assertEqual(unb64(self.client.system(sys_id)["title"]), "Kept")
        self.assertEqual(self.client.system_text(sys_id), WHEEL_7)
        self.assertEqual(unb64(self.client.system(other)["title"]), "Another's")

    def test_the_owner_deletes_and_a_deleted_id_is_never_given_again(self):
        sys_id = self.new_system("deleter@example.com", title="Short-lived")
        self.assertEqual(self.client.delete_system("Deleter@Example.com", sys_id), [{"id_systems": "0"}])
        self.assertIsNone(self.client.system(sys_id))
        self.assertRefused(self.client.call(SYS_GETDATA, [("sys_id", str(sys_id))]))
        self.assertGreater(self.new_system("deleter@example.com", title="Next"), sys_id)

    def test_faulty_systems_are_refused_and_not_stored(self):
        line6 = "01 02 03 04 05 06\r\n"
        cases = [
            # name, text, csize, other fields
            ("six numbers", line6, 1, dict(nums=6)),
            ("49 numbers", line6, 1, dict(nums=49)),
            ("olap above 5", WHEEL_7, 7, dict(olap=6)),
            ("olap below 0", WHEEL_7, 7, dict(olap=-1)),
            ("lines of five", "01 02 03 04 05\r\n", 1, dict(clen=5)),
            ("csize one short", WHEEL_7, 6, {}),
            ("csize one over", WHEEL_7, 8, {}),
            ("a line of five numbers", line6 + "01 02 03 04 05\r\n", 2, {}),
            ("a line of seven numbers", line6 + "01 02 03 04 05 06 07\r\n", 2, {}),
            ("a number twice in a line", "01 02 03 04 05 05\r\n", 1, {}),
            ("an index above nums", "01 02 03 04 05 08\r\n", 1, {}),
            ("index zero", "00 02 03 04 05 06\r\n", 1, {}),
            ("a word that is no number", "01 02 03 04 05 6a\r\n", 1, {}),
            ("a separator outside the set", "01 02 03 04 05#06\r\n", 1, {}),
            ("a lone CR inside a line", "01 02 03\r04 05 06\r\n", 1, {}),
            ("no lines", "", 0, {}),
            ("only blank lines", "  \r\n\t\r\n", 0, {}),
            ("an empty title", line6, 1, dict(title="")),
            ("a title of blanks", line6, 1, dict(title=" \t ")),
        ]
        count = len(self.client.systems())
        for name, text, csize, fields in cases:
            with self.subTest(name):
                self.assertRefused(self.client.put_system("faulty@example.com", text, csize,
                                                          **dict(dict(title="Faulty"), **fields)), "id_systems")
        raw_cases = [
            ("clist not Base64", dict(clist="***")),
            ("clist Base64 of bytes that are not UTF-8", dict(clist=base64.b64encode(b"\xff\xfe").decode())),
            ("del_mode 2", dict(del_mode="2")),
            ("sys_id not a number", dict(sys_id="one")),
            ("nums empty", dict(nums="")),
            ("csize missing", dict(csize=None)),
            ("cl_mail missing", dict(cl_mail=None)),
        ]
        good = dict([("del_mode", "0"), ("sys_id", "0"), ("nums", "7"), ("clen", "6"), ("olap", "0"),
                     ("title", "Faulty"), ("descr", ""), ("csize", "1"), ("clist", b64(line6)), ("url", "")]
                    + identity("faulty@example.com"))
        for name, changes in raw_cases:
            with self.subTest(name):
                fields = {k: v for k, v in dict(good, **changes).items() if v is not None}
                self.assertRefused(self.client.call(SYS_PUTDATA, list(fields.items())), "id_systems")
        self.assertEqual(len(self.client.systems()), count)
        # The fields the faulty ones were made from are sound.
        self.assertGreater(int(self.client.call(SYS_PUTDATA, list(good.items()))[0]["id_systems"]), 0)

    def test_texts_with_any_separator_and_line_end_are_stored_as_sent(self):
        cases = [
            # name, text, csize by hand, nums
            ("LF line ends", "1 2 3 4 5 6\n2 3 4 5 6 7\n", 2, 7),
            ("no final line end", "01 02 03 04 05 06\r\n02 03 04 05 06 07", 2, 7),
            ("every separator", "1*2+3,4-5.6\r\n1/2:3;4=5\\7\r\n1_2|3~4\t5  6\r\n", 3, 7),
            ("separators around the numbers", " ;01 02 03 04 05 06, \r\n", 1, 7),
            ("blank lines do not count", "\r\n01 02 03 04 05 06\r\n \t \r\n\r\n07 08 09 10 11 12\r\n\r\n", 2, 12),
            ("leading zeros", "001 002 003 004 005 048\r\n", 1, 48),
        ]
        for name, text, csize, nums in cases:
            with self.subTest(name):
                sys_id = self.new_system("layouts@example.com", text, csize, nums=nums, title=name)
                self.assertEqual(self.client.system(sys_id)["csize"], str(csize))
                self.assertEqual(self.client.system_text(sys_id), text)

    def test_the_list_holds_systems_of_the_line_length_and_at_most_maxnums(self):
        seven = self.new_system("sizes@example.com", title="Seven")
        eight = self.new_system("sizes@example.com", THREE_OF_8, 3, nums=8, title="Eight")
        cases = [
            (6, 48, {seven, eight}),
            (6, 8, {seven, eight}),
            (6, 7, {seven}),
            (6, 6, set()),
            (5, 48, set()),
        ]
        for comblen, maxnums, expected in cases:
            with self.subTest(comblen=comblen, maxnums=maxnums):
                listed = {int(row["id"]) for row in self.client.systems("", comblen, maxnums)}
                self.assertEqual(listed & {seven, eight}, expected)


class ScenarioLibraryTest(ServiceTest):
    def test_a_published_scenario_is_listed_and_downloaded(self):
        text = "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Чётные\r\nCURR:0#ALL#CLR| |TSD1#NUMS:20| | | | | |\r\n"
        before = utc_now()
        scr_id = self.client.new_scenario("Writer@Example.com", "Чётные числа", text=text, descr="Два шага",
                                          name="Пётр <П>", lcid=1033, publics=1, uniapps=0)
        after = utc_now()
        row = self.client.scenario(scr_id, "reader@example.com")
        self.assertEqual(list(row), SCENARIO_TAGS)
        self.assertEqual({tag: row[tag] for tag in SCENARIO_TAGS if tag not in ("id", "created", "title", "descr")},
                         {"key_cl_name": "Пётр (П)", "key_cl_mail": "Writer@Example.com", "key_cl_lcid": "1033",
                          "app_name": APP_ID, "app_ver": APP_VER, "uniapps": "0", "publics": "1",
                          "rating_avg": "0.00", "rating_cnt": "0", "rating_you": "0", "downloads": "0",
                          "last_download": "", "app_guid": APP_ID})
        self.assertEqual((unb64(row["title"]), unb64(row["descr"])), ("Чётные числа", "Два шага"))
        self.assertRecent(row["created"], before, after)

        status, _, body = self.client.post(SCR_GETDATA, [("scr_id", str(scr_id))])
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith(b"<result><row><script>"), body[:60])
        self.assertEqual(parse_reply(body), [{"script": b64(text)}])
        row = self.client.scenario(scr_id)
        self.assertEqual(row["downloads"], "1")
        self.assertRegex(row["last_download"], DATE)
        self.assertRefused(self.client.call(SCR_GETDATA, [("scr_id", str(scr_id + 1000))]))

    def test_app_guid_comes_from_the_field_when_sent(self):
        with_guid = self.client.new_scenario("guid@example.com", "With a guid",
                                             extra=[("app_guid", "{1B2C3D4E-0000-4000-8000-00000000CAFE}")])
        without = self.client.new_scenario("guid@example.com", "Without a guid")
        self.assertEqual(self.client.scenario(with_guid)["app_guid"], "{1B2C3D4E-0000-4000-8000-00000000CAFE}")
        self.assertEqual(self.client.scenario(without)["app_guid"], APP_ID)

    def test_title_check(self):
        scr_id = self.client.new_scenario("titles@example.com", "Мой Сценарий")
        cases = [
            ("a free title", "Другой сценарий", -1, "0"),
            ("the same title in other letter case", "мой сценарий", -1, "1"),
            ("the same title with blanks around it", "  МОЙ СЦЕНАРИЙ \t", -1, "1"),
            ("the title of the entry being edited", "Мой Сценарий", scr_id, "0"),
            ("the title checked for another entry", "Мой Сценарий", scr_id + 1000, "1"),
        ]
        for name, title, checked_id, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.client.check_title(title, checked_id), [{"ret_code": expected}])
        self.assertRefused(self.client.check_title("   "), "ret_code")

    def test_a_taken_title_is_refused_but_the_owner_keeps_it_on_replace(self):
        scr_id = self.client.new_scenario("first@example.com", "Taken Title")
        self.assertRefused(self.client.put_scenario("second@example.com", " taken title "), "id_scripts")
        self.assertEqual(self.client.put_scenario("first@example.com", "Taken Title", text="CURR:0#ALL| |\r\n",
                                                  scr_id=scr_id), [{"id_scripts": str(scr_id)}])

    def test_only_the_owner_replaces_or_deletes(self):
        scr_id = self.client.new_scenario("scenario-owner@example.com", "Owned", text="FULL:0#RAND| |\r\n")
        self.client.rate("fan@example.com", scr_id, 5)
        refused = [
            ("replace by another mail", lambda: self.client.put_scenario("thief@example.com", "Owned", scr_id=scr_id)),
            ("delete by another mail", lambda: self.client.delete_scenario("thief@example.com", scr_id)),
            ("store without a mail", lambda: self.client.put_scenario("", "Nobody's")),
            ("replace an unknown id", lambda: self.client.put_scenario("scenario-owner@example.com", "Ghost",
                                                                       scr_id=scr_id + 1000)),
            ("an empty title", lambda: self.client.put_scenario("scenario-owner@example.com", " ")),
            ("an empty scenario", lambda: self.client.put_scenario("scenario-owner@example.com", "Empty", text="")),
            ("publics 2", lambda: self.client.put_scenario("scenario-owner@example.com", "Odd", publics=2)),
        ]
        for name, call in refused:
            with self.subTest(name):
                self.assertRefused(call(), "id_scripts", "-1")
        self.assertEqual(self.client.call(SCR_GETDATA, [("scr_id", str(scr_id))]),
                         [{"script": b64("FULL:0#RAND| |\r\n")}])

        self.age("scenarios", scr_id, days=3)
        before = utc_now()
        self.assertEqual(self.client.put_scenario("SCENARIO-OWNER@example.com", "Owned, again",
                                                  text="CURR:0#LAST| |\r\n", scr_id=scr_id),
                         [{"id_scripts": str(scr_id)}])
        row = self.client.scenario(scr_id)
        self.assertEqual((unb64(row["title"]), row["rating_cnt"], row["downloads"]), ("Owned, again", "1", "1"))
        self.assertRecent(row["created"], before, utc_now())

        self.assertEqual(self.client.delete_scenario("scenario-owner@example.com", scr_id), [{"id_scripts": "0"}])
        self.assertIsNone(self.client.scenario(scr_id, "scenario-owner@example.com"))
        self.assertRefused(self.client.call(SCR_GETDATA, [("scr_id", str(scr_id))]))
        self.assertRefused(self.client.call(SCR_GETRATES, [("scr_id", str(scr_id))]))
        # The title is free again.
        self.assertEqual(self.client.check_title("Owned, again"), [{"ret_code": "0"}])


class ScenarioFiltersTest(ServiceTest):
    """Two authors, ann and bob, a rater cat, and one reader without a mail.

    entry  author  public  created      ratings
    A1     ann     yes     now          bob hid it, cat 2
    A2     ann     no      now          -
    B1     bob     yes     now          ann 4, cat 5
    B2     bob     yes     2 days ago   ann hid it, cat 4
    B3     bob     no      now          -
    B4     bob     yes     now          cat 3
    """

    ANN, BOB, CAT = "ann@example.com", "Bob@Example.com", "cat@example.com"
    # (caller, fltid) -> the entries listed, worked out from the table above.
    EXPECTED = {
        ("ann", -1): "B2", ("ann", 0): "A1 A2 B1 B2 B4", ("ann", 1): "A1 A2 B1 B4", ("ann", 2): "A1 A2",
        ("ann", 3): "A1 B1 B4", ("ann", 4): "B1", ("ann", 5): "A1 A2 B4", ("ann", 6): "A1 A2 B1 B4",
        ("bob", -1): "A1", ("bob", 0): "A1 B1 B2 B3 B4", ("bob", 1): "B1 B2 B3 B4", ("bob", 2): "B1 B2 B3 B4",
        ("bob", 3): "B1 B2 B4", ("bob", 4): "", ("bob", 5): "B1 B2 B3 B4", ("bob", 6): "B1 B3 B4",
        ("nobody", -1): "", ("nobody", 0): "A1 B1 B2 B4", ("nobody", 1): "A1 B1 B2 B4", ("nobody", 2): "",
        ("nobody", 3): "A1 B1 B2 B4", ("nobody", 4): "", ("nobody", 5): "A1 B1 B2 B4", ("nobody", 6): "A1 B1 B4",
    }
    # entry -> rating_cnt, rating_avg (ratings 1..5 only), and rating_you for ann and for bob.
    RATINGS = {"A1": ("1", "2.00", "0", "-1"), "A2": ("0", "0.00", "0", None), "B1": ("2", "4.50", "4", "0"),
               "B2": ("1", "4.00", "-1", "0"), "B3": ("0", "0.00", None, "0"), "B4": ("1", "3.00", "0", "0")}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        c = cls.client
        cls.ids = {
            "A1": c.new_scenario(cls.ANN, "A1"), "A2": c.new_scenario(cls.ANN, "A2", publics=0),
            "B1": c.new_scenario(cls.BOB, "B1"), "B2": c.new_scenario(cls.BOB, "B2"),
            "B3": c.new_scenario(cls.BOB, "B3", publics=0), "B4": c.new_scenario(cls.BOB, "B4"),
        }
        for mail, entry, value in [(cls.BOB, "A1", -1), (cls.CAT, "A1", 2), (cls.ANN, "B1", 4), (cls.CAT, "B1", 5),
                                   (cls.ANN, "B2", -1), (cls.CAT, "B2", 4), (cls.CAT, "B4", 3)]:
            assert c.rate(mail, cls.ids[entry], value) == [{"res_code": "0"}]
        moment = (utc_now() - datetime.timedelta(days=2)).strftime("%Y-%m-%d %H:%M:%S")
        with sqlite3.connect(cls.service.db) as db:
            db.execute("UPDATE scenarios SET created = ? WHERE id = ?", (moment, cls.ids["B2"]))
        cls.names = {str(i): name for name, i in cls.ids.items()}

    def listed(self, mail, fltid):
        return " ".join(sorted(self.names[row["id"]] for row in self.client.scenarios(mail, fltid)))

    def test_each_filter_for_each_caller(self):
        mails = {"ann": self.ANN, "bob": "BOB@example.com", "nobody": ""}
        for (caller, fltid), expected in self.EXPECTED.items():
            with self.subTest(caller=caller, fltid=fltid):
                self.assertEqual(self.listed(mails[caller], fltid), expected)

    def test_without_fltid_the_hidden_entries_are_left_out(self):
        self.assertEqual(" ".join(sorted(self.names[row["id"]] for row in self.client.scenarios(self.ANN, None))),
                         "A1 A2 B1 B4")

    def test_an_unknown_filter_is_refused(self):
        for fltid in (-2, 7):
            with self.subTest(fltid=fltid):
                self.assertRefused(self.client.scenarios(self.ANN, fltid))

    def test_ratings_in_the_list(self):
        for mail, column in ((self.ANN, 2), (self.BOB, 3)):
            rows = {self.names[row["id"]]: row for row in self.client.scenarios(mail, 0)}
            for entry, expected in self.RATINGS.items():
                if expected[column] is None:
                    self.assertNotIn(entry, rows)
                    continue
                with self.subTest(mail=mail, entry=entry):
                    row = rows[entry]
                    self.assertEqual((row["rating_cnt"], row["rating_avg"], row["rating_you"]),
                                     (expected[0], expected[1], expected[column]))


class RatingsTest(ServiceTest):
    def test_rate_change_hide_and_take_back(self):
        scr_id = self.client.new_scenario("rated@example.com", "Rated")
        r1, r2 = "one@example.com", "two@example.com"
        # rater, value, then rating_cnt, rating_avg, and rating_you of r1 and whether r1's default list shows it
        steps = [
            (r1, 5, "1", "5.00", "5", True),
            (r1, 3, "1", "3.00", "3", True),
            (r2, 4, "2", "3.50", "3", True),
            (r1, -1, "1", "4.00", "-1", False),
            (r1, 0, "1", "4.00", "0", True),
            (r1, 0, "1", "4.00", "0", True),
            (r2, 0, "0", "0.00", "0", True),
        ]
        for rater, value, cnt, avg, you, shown in steps:
            with self.subTest(rater=rater, value=value):
                self.assertEqual(self.client.rate(rater, scr_id, value), [{"res_code": "0"}])
                row = self.client.scenario(scr_id, r1, fltid=0)
                self.assertEqual((row["rating_cnt"], row["rating_avg"], row["rating_you"]), (cnt, avg, you))
                self.assertEqual(str(scr_id) in {r["id"] for r in self.client.scenarios(r1)}, shown)

    def test_averages_round_half_up_to_two_places(self):
        cases = [
            ("5 5 4", "4.67"),
            ("5 4 4", "4.33"),
            ("1 2", "1.50"),
            ("5 5 5 5 5 5 4 3", "4.63"),  # 37 / 8 = 4.625
            ("1 1 1 1 1 1 1 2", "1.13"),  # 9 / 8 = 1.125
        ]
        for number, (values, expected) in enumerate(cases):
            with self.subTest(values):
                scr_id = self.client.new_scenario("averaged@example.com", "Averaged %d" % number)
                for rater, value in enumerate(values.split()):
                    self.client.rate("r%d@example.com" % rater, scr_id, value)
                row = self.client.scenario(scr_id)
                self.assertEqual((row["rating_cnt"], row["rating_avg"]), (str(len(values.split())), expected))

    def test_the_ratings_of_an_entry_without_the_hidings(self):
        scr_id = self.client.new_scenario("listed-rates@example.com", "Listed rates")
        before = utc_now()
        self.client.rate("critic@example.com", scr_id, 2, 'Хорошо, "очень"\tно <медленно>?', name="Критик <1>")
        self.client.rate("hider@example.com", scr_id, -1, "hidden", name="Hider")
        self.client.rate("fan@example.com", scr_id, 5, "", name="Fan")
        after = utc_now()
        rows = self.client.call(SCR_GETRATES, [("scr_id", str(scr_id))])
        for row in rows:
            self.assertEqual(list(row), RATE_TAGS)
            self.assertRecent(row["created"], before, after)
        self.assertEqual(sorted((r["key_cl_name"], r["rate"], r["app_name"], r["app_ver"], r["notes"]) for r in rows),
                         [("Fan", "5", APP_ID, APP_VER, ""),
                          ("Критик (1)", "2", APP_ID, APP_VER, 'Хорошо, "очень"\tно (медленно)?')])
        self.assertEqual(self.client.call(SCR_GETRATES, [("scr_id", str(self.client.new_scenario(
            "listed-rates@example.com", "Not rated")))]), [])

    def test_refused_ratings(self):
        public = self.client.new_scenario("refuser@example.com", "Refused ratings")
        private = self.client.new_scenario("refuser@example.com", "Private one", publics=0)
        cases = [
            ("an unknown entry", "rater@example.com", public + 1000, "5", "-1"),
            ("another's private entry", "rater@example.com", private, "5", "-1"),
            ("a value above 5", "rater@example.com", public, "6", "-2"),
            ("a value below -1", "rater@example.com", public, "-2", "-2"),
            ("one's own entry", "Refuser@Example.com", public, "4", "-3"),
            ("hiding one's own entry", "refuser@example.com", public, "-1", "-3"),
            ("no mail", "", public, "4", "-4"),
            ("a value that is no number", "rater@example.com", public, "five", "-5"),
        ]
        for name, mail, scr_id, value, code in cases:
            with self.subTest(name):
                self.assertRefused(self.client.call(SCR_SETRATE, [("scr_id", str(scr_id)), ("rate_value", value),
                                                                  ("rate_notes", "")] + identity(mail)),
                                   "res_code", code)
        self.assertEqual(self.client.scenario(public)["rating_cnt"], "0")

    def test_private_entries_are_listed_for_their_owner_only(self):
        scr_id = self.client.new_scenario("private@example.com", "Mine alone", publics=0)
        for mail, listed in (("private@example.com", True), ("PRIVATE@example.com", True),
                             ("stranger@example.com", False), ("", False)):
            with self.subTest(mail=mail):
                self.assertEqual(self.client.scenario(scr_id, mail) is not None, listed)


class EscapingTest(ServiceTest):
    TITLES = [
        'Quote " and \'apostrophes\'',
        "Back\\slash and \\\\ two",
        "Question?? marks",
        "Tab\tinside",
        "Two\r\nlines",
        "Controls \x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x1b end",
        "Кириллица «ёлка» и \\n буквально",
        "All \"'?\\\t\r\n at once",
    ]

    def test_texts_come_back_as_written(self):
        for number, title in enumerate(self.TITLES):
            with self.subTest(title=title):
                sys_id = self.new_system("escapes@example.com", title=title, descr=title + "!")
                row = self.client.system(sys_id)
                self.assertEqual((unb64(row["title"]), unb64(row["descr"])), (title, title + "!"))
                scr_id = self.client.new_scenario("escapes@example.com", title, text="FULL:0#RAND| |" + title,
                                                  descr=title)
                row = self.client.scenario(scr_id)
                self.assertEqual((unb64(row["title"]), unb64(row["descr"])), (title, title))
                self.assertEqual(unb64(self.client.call(SCR_GETDATA, [("scr_id", str(scr_id))])[0]["script"]),
                                 "FULL:0#RAND| |" + title)

    def test_a_backslash_before_another_character_stays(self):
        # the text as sent -> the text stored
        cases = [
            ("a\\qb", "a\\qb"),
            ("\\7 and \\8", "\\7 and \\8"),
            ("\\x41", "\\x41"),
            ("\\\\n", "\\n"),
            ("\\0\\6", "\x00\x06"),
            ("\\e[0m", "\x1b[0m"),
            ("ends in \\", "ends in \\"),
        ]
        for sent, stored in cases:
            with self.subTest(sent=sent):
                rows = self.client.call(SYS_PUTDATA, [
                    ("del_mode", "0"), ("sys_id", "0"), ("nums", "7"), ("clen", "6"), ("olap", "0"), ("title", sent),
                    ("descr", ""), ("csize", "7"), ("clist", b64(WHEEL_7.replace("\r\n", "\\r\\n"))), ("url", "")]
                    + identity("raw@example.com"))
                self.assertEqual(unb64(self.client.system(rows[0]["id_systems"])["title"]), stored)

    def test_names_mails_and_urls_lose_angle_brackets(self):
        sys_id = self.new_system("<odd>@example.com", title="Brackets", name="<b>Bold</b>",
                                 url="https://example.com/?q=<x>")
        row = self.client.system(sys_id)
        self.assertEqual((row["author"], row["cl_mail"], row["url"]),
                         ("(b)Bold(/b)", "(odd)@example.com", "https://example.com/?q=(x)"))


class HttpTest(ServiceTest):
    options = ("--max-body", "4096")
    SECRET = "not for the clients"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        files = cls.service.files
        os.makedirs(os.path.join(files, "autoupdates", "inner"))
        with open(os.path.join(files, "autoupdates", "Tessary_AU.cfg"), "w") as f:
            f.write("[Update]\r\nVersion=1.4.3\r\n")
        cls.package = bytes(range(256)) * 400
        with open(os.path.join(files, "autoupdates", "package.bin"), "wb") as f:
            f.write(cls.package)
        with open(os.path.join(cls.service.dir, "secret.txt"), "w") as f:
            f.write(cls.SECRET)
        os.symlink("../package.bin", os.path.join(files, "autoupdates", "inner", "link.bin"))
        os.symlink(os.path.join(cls.service.dir, "secret.txt"), os.path.join(files, "outside.txt"))
        os.symlink(cls.service.dir, os.path.join(files, "outside-folder"))
        assert cls.client.put_system("http@example.com", WHEEL_7, 7, title="Listed")[0]["id_systems"] != "-1"

    def list_fields(self, pad=0):
        return [("comblen", "6"), ("maxnums", "48")] + identity("") + ([("pad", "x" * pad)] if pad else [])

    def test_unknown_paths_and_methods(self):
        cases = [
            ("POST", "/nothing", 404),
            ("GET", "/", 404),
            ("POST", "/scripts/sys_getall.php", 404),
            ("POST", "/scripts/sys_getlist.php/extra", 404),
            ("GET", SYS_GETLIST, 405),
            ("HEAD", SCR_GETLIST, 405),
            ("POST", "/files/autoupdates/Tessary_AU.cfg", 405),
        ]
        for method, path, status in cases:
            with self.subTest(method=method, path=path):
                body = urllib.parse.urlencode(self.list_fields()).encode() if method == "POST" else None
                self.assertEqual(self.client.request(path, body, method)[0], status)
        self.assertEqual(self.client.request(SYS_GETLIST)[1]["Allow"], "POST")

    def test_a_body_over_the_limit_is_refused(self):
        fields = self.list_fields()
        base = len(urllib.parse.urlencode(fields + [("pad", "")]))
        at_limit = urllib.parse.urlencode(fields + [("pad", "x" * (4096 - base))]).encode()
        self.assertEqual(len(at_limit), 4096)
        status, _, body = self.client.request(SYS_GETLIST, at_limit)
        self.assertEqual(status, 200)
        self.assertIsInstance(parse_reply(body), list)
        self.assertEqual(self.client.request(SYS_GETLIST, at_limit + b"x")[0], 413)
        self.assertEqual(self.client.request(SYS_GETLIST, at_limit + b"x" * (1 << 20))[0], 413)

    def test_a_body_over_the_limit_is_refused_before_it_is_sent(self):
        # A client that waits for "100 Continue" gets the refusal instead.
        with socket.create_connection(("127.0.0.1", self.client.port), timeout=10) as raw:
            with self.client.context.wrap_socket(raw, server_hostname="127.0.0.1") as tls:
                tls.sendall(("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n"
                             "Expect: 100-continue\r\n\r\n" % (SYS_GETLIST, 1 << 30)).encode("ascii"))
                reply = b""
                while b"\r\n" not in reply:
                    piece = tls.recv(1024)
                    self.assertTrue(piece, reply)
                    reply += piece
        self.assertTrue(reply.startswith(b"HTTP/1.1 413 "), reply)

    def test_malformed_forms_get_an_error_row(self):
        good = urllib.parse.urlencode(self.list_fields())
        cases = [
            ("a field without =", good + "&comblen6"),
            ("a bare percent", good + "&pad=50%"),
            ("a percent escape that is not UTF-8", good + "&pad=%FF"),
            ("a field twice", good + "&comblen=6"),
            ("a missing field", good.replace("maxnums=48&", "")),
            ("an empty body", ""),
            ("a number that is no number", good.replace("maxnums=48", "maxnums=many")),
        ]
        for name, body in cases:
            with self.subTest(name):
                status, _, reply = self.client.request(SYS_GETLIST, body.encode())
                self.assertEqual(status, 200)
                self.assertRefused(parse_reply(reply))
        status, _, reply = self.client.request(SYS_GETLIST, good.encode(), headers={"Content-Type": "text/plain"})
        self.assertRefused(parse_reply(reply))
        # Empty pieces, of "&&" or a final "&", carry no field.
        rows = parse_reply(self.client.request(SYS_GETLIST, ("&" + good.replace("&", "&&") + "&").encode())[2])
        self.assertEqual([unb64(row["title"]) for row in rows], ["Listed"])

    def test_files_are_sent_with_their_length(self):
        cases = [
            ("/files/autoupdates/Tessary_AU.cfg", b"[Update]\r\nVersion=1.4.3\r\n"),
            ("/files/autoupdates/package.bin", self.package),
            ("/files/autoupdates/inner/link.bin", self.package),
            ("/files/autoupdates/Tessary%5FAU.cfg", b"[Update]\r\nVersion=1.4.3\r\n"),
        ]
        for path, content in cases:
            with self.subTest(path):
                status, headers, body = self.client.request(path)
                self.assertEqual((status, headers["Content-Length"], body), (200, str(len(content)), content))
                status, headers, body = self.client.request(path, method="HEAD")
                self.assertEqual((status, headers["Content-Length"], body), (200, str(len(content)), b""))

    def test_nothing_outside_the_files_folder_is_sent(self):
        paths = [
            "/files/",
            "/files/autoupdates",
            "/files/autoupdates/",
            "/files/../secret.txt",
            "/files/autoupdates/../../secret.txt",
            "/files/%2e%2e/secret.txt",
            "/files/autoupdates/%2E%2E/%2E%2E/secret.txt",
            "/files/autoupdates/..%2F..%2Fsecret.txt",
            "/files//etc/passwd",
            "/files/%2Fetc%2Fpasswd",
            "/files/autoupdates%5C..%5C..%5Csecret.txt",
            "/files/outside.txt",
            "/files/outside-folder/secret.txt",
            "/files/autoupdates/missing.cfg",
            "/files/autoupdates/package.bin%00.cfg",
        ]
        for path in paths:
            with self.subTest(path):
                connection = self.client.connection()
                connection.request("GET", path)
                reply = connection.getresponse()
                body = reply.read()
                connection.close()
                self.assertEqual(reply.status, 404)
                self.assertNotIn(self.SECRET.encode(), body)

    def test_without_test_hooks_a_hook_is_refused_and_the_call_not_made(self):
        fields = [("del_mode", "0"), ("sys_id", "0"), ("nums", "7"), ("clen", "6"), ("olap", "0"),
                  ("title", "Hooked"), ("descr", ""), ("csize", "7"), ("clist", b64(escape(WHEEL_7))), ("url", "")]
        fields += identity("hooked@example.com")
        count = len(self.client.systems())
        cases = [
            (SYS_PUTDATA + "?hook=errorrow", {}),
            (SYS_PUTDATA, {"X-Corvel-Hook": "errorrow"}),
            ("/hook/errorrow" + SYS_PUTDATA, {}),
            ("/files/autoupdates/Tessary_AU.cfg?hook=truncated", {}),
        ]
        for path, headers in cases:
            with self.subTest(path=path, headers=headers):
                body = None if path.startswith("/files/") else urllib.parse.urlencode(fields).encode()
                self.assertEqual(self.client.request(path, body, headers=headers)[0], 403)
        self.assertEqual(len(self.client.systems()), count)

    def test_connections_are_kept_alive_between_calls(self):
        connection = self.client.connection()
        for _ in range(3):
            connection.request("POST", SYS_GETLIST, urllib.parse.urlencode(self.list_fields()),
                               {"Content-Type": "application/x-www-form-urlencoded"})
            reply = connection.getresponse()
            self.assertEqual(reply.status, 200)
            parse_reply(reply.read())
        connection.close()


class TestHooksTest(ServiceTest):
    options = ("--test-hooks",)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.package = bytes(range(256)) * 41 + b"odd"
        os.makedirs(os.path.join(cls.service.files, "autoupdates"))
        with open(os.path.join(cls.service.files, "autoupdates", "package.bin"), "wb") as f:
            f.write(cls.package)

    def list_body(self):
        return urllib.parse.urlencode([("comblen", "6"), ("maxnums", "48")] + identity("")).encode()

    def test_errorrow(self):
        status, _, body = self.client.request(SCR_GETLIST + "?hook=errorrow", self.list_body())
        self.assertEqual((status, body), (200, b"<result><row><error>Test failure</error></row></result>"))

    def test_truncated_cuts_within_the_last_row(self):
        for path in (SYS_GETLIST, SYS_GETDATA, SCR_GETRATES):
            with self.subTest(path):
                status, headers, body = self.client.request("/hook/truncated" + path, self.list_body())
                self.assertEqual((status, int(headers["Content-Length"])), (200, len(body)))
                self.assertTrue(body.startswith(b"<result><row><"), body)
                self.assertEqual(body.count(b"<row>"), body.count(b"</row>") + 1, body)
                self.assertGreater(len(body) - body.rindex(b"<row>"), len(b"<row><"))
                self.assertNotIn(b"</result>", body)

    def test_unterminated_leaves_a_title_open(self):
        for path in (SYS_GETLIST, SCR_GETLIST):
            with self.subTest(path):
                status, _, body = self.client.request(path, self.list_body(), headers={"X-Corvel-Hook": "unterminated"})
                self.assertEqual(status, 200)
                self.assertEqual(body.count(b"<title>"), body.count(b"</title>") + 1, body)
                self.assertTrue(body.endswith(b"</row></result>"))

    def test_noresult_sends_rows_alone(self):
        status, _, body = self.client.request(SYS_GETLIST + "?hook=noresult", self.list_body())
        self.assertEqual(status, 200)
        self.assertTrue(body.startswith(b"<row>") and body.endswith(b"</row>"), body)
        self.assertNotIn(b"result>", body)

    def test_huge_streams_64_mib_without_a_length(self):
        connection = self.client.connection(timeout=30)
        connection.request("POST", SYS_GETLIST + "?hook=huge", self.list_body(),
                           {"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        self.assertEqual(reply.status, 200)
        self.assertIsNone(reply.getheader("Content-Length"))
        first = reply.read(1 << 16)
        self.assertTrue(first.startswith(b"<result><row><id>"), first[:40])
        total = len(first)
        while piece := reply.read(1 << 20):
            total += len(piece)
        connection.close()
        self.assertGreaterEqual(total, 64 << 20)

    def test_slow_stalls_one_client_only_and_notices_when_it_hangs_up(self):
        connection = self.client.connection(timeout=1)
        connection.request("POST", SYS_GETLIST + "?hook=slow", self.list_body(),
                           {"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        self.assertEqual(reply.status, 200)
        self.assertGreater(int(reply.getheader("Content-Length")), 0)
        started = time.monotonic()
        with self.assertRaises(socket.timeout):
            reply.read()
        # Meanwhile another client is served at once.
        self.assertIsInstance(self.client.systems(), list)
        self.assertLess(time.monotonic() - started, 3)
        reply.close()
        connection.close()
        deadline = time.monotonic() + 5
        while "hung up during the stall" not in self.service.log() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn("hung up during the stall", self.service.log())

    def test_wrongcsize_sends_a_line_fewer_than_the_catalogue(self):
        sys_id = self.new_system("wrong@example.com", title="Seven lines")
        self.assertEqual(self.client.system(sys_id)["csize"], "7")
        rows = self.client.call(SYS_GETDATA + "?hook=wrongcsize", [("sys_id", str(sys_id))])
        self.assertEqual(unb64(rows[0]["clist"]), WHEEL_7[:-len("02 03 04 05 06 07\r\n")])
        self.assertEqual(self.client.system_text(sys_id), WHEEL_7)
        # Other calls go on as usual.
        self.assertEqual(self.client.call(SYS_GETLIST + "?hook=wrongcsize", [("comblen", "6"), ("maxnums", "48")]
                                          + identity("")), self.client.systems())

    def test_made_up_replies_leave_the_database_alone(self):
        fields = [("del_mode", "0"), ("sys_id", "0"), ("nums", "7"), ("clen", "6"), ("olap", "0"),
                  ("title", "Never stored"), ("descr", ""), ("csize", "7"), ("clist", b64(escape(WHEEL_7))),
                  ("url", "")] + identity("made-up@example.com")
        count = len(self.client.systems())
        for hook in ("errorrow", "truncated", "unterminated", "noresult"):
            with self.subTest(hook):
                self.assertEqual(self.client.post(SYS_PUTDATA + "?hook=" + hook, fields)[0], 200)
        self.assertEqual(len(self.client.systems()), count)

    def test_file_hooks(self):
        path = "/files/autoupdates/package.bin"
        status, headers, body = self.client.request(path + "?hook=truncated")
        half = len(self.package) // 2
        self.assertEqual((status, headers["Content-Length"], body), (200, str(half), self.package[:half]))
        for hook in ("errorrow", "noresult", "unterminated", "wrongcsize"):
            with self.subTest(hook):
                self.assertEqual(self.client.request("/hook/%s%s" % (hook, path))[2], self.package)

    def test_unknown_or_conflicting_hooks(self):
        cases = [
            (SYS_GETLIST + "?hook=explode", {}),
            (SYS_GETLIST + "?hook=slow", {"X-Corvel-Hook": "errorrow"}),
            ("/hook/truncated" + SYS_GETLIST + "?hook=huge", {}),
        ]
        for path, headers in cases:
            with self.subTest(path=path, headers=headers):
                self.assertEqual(self.client.request(path, self.list_body(), headers=headers)[0], 400)
        self.assertEqual(self.client.request("/hook/errorrow/scripts/none.php", self.list_body())[0], 404)


class StartupTest(unittest.TestCase):
    def test_the_schema_is_made_once_and_entries_outlive_a_restart(self):
        service = Service()
        try:
            sys_id = service.client.put_system("lasting@example.com", WHEEL_7, 7, title="Lasting")[0]["id_systems"]
            self.assertGreater(int(sys_id), 0)
        finally:
            service.stop()
        with sqlite3.connect(service.db) as db:
            self.assertEqual(db.execute("PRAGMA user_version").fetchone()[0], 1)
            self.assertEqual({name for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")},
                             {"systems", "scenarios", "ratings", "sqlite_sequence"})
        again = Service(db=service.db)
        try:
            self.assertEqual(unb64(again.client.system(sys_id)["title"]), "Lasting")
        finally:
            again.stop()

    def test_refused_starts(self):
        folder = harness.new_folder()
        newer = os.path.join(folder, "newer.sqlite")
        with sqlite3.connect(newer) as db:
            db.execute("PRAGMA user_version = 99")
        garbage = os.path.join(folder, "garbage.sqlite")
        with open(garbage, "wb") as f:
            f.write(b"this is not a database at all, just some bytes" * 100)
        fresh = os.path.join(folder, "fresh.sqlite")
        cases = [
            ("a database of a newer schema", newer, [], "schema version 99"),
            ("a file that is not SQLite", garbage, [], "not a database"),
            ("test hooks on an address others reach", fresh, ["--test-hooks", "--host", "0.0.0.0"], "--test-hooks"),
            ("a files folder that is missing", fresh, ["--files", os.path.join(folder, "missing")], "not a folder"),
        ]
        for name, db, options, message in cases:
            with self.subTest(name):
                result = subprocess.run(
                    [sys.executable, "-B", SERVICE, "--db", db, "--files", folder, "--port", "0"]
                    + harness.certificate_options() + options, capture_output=True, text=True, timeout=15)
                self.assertEqual(result.returncode, 2)
                self.assertNotIn("port=", result.stdout)
                self.assertIn(message, result.stderr)

    def test_the_service_ends_when_its_standard_input_closes(self):
        service = Service()
        service.process.stdin.close()
        self.assertEqual(service.process.wait(10), 0)
        service.stop()


class ServeLibraryTest(unittest.TestCase):
    """The script a person starts the library with."""

    def free_port(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            return probe.getsockname()[1]

    def run_script(self, state):
        port = self.free_port()
        process, served = start([SERVE_LIBRARY, "--state", state, "--port", str(port), "--seed-demo"],
                                os.path.join(os.path.dirname(state), "serve-library.log"))
        self.addCleanup(stop, process)
        self.assertEqual(served, port)
        return process, port

    def test_a_person_gets_certificates_settings_and_the_demo_entries(self):
        state = os.path.join(harness.new_folder(), "state")
        process, port = self.run_script(state)
        settings = process.lines[process.lines.index("[SERVICE]"):][:3]
        ca = os.path.join(os.path.realpath(state), "ca.crt")
        self.assertEqual(settings, ["[SERVICE]", "Url=https://127.0.0.1:%d" % port, "CAFile=" + ca])

        client = Client(port, ca)
        systems = client.systems()
        self.assertEqual([(unb64(r["title"]), r["nums"], r["olap"], r["csize"]) for r in systems],
                         [("12 numbers, 3 if 3, 15 lines", "12", "3", "15")])
        lines = [[int(n) for n in line.split()] for line in client.system_text(systems[0]["id"]).splitlines()]
        self.assertEqual(len(lines), 15)
        for line in lines:
            self.assertEqual((len(set(line)), min(line) >= 1, max(line) <= 12), (6, True, True))
        # 3 if 3: every three of the twelve numbers stand together in a line.
        uncovered = [three for three in itertools.combinations(range(1, 13), 3)
                     if not any(set(three) <= set(line) for line in lines)]
        self.assertEqual(uncovered, [])
        scenarios = client.scenarios()
        self.assertEqual(len(scenarios), 1)
        self.assertTrue(unb64(client.call(SCR_GETDATA, [("scr_id", scenarios[0]["id"])])[0]["script"]).startswith(
            "FULL:0#RAND|"))
        stop(process)

        # A second start keeps the certificates and does not publish the demo twice.
        kept = {name: read_bytes(os.path.join(state, name)) for name in ("ca.crt", "server.crt", "server.key")}
        process, port = self.run_script(state)
        for name, content in kept.items():
            self.assertEqual(read_bytes(os.path.join(state, name)), content, name)
        client = Client(port, ca)
        self.assertEqual((len(client.systems()), len(client.scenarios())), (1, 1))

    def test_a_bad_option_is_refused(self):
        for arguments in (["--port", "http"], ["--port", "70000"], ["--colour"]):
            with self.subTest(arguments):
                result = subprocess.run([SERVE_LIBRARY] + arguments, capture_output=True, text=True, timeout=15)
                self.assertEqual(result.returncode, 2)
                self.assertIn("serve-library", result.stderr)


if __name__ == "__main__":
    unittest.main()
