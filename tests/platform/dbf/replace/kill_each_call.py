#!/usr/bin/env python3
"""A table's files replaced in one unit, proven from outside the program.

Each job that replaces a table's files (a creation over a table, with its
orders and without, over a table with a memo file and an index and over one
without them, over a table whose last unit was cut short by a kill, and a
new table where there was none) runs under strace, which kills it (SIGKILL) at
the Nth call of one kind that changes a file or a folder: for every such
kind, N = 1, 2, ... until the job ends by itself. After each kill the table
is opened by the table tool as the next run would: it must be the old table
as of its last commit or the new one whole, its orders sound, and the folder
must hold nothing the kill left, once a table of it has been opened for
writing (the next run's sweep).

    kill_each_call.py DBFTOOL [CASE]

CASE, a number from 1, runs that case alone (CTest runs them as shares);
KILL_EACH_CALL_ONLY=TEXT runs only the cases whose name holds TEXT.

Exit 0 when every kill leaves one of the two tables, 1 otherwise, 77
(skipped) where strace cannot trace here.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing compiled into the sources
from dbf_header import header  # noqa: E402

# What changes files or folders; a kill at a call that only reads or locks
# falls before the next of these anyway.
CALLS = ["openat", "write", "pwrite64", "ftruncate", "fsync", "fdatasync", "rename", "renameat",
         "renameat2", "link", "linkat", "unlink", "unlinkat", "mkdir", "mkdirat", "rmdir", "utimensat"]

DBFTOOL = sys.argv[1]
CASE = int(sys.argv[2]) if len(sys.argv) > 2 else None
failures = []
stats = {"runs": 0, "kills": 0}


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


# LeakSanitizer cannot work under ptrace: the sanitizer build's leak check
# is left to its other tests.
TRACED_ENV = dict(os.environ, ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"))


def traced(call, n, args):
    """args run under strace, killed at the nth call of that kind."""
    return run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, n), *args], env=TRACED_ENV)


def dbftool(*args):
    return run([DBFTOOL, *args])


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)


OLD_FIELDS = [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0], ["NOTA", "M", 10, 0]]
OLD_PLAIN = [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0]]
NEW_FIELDS = [["CODIGO", "C", 8, 0], ["TEXTO", "M", 10, 0], ["IMPORTE", "N", 12, 2]]
NEW_PLAIN = [["CODIGO", "C", 8, 0], ["IMPORTE", "N", 12, 2]]
OLD_ORDERS = [{"tag": "NUM", "key": "NUM"}, {"tag": "NOMBRE", "key": "NOMBRE"}]
NEW_ORDERS = [{"tag": "CODIGO", "key": "CODIGO"}]
MEMO = "TEXTO"  # the new table's memo field


def make_old(folder, fields, orders, rows=60):
    """The old table, committed: `rows` records."""
    table = os.path.join(folder, "J.dbf")
    definition = os.path.join(folder, "..", "viejo.json")
    write_json(definition, {"fields": fields, "orders": orders} if orders else fields)
    data = os.path.join(folder, "..", "viejo-datos.json")
    memo = any(f[1] == "M" for f in fields)
    write_json(data, [dict({"NUM": i, "NOMBRE": "nombre %d" % i}, **({"NOTA": "nota %d" % i} if memo else {}))
                      for i in range(1, rows + 1)])
    for args in (["create", table, definition], ["load", table, data]):
        r = dbftool(*args)
        if r.returncode != 0:
            sys.exit("fixture: dbftool %s: %s" % (args[0], r.stderr))
    return table


def snapshot(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        p = os.path.join(folder, name)
        out[name] = "<carpeta>" if os.path.isdir(p) else open(p, "rb").read()
    return out


def hot_unit(folder, table):
    """A unit cut short: a load of 30 rows killed after its journal holds
    them and before its commit ends (at its last fdatasync of the table)."""
    data = os.path.join(folder, "..", "caliente.json")
    write_json(data, [{"NUM": 1000 + i, "NOMBRE": "sin terminar"} for i in range(30)])
    # Kill at successive fdatasyncs until the journal stays behind.
    for n in range(1, 200):
        r = traced("fdatasync", n, [DBFTOOL, "load", table, data])
        if r.returncode == 0:
            break
        if os.path.exists(os.path.join(folder, "J.vrj")):
            return True
    return False


class Scenario:
    def __init__(self, name, old_fields, old_orders, new_definition, new_fields, new_orders, hot=False, fresh=False):
        self.name, self.old_fields, self.old_orders = name, old_fields, old_orders
        self.new_definition, self.new_fields, self.new_orders = new_definition, new_fields, new_orders
        self.hot, self.fresh = hot, fresh

    def prepare(self, base):
        folder = os.path.join(base, "t")
        os.makedirs(folder)
        table = os.path.join(folder, "J.dbf")
        definition = os.path.join(base, "nuevo.json")
        write_json(definition, self.new_definition)
        if not self.fresh:
            make_old(folder, self.old_fields, self.old_orders)
            if self.hot and not hot_unit(folder, table):
                sys.exit("fixture: no hot journal for " + self.name)
        return folder, table, definition

    def job(self, table, definition):
        return [DBFTOOL, "create", table, definition]

    def judge(self, folder, table, killed_at):
        """The table after a kill: old (as of its last commit) or new, whole.
        The check opens it as the next run would (a cut unit rolled back
        first) and proves its orders against its records."""
        chk = dbftool("check", table)
        if chk.returncode != 0:
            if self.fresh and "J.dbf" not in os.listdir(folder) and "no existe" in chk.stderr:
                return "ninguna"
            return "check: " + (chk.stdout + chk.stderr).strip()[-300:]
        m = re.search(r"clean: (\d+) tags", chk.stdout)
        tags = int(m.group(1)) if m else 0
        names, count = header(table)
        if names == [f[0] for f in self.old_fields]:
            if count != 60:
                return "tabla vieja con %d registros" % count
            state, orders = "vieja", self.old_orders
        elif names == [f[0] for f in self.new_fields]:
            if count:
                return "tabla nueva con %d registros" % count
            state, orders = "nueva", self.new_orders
        else:
            return "campos %s" % names
        if tags != len(orders or []):
            return "tabla %s con %d órdenes" % (state, tags)
        return state

    def leftovers(self, folder):
        """What is left once a table of the folder has been opened for
        writing, besides the table's own files."""
        table = os.path.join(folder, "J.dbf")
        if not os.path.exists(table):
            return sorted(os.listdir(folder))
        r = dbftool("load", table, EMPTY)
        if r.returncode != 0:
            return ["load: " + r.stderr.strip()]
        names = set(os.listdir(folder)) - {"J.dbf", "J.cdx"}
        fields, _ = header(table)
        if "J.fpt" in names and (MEMO in fields or any(f[1] == "M" for f in self.old_fields)):
            names.discard("J.fpt")  # a creation without memos leaves the old memo file alone
        return sorted(names)


