#!/usr/bin/python3
"""An independent reader of the report exports: python3-dbfread.

Prints the header's version and code-page bytes, the fields and every
record, one line each, in a form the tests compare as text. Exit 77 when
dbfread is missing. Usage: lee_dbf.py FILE.dbf
"""
import sys

try:
    import dbfread
except ImportError:
    sys.exit(77)

path = sys.argv[1]
with open(path, "rb") as f:
    head = f.read(32)
encoding = {0x02: "cp850", 0x03: "cp1252"}.get(head[29], "ascii")
table = dbfread.DBF(path, encoding=encoding, char_decode_errors="strict")
print("version %02x marca %02x" % (head[0], head[29]))
print(" ".join("%s:%s%d.%d" % (f.name, f.type, f.length, f.decimal_count) for f in table.fields))
for rec in table:
    out = []
    for name, value in rec.items():
        if isinstance(value, float):
            value = "%.2f" % value
        elif hasattr(value, "isoformat"):
            value = value.isoformat()
        out.append("%s=%s" % (name, value))
    print("|".join(out))
