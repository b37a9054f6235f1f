#!/usr/bin/python3
"""Independent readers of every catalogue table.

catalogo_lectores writes the models and a sample company through the typed
classes and prints what it wrote; python3-dbfread must read every .dbf with
the declared fields and those values, and Perl's XBase::Index
(cdx_keys.pl) must list every tag of every .cdx in the order of our own
navigation. Exit 77 (skipped) only when a reader is missing.
Usage: check_catalogo.py catalogo_lectores cdx_keys.pl
"""
import datetime
import json
import math
import os
import subprocess
import sys
import tempfile

try:
    import dbfread
except ImportError as e:  # the Debian package python3-dbfread
    print("skipped: %s" % e)
    sys.exit(77)

FIXTURE, CDX_KEYS = sys.argv[1], sys.argv[2]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def norm(ftype, value):
    """One comparable form; None stands for a blank field."""
    if ftype == "C" and isinstance(value, str):
        value = value.rstrip(" ")
    if ftype in ("C", "M"):
        return value or None
    if ftype == "N":
        return None if value in (None, 0) else float(value)
    if ftype == "D":
        if isinstance(value, datetime.date):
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


def compare_records(name, fields, expected, got):
    check(len(expected) == len(got), "%s: %d records, expected %d" % (name, len(got), len(expected)))
    for i, (e, g) in enumerate(zip(expected, got)):
        for f in fields:
            fname, ftype = f["name"], f["type"]
            check(same(ftype, e[fname], g.get(fname)),
                  "%s record %d field %s: %.120r, expected %.120r" % (name, i + 1, fname, g.get(fname), e[fname]))


def with_dbfread(folder, name, table):
    t = dbfread.DBF(os.path.join(folder, name + ".dbf"), load=True)
    check(t.encoding == "cp1252", "%s: encoding %s" % (name, t.encoding))
    got_fields = [(f.name, f.type, f.length, f.decimal_count) for f in t.fields]
    want_fields = [(f["name"], f["type"], f["length"], f["decimals"]) for f in table["fields"]]
    check(got_fields == want_fields, "%s: fields %r, expected %r" % (name, got_fields, want_fields))
    live = [r["values"] for r in table["records"] if not r["deleted"]]
    gone = [r["values"] for r in table["records"] if r["deleted"]]
    compare_records(name, table["fields"], live, [dict(r) for r in t.records])
    compare_records(name + " (deleted)", table["fields"], gone, [dict(r) for r in t.deleted])


def with_perl(folder, name, table):
    """Compares the tags; returns the number of keys compared."""
    cdx = os.path.join(folder, name + ".cdx")
    if not table["tags"]:
        check(not os.path.exists(cdx), "%s: an index for a table without orders" % name)
        return 0
    out = subprocess.run(["perl", CDX_KEYS, cdx, os.path.join(folder, name + ".dbf")], check=True,
                         stdout=subprocess.PIPE).stdout.decode("cp1252")

    def by_tag(lines):
        tags = {}
        for line in lines:
            tags.setdefault(line.split("\t", 1)[0], []).append(line)
        return tags

    want, have = by_tag(table["orders"]), by_tag(out.splitlines())
    for tag in table["tags"]:
        check(have.get(tag, []) == want.get(tag, []),
              "%s tag %s: perl %.300r, ours %.300r" % (name, tag, have.get(tag), want.get(tag)))
    check(set(have) <= set(table["tags"]), "%s: tags %r" % (name, sorted(have)))
    return sum(len(v) for v in want.values())


def main():
    keys = 0
    with tempfile.TemporaryDirectory() as folder:
        out = subprocess.run([FIXTURE, folder], check=True, stdout=subprocess.PIPE).stdout
        tables = json.loads(out.decode("utf-8"))
        for name, table in tables.items():
            with_dbfread(folder, name, table)
            keys += with_perl(folder, name, table)
    for f in failures:
        print("FAIL: " + f)
    print("%d tables, %d keys compared, %d differences" % (len(tables), keys, len(failures)))
    return 1 if failures or keys == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
