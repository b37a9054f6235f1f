#!/usr/bin/env python3
"""The programs on a table whose index is damaged: each says so and ends
with its error status; none is ended by a signal (an exception that found no
handler aborts with status 134).

  indice_danado.py DBFTOOL INFORME PRODUCTO
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def tag_headers(cdx):
    """The offset of every tag header, from the tag directory's leaf."""
    data = open(cdx, "rb").read()
    root = struct.unpack_from("<I", data, 0)[0]
    node = data[root:root + 512]
    count = struct.unpack_from("<H", node, 2)[0]
    rec_mask = struct.unpack_from("<I", node, 14)[0]
    rec_bytes = node[23]
    offsets = []
    for i in range(count):
        entry = int.from_bytes(node[24 + i * rec_bytes:24 + (i + 1) * rec_bytes], "little")
        offsets.append(entry & rec_mask)
    return offsets


def damage(cdx, offset, data):
    with open(cdx, "r+b") as f:
        f.seek(offset)
        f.write(data)


def flip(cdx, offset):
    with open(cdx, "r+b") as f:
        f.seek(offset)
        b = f.read(1)
        f.seek(offset)
        f.write(bytes([b[0] ^ 0xFF]))


def run(args, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, errors="replace", env=env, timeout=300)


def main():
    dbftool, informe, producto = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as d:
        # A table of the tool's own, numeric key.
        with open(os.path.join(d, "s.json"), "w") as f:
            f.write('{"fields":[["ID","N",6,0],["NOMBRE","C",20,0]],"orders":[{"tag":"ID","key":"ID"}]}')
        with open(os.path.join(d, "d.tsv"), "w") as f:
            f.write("ID\tNOMBRE\n" + "".join(f"{i}\tn{i}\n" for i in range(1, 40)))
        for args in (["create", "T.dbf", "s.json"], ["load", "T.dbf", "d.tsv"]):
            r = run([dbftool] + args, d)
            if r.returncode != 0:
                print("set-up failed:", args, r.stdout, r.stderr)
                return 1
        # A product folder, for the report over its company list.
        r = run([producto, os.path.join(d, "VRK"), "1"], d)
        if r.returncode != 0:
            print("producto failed:", r.stderr)
            return 1
        # Its company list, copied and given an index on the company's number.
        comun = os.path.join(d, "VRK", "Comun")
        empresas = next(os.path.join(comun, n) for n in os.listdir(comun) if n.lower() == "empresas.dbf")
        shutil.copy(empresas, os.path.join(d, "E.dbf"))
        with open(os.path.join(d, "o.json"), "w") as f:
            f.write('[{"name":"NUMERO","key":"NUMERO"}]')
        r = run([dbftool, "reindex", "E.dbf", "--orders", "o.json"], d)
        if r.returncode != 0:
            print("reindex failed:", r.stdout, r.stderr)
            return 1
        bin_folder = os.path.join(d, "VRK", "bin")
        listados = next(os.path.join(bin_folder, n) for n in os.listdir(bin_folder) if n.lower() == "listados.dbf")

        programs = [
            ("dbftool check", os.path.join(d, "T.cdx"), lambda: run([dbftool, "check", "T.dbf"], d)),
            ("informe lista", os.path.join(d, "E.cdx"),
             lambda: run([informe, "lista", listados, "EMPRESAS", "E.dbf", "--pdf", os.path.join(d, "e.pdf")], d)),
        ]
        for name, cdx, go in programs:
            pristine = open(cdx, "rb").read()
            tag = tag_headers(cdx)[0]
            root = struct.unpack_from("<I", pristine, tag)[0]
            cases = [
                ("key length 1", lambda: damage(cdx, tag + 12, b"\x01\x00"), True),
                ("byte 34 of the tag header flipped", lambda: flip(cdx, tag + 34), False),
                ("byte 34 of the tag's root node flipped", lambda: flip(cdx, root + 34), False),
                ("tag's root past the end", lambda: damage(cdx, tag, struct.pack("<I", 0x7FFFFE00)), True),
            ]
            for what, harm, must_complain in cases:
                with open(cdx, "wb") as f:
                    f.write(pristine)
                harm()
                r = go()
                said = (r.stdout + r.stderr).strip()
                if r.returncode < 0 or r.returncode >= 128:
                    failures.append(f"{name}, {what}: ended by a signal (status {r.returncode}): {said[-300:]}")
                elif must_complain and (r.returncode == 0 or "dañad" not in said):
                    failures.append(f"{name}, {what}: status {r.returncode}, said {said[-300:]!r}")
            with open(cdx, "wb") as f:
                f.write(pristine)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