SCENARIOS = [
    Scenario("sobre tabla con memos e índice, con órdenes", OLD_FIELDS, OLD_ORDERS,
             {"fields": NEW_FIELDS, "orders": NEW_ORDERS}, NEW_FIELDS, NEW_ORDERS),
    Scenario("sobre tabla con memos e índice, sin órdenes", OLD_FIELDS, OLD_ORDERS, NEW_PLAIN, NEW_PLAIN, []),
    Scenario("sobre tabla sola, con memos y órdenes", OLD_PLAIN, [],
             {"fields": NEW_FIELDS, "orders": NEW_ORDERS}, NEW_FIELDS, NEW_ORDERS),
    Scenario("sobre tabla con una unidad cortada", OLD_PLAIN, OLD_ORDERS,
             {"fields": NEW_FIELDS, "orders": NEW_ORDERS}, NEW_FIELDS, NEW_ORDERS, hot=True),
    Scenario("tabla nueva", [], [], {"fields": NEW_FIELDS, "orders": NEW_ORDERS}, NEW_FIELDS, NEW_ORDERS, fresh=True),
]


def strace_works():
    try:
        return run(["strace", "-qq", "-o", "/dev/null", "true"], env=TRACED_ENV).returncode == 0
    except OSError:
        return False


def startup_opens():
    """The files the program opens before it does anything (its libraries):
    a kill there changes nothing, so the opens are counted from past them."""
    log = os.path.join(tempfile.gettempdir(), "vrk-kill-arranque.%d" % os.getpid())
    try:
        run(["strace", "-f", "-qq", "-o", log, "-e", "trace=openat", DBFTOOL], env=TRACED_ENV)
        with open(log) as f:
            return sum(1 for line in f if "openat(" in line)
    finally:
        if os.path.exists(log):
            os.remove(log)


def main():
    global EMPTY
    if not strace_works():
        print("kill_each_call: strace cannot trace here; skipped")
        return 77
    only = os.environ.get("KILL_EACH_CALL_ONLY")
    if CASE is not None and not 1 <= CASE <= len(SCENARIOS):
        print("kill_each_call: no hay caso %d (hay %d)" % (CASE, len(SCENARIOS)))
        return 2
    base = tempfile.mkdtemp(prefix="vrk-kill-")
    EMPTY = os.path.join(base, "vacio.json")
    write_json(EMPTY, [])
    first = {"openat": startup_opens() + 1}
    try:
        for number, sc in enumerate(SCENARIOS, 1):
            if (only and only not in sc.name) or (CASE and CASE != number):
                continue
            seen = {}
            # Made once and copied for each run: a copy is the same table
            # to its journal, which judges by bytes.
            template = os.path.join(base, "plantilla")
            if os.path.exists(template):
                shutil.rmtree(template)
            made = sc.prepare(template)
            for call in CALLS:
                for n in range(first.get(call, 1), 5000):
                    case = os.path.join(base, "caso")
                    if os.path.exists(case):
                        shutil.rmtree(case)
                    shutil.copytree(template, case, symlinks=True)
                    folder, table, arg = (os.path.join(case, os.path.relpath(p, template)) for p in made)
                    r = traced(call, n, sc.job(table, arg))
                    stats["runs"] += 1
                    killed = r.returncode in (-9, 137)
                    if not killed:
                        if r.returncode != 0:
                            failures.append("%s: %s sin matar terminó con %d: %s" % (sc.name, call, r.returncode,
                                                                                     r.stderr.strip()))
                        break
                    stats["kills"] += 1
                    state = sc.judge(folder, table, (call, n))
                    seen[state] = seen.get(state, 0) + 1
                    if state not in ("vieja", "nueva", "ninguna"):
                        failures.append("%s: muerto en %s n.º %d: %s" % (sc.name, call, n, state))
                        continue
                    if state == "ninguna":
                        # No table yet: the next run is the creation again.
                        again = run(sc.job(table, arg))
                        state = sc.judge(folder, table, None) if again.returncode == 0 else again.stderr.strip()
                        if state != "nueva":
                            failures.append("%s: muerto en %s n.º %d, otra vez: %s" % (sc.name, call, n, state))
                            continue
                    left = sc.leftovers(folder)
                    if left:
                        failures.append("%s: muerto en %s n.º %d (%s): queda %s" % (sc.name, call, n, state, left))
            print("%s: %s" % (sc.name, ", ".join("%s %d" % kv for kv in sorted(seen.items()))))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("%d runs, %d kills" % (stats["runs"], stats["kills"]))
    for f in failures:
        print("FALLO: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
