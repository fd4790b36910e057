"""Demo entries for a fresh library: a 12-number system that holds every
three of its numbers in one of its 15 lines, and a one-line scenario. They are
published through the library calls themselves, once: a database that has
any entry of the demo author is left as it is."""

import base64

import library_db
import scenarios_library
import systems_library
from library_text import Form

DEMO_MAIL = "demo@corvel.invalid"
DEMO_AUTHOR = "Corvel demo"
DEMO_APP = "CorvelLotto6x48"

SYSTEM_TITLE = "12 numbers, 3 if 3, 15 lines"
SYSTEM_LINES = [
    "01 02 03 07 08 09", "01 02 04 06 09 10", "01 02 05 09 11 12", "01 03 04 05 07 12", "01 03 04 08 11 12",
    "01 03 06 07 10 11", "01 05 06 08 10 12", "02 03 04 05 08 10", "02 03 06 08 11 12", "02 04 05 06 07 12",
    "02 04 07 10 11 12", "03 04 05 06 09 11", "03 04 05 09 10 12", "04 06 07 08 09 12", "05 07 08 09 10 11",
]
SCENARIO_TITLE = "Демо: чётные за 10 тиражей"
SCENARIO_TEXT = "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Чётные за 10 тиражей\r\n"


def _escape(text):
    # The demo texts hold no character the program would escape but "\r\n".
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def _identity():
    return dict(appid=DEMO_APP, appver="1.0", hwdid="0", cl_name=DEMO_AUTHOR, cl_mail=DEMO_MAIL, cl_lcid="1049")


def seed(path):
    """Publishes the demo entries unless the demo author has published before;
    tells whether it did."""
    connection = library_db.connect(path)
    try:
        for table in ("systems", "scenarios"):
            if connection.execute("SELECT 1 FROM %s WHERE owner_key = ?" % table, (DEMO_MAIL,)).fetchone():
                return False
        text = "".join(line + "\r\n" for line in SYSTEM_LINES)
        systems_library.put_data(connection, Form(dict(
            _identity(), del_mode="0", sys_id="0", nums="12", clen="6", olap="3", title=SYSTEM_TITLE,
            descr=_escape("Every three of the 12 numbers stand together in one line.\r\n"
                          "Каждые три из 12 чисел стоят вместе в одной строке."),
            csize=str(len(SYSTEM_LINES)), clist=base64.b64encode(_escape(text).encode("utf-8")).decode("ascii"),
            url="")))
        scenarios_library.put_script(connection, Form(dict(
            _identity(), del_mode="0", scr_id="-1", scr_uniapps="1", scr_publics="1", scr_title=SCENARIO_TITLE,
            scr_descr="Один шаг: случайная комбинация из чётных за 10 тиражей.", scr_script=_escape(SCENARIO_TEXT))))
        return True
    finally:
        connection.close()
