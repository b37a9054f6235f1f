#!/usr/bin/python3
"""Independent readers of our DBF/FPT files.

Writes tables with our code (ReadersFixture write), reads them with
python3-dbfread and python3-dbf and compares them with the values written;
then writes a table with memos with python3-dbf and reads it with our code
(ReadersFixture dump). Exit 77 (skipped) only when a module is missing.
"""
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile

try:
    import dbf
    import dbfread
except ImportError as e:  # the Debian packages python3-dbf and python3-dbfread
    print("skipped: %s" % e)
    sys.exit(77)

FIXTURE = sys.argv[1]
failures = []

ENCODINGS = {"ansi": "cp1252", "plain": "cp1252", "oem": "cp850", "dos437": "cp437"}


def check(cond, what):
    if not cond:
        failures.append(what)


def norm(ftype, value):
    """One comparable form; None stands for a blank field."""
    if isinstance(value, str):
        value = value.rstrip(" ") if ftype == "C" else value
    if ftype in ("C", "M"):
        return value or None
    if ftype == "N":
        return None if value in (None, 0) else float(value)
    if ftype == "D":
        if isinstance(value, (datetime.date,)):
            return value.isoformat()
        return value or None
    if ftype == "L":
        return True if value is True else None
    return value


def same(ftype, a, b):
    a, b = norm(ftype, a), norm(ftype, b)
    if ftype == "N" and a is not None and b is not None:
        return math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-9)
    return a == b


def compare_records(reader, name, fields, expected, got):
    check(len(expected) == len(got), "%s %s: %d records, expected %d" % (reader, name, len(got), len(expected)))
    for i, (e, g) in enumerate(zip(expected, got)):
        for f in fields:
            fname, ftype = f["name"], f["type"]
            check(same(ftype, e[fname], g[fname]),
                  "%s %s record %d field %s: %.200r, expected %.200r" % (reader, name, i + 1, fname, g[fname], e[fname]))


def with_dbfread(folder, name, table):
    t = dbfread.DBF(os.path.join(folder, name + ".dbf"), load=True)
    check(t.encoding == ENCODINGS[name], "dbfread %s: encoding %s" % (name, t.encoding))
    got_fields = [(f.name, f.type, f.length, f.decimal_count) for f in t.fields]
    want_fields = [(f["name"], f["type"], f["length"], f["decimals"]) for f in table["fields"]]
    check(got_fields == want_fields, "dbfread %s: fields %r" % (name, got_fields))
    live = [r["values"] for r in table["records"] if not r["deleted"]]
    gone = [r["values"] for r in table["records"] if r["deleted"]]
    compare_records("dbfread", name, table["fields"], live, [dict(r) for r in t.records])
    compare_records("dbfread", name + " (deleted)", table["fields"], gone, [dict(r) for r in t.deleted])


def with_dbf(folder, name, table):
    t = dbf.Table(os.path.join(folder, name + ".dbf"))
    t.open(dbf.READ_ONLY)
    try:
        check(t.codepage.name == ENCODINGS[name], "dbf %s: code page %s" % (name, t.codepage.name))
        for f in table["fields"]:
            info = t.field_info(f["name"].lower())
            check((chr(info[0]), info[1], info[2]) == (f["type"], f["length"], f["decimals"]),
                  "dbf %s: field %s is %r" % (name, f["name"], info[:3]))
        got = []
        deleted = []
        for rec in t:
            got.append({f["name"]: rec[f["name"].lower()] for f in table["fields"]})
            deleted.append(dbf.is_deleted(rec))
        compare_records("dbf", name, table["fields"], [r["values"] for r in table["records"]], got)
        check(deleted == [r["deleted"] for r in table["records"]], "dbf %s: deleted flags %r" % (name, deleted))
    finally:
        t.close()


def written_by_dbf(folder, codepage):
    """A FoxPro table with memos written by python3-dbf; returns what it wrote."""
    path = os.path.join(folder, "pydbf_%s.dbf" % codepage)
    t = dbf.Table(path, "nombre C(12); importe N(12,2); fecha D; activo L; notas M",
                  dbf_type="fp", codepage=codepage)
    rows = [
        ("Añil Çé", 1234.5, datetime.date(2023, 12, 31), True, "Memo con acentos: áéíóú ñ\r\nsegunda línea"),
        ("largo", -0.25, None, False, "x" * 3000),
        ("vacío", 0, datetime.date(1950, 1, 1), True, ""),
        ("borrado", 7, datetime.date(2001, 2, 3), False, "se borra"),
    ]
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    dbf.delete(t[3])
    t.close()
    names = ["NOMBRE", "IMPORTE", "FECHA", "ACTIVO", "NOTAS"]
    return path, [{"deleted": i == 3, "values": dict(zip(names, row))} for i, row in enumerate(rows)]


def main():
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([FIXTURE, "write", folder], check=True, stdout=subprocess.PIPE).stdout
        tables = json.loads(out.decode("utf-8"))
        check(sorted(tables) == sorted(ENCODINGS), "tables written: %r" % sorted(tables))
        for name, table in tables.items():
            with_dbfread(folder, name, table)
            with_dbf(folder, name, table)

        for codepage in ("cp1252", "cp850"):
            path, rows = written_by_dbf(folder, codepage)
            out = subprocess.run([FIXTURE, "dump", path], check=True, stdout=subprocess.PIPE).stdout
            ours = json.loads(out.decode("utf-8"))
            check(ours["ansi"] == (codepage == "cp1252"), "ours %s: ansi %r" % (codepage, ours["ansi"]))
            types = {f["name"]: f["type"] for f in ours["fields"]}
            check(list(types) == ["NOMBRE", "IMPORTE", "FECHA", "ACTIVO", "NOTAS"], "ours: fields %r" % list(types))
            fields = [{"name": n, "type": t} for n, t in types.items()]
            compare_records("ours " + codepage, "pydbf", fields, [r["values"] for r in rows],
                            [r["values"] for r in ours["records"]])
            check([r["deleted"] for r in ours["records"]] == [r["deleted"] for r in rows],
                  "ours %s: deleted flags" % codepage)

    for f in failures:
        print("FAIL: " + f)
    print("%d tables compared, %d differences" % (len(ENCODINGS) + 2, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
