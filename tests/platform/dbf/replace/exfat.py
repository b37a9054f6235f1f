#!/usr/bin/env python3
"""The data layer on the files of a USB stick, on a real mount: an exFAT
image mounted through FUSE (exfat-fuse), where no file has a second name,
none is made without a name, a rename cannot promise not to replace, and a
file removed while open stays under a hidden name until it is closed.

There, tables are created over tables with their orders and without, a
product folder is written twice (the second time copying the models over
the company's tables), a package's accounts and entries are imported, and
the in-process kill tests of table replacement run with their scratch
folders on the stick; the tables must check clean, and no work folder,
journal or hidden name may be left anywhere.

    exfat.py DBFTOOL PRODUCTO PAQUETE IMPORTA [TEST_PLATFORM_DBF] [PART]

PART runs one part alone, on a stick of its own (CTest runs them as entries
of their own): "programas" the tables, the product folder and the imports;
"sustitucion K/N" share K of N of the kill tests. Without it, all of them.

Exit 0 done, 1 a fault, 77 (skipped) where no exFAT image can be mounted
here (not root, no /dev/fuse, no losetup or exfat-fuse).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

DBFTOOL, PRODUCTO, PAQUETE, IMPORTA = sys.argv[1:5]
TESTS = sys.argv[5] if len(sys.argv) > 5 else None
PART = sys.argv[6:]
failures = []


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def must(args, what):
    r = run(args)
    if r.returncode != 0:
        failures.append("%s: estado %d: %s" % (what, r.returncode, (r.stdout + r.stderr).strip()[-600:]))
    return r


def mount(base):
    """The mount point of a new exFAT image, with how to take it down; None
    where this machine cannot."""
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        return None
    for tool in ("losetup", "mkfs.exfat", "mount.exfat-fuse", "umount"):
        if not shutil.which(tool):
            return None
    image, point = os.path.join(base, "memoria.img"), os.path.join(base, "memoria")
    os.mkdir(point)
    with open(image, "wb") as f:
        f.truncate(256 << 20)
    if run(["mkfs.exfat", image]).returncode != 0:
        return None
    loop = run(["losetup", "-f", "--show", image])
    if loop.returncode != 0:
        return None
    device = loop.stdout.strip()
    if run(["mount.exfat-fuse", device, point]).returncode != 0:
        run(["losetup", "-d", device])
        return None

    def down():
        run(["umount", point])
        run(["losetup", "-d", device])

    return point, down


def leftovers(root):
    """Work folders, journals and hidden names anywhere under root."""
    out = []
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            if name.startswith((".trasvase-obra", ".fuse_hidden")) or name.endswith((".vrj", ".vrk", ".vrg", ".tmp")):
                out.append(os.path.relpath(os.path.join(folder, name), root))
    return out


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)


def tables(root):
    folder = os.path.join(root, "tablas")
    os.mkdir(folder)
    table = os.path.join(folder, "J.dbf")
    old_table = {"fields": [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0], ["NOTA", "M", 10, 0]],
            "orders": [{"tag": "NUM", "key": "NUM"}, {"tag": "NOMBRE", "key": "NOMBRE"}]}
    write_json(os.path.join(root, "s.json"), old_table)
    write_json(os.path.join(root, "d.json"), [{"NUM": i, "NOMBRE": "n%d" % i, "NOTA": "nota %d" % i} for i in range(60)])
    write_json(os.path.join(root, "n.json"), {"fields": [["CODIGO", "C", 8, 0], ["TEXTO", "M", 10, 0]],
                                              "orders": [{"tag": "CODIGO", "key": "CODIGO"}]})
    write_json(os.path.join(root, "p.json"), [["CODIGO", "C", 8, 0]])
    must([DBFTOOL, "create", table, os.path.join(root, "s.json")], "crear")
    must([DBFTOOL, "load", table, os.path.join(root, "d.json")], "cargar")
    must([DBFTOOL, "create", table, os.path.join(root, "n.json")], "crear encima con órdenes")
    must([DBFTOOL, "check", table], "comprobar")
    must([DBFTOOL, "create", table, os.path.join(root, "p.json")], "crear encima sin órdenes")
    if os.path.exists(os.path.join(folder, "J.cdx")):
        failures.append("una creación sin órdenes dejó el índice viejo")
    write_json(os.path.join(root, "vacio.json"), [])
    must([DBFTOOL, "load", table, os.path.join(root, "vacio.json")], "abrir para escribir")


def product(root):
    paquete, producto = os.path.join(root, "Fentorix"), os.path.join(root, "VRK")
    must([PAQUETE, paquete, "1", "40", "7", "--demostracion"], "paquete")
    must([PRODUCTO, producto, "1", "--importacion", paquete, "--tipos"], "producto")
    must([IMPORTA, producto, "1", "01", "cuentas"], "importar cuentas")
    must([IMPORTA, producto, "1", "01", "asientos", "--numeros", "1", "40"], "importar asientos")
    must([DBFTOOL, "check", os.path.join(producto, "VRK001")], "comprobar la empresa")
    # Again over the company: the models' tables copied over its own.
    must([PRODUCTO, producto, "1", "--importacion", paquete, "--tipos"], "producto otra vez")
    must([DBFTOOL, "check", os.path.join(producto, "VRK001")], "comprobar la empresa otra vez")


def main():
    base = tempfile.mkdtemp(prefix="vrk-exfat-")
    try:
        mounted = mount(base)
        if not mounted:
            print("exfat: no se puede montar una imagen exFAT aquí; omitido")
            return 77
        point, down = mounted
        try:
            if not PART or PART[0] == "programas":
                tables(point)
                product(point)
            if TESTS and (not PART or PART[0] == "sustitucion"):
                scratch = os.path.join(point, "pruebas")
                os.mkdir(scratch)
                env = dict(os.environ, TMPDIR=scratch)
                if PART:
                    share, total = (int(x) for x in PART[1].split("/"))
                    env.update(GTEST_TOTAL_SHARDS=str(total), GTEST_SHARD_INDEX=str(share - 1))
                # On a real stick the fake one adds nothing.
                r = run([TESTS, "--gtest_filter=TableReplace.*:*TableReplaceKilled.*/OnThisSystem*"], env=env)
                if r.returncode != 0:
                    failures.append("TableReplace en exFAT: " + r.stdout[-2000:])
            left = leftovers(point)
            if left:
                failures.append("queda: %s" % left)
        finally:
            down()
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for f in failures:
        print("FALLO: " + f)
    if not failures:
        print("exfat: tablas, producto, importaciones y pruebas de sustitución sin fallos ni restos")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
