#!/usr/bin/env python3
"""A unit that another account's job left, finished by the table's owner.

An administrator (root) runs a job over a table that belongs to nobody, in
nobody's folder: a creation over it (with a memo file and an index, or over
the table alone with a structure that adds both), a rebuild that gives it
its first order, a load of records. Or a colleague of the owner's group runs
a creation in the group's folder (set-group-id, umask 002). The job runs
under strace, which kills it (SIGKILL) at the Nth call of one kind that
makes, names or gives away a file or a folder, N = 1, 2, ... until it ends
by itself. After each kill the owner, and only the owner, uses the table as
its next run would:

  - reads it (dbftool records, then check): it must open, and be the old
    table as of its last commit or the new one whole, its orders sound;
  - opens it for writing (a load of no records): it must open, and then
    nothing may be left beside the table (no journal, no work folder);
  - every file of the table must still be the owner's (as root), or of the
    table's group and writable by it (the colleague's).

A unit killed half way used to leave its journal and its work folder the
job's account's, closed to the owner, whose next open, even to read, was
refused ("... la carpeta es de solo lectura") until that account came back.
dbftool has no order for COPY TO or PACK: those units, killed, are proven
in-process (UnitOfAnotherAccountTest).

    kill_other_account.py DBFTOOL [CASE [SHARE]]

CASE, a number from 1, runs that case alone; SHARE 1 its kills at openat,
2 those at the other calls (CTest runs them as shares).
Exit 0 when every kill leaves the owner a whole table and nothing else, 1
otherwise, 77 (skipped) where the process is not root or strace cannot
trace here.
"""
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing compiled into the sources
from dbf_header import header  # noqa: E402

# What makes, names, removes or gives away a file or a folder; a kill at
# a write falls, for these files, before the next of these anyway.
CALLS = ["openat", "mkdir", "mkdirat", "rename", "renameat", "renameat2", "link", "linkat", "unlink", "unlinkat",
         "rmdir", "fchown", "fchownat", "fchmod", "fchmodat"]

DBFTOOL = os.path.abspath(sys.argv[1])
CASE = int(sys.argv[2]) if len(sys.argv) > 2 else None
SHARE = int(sys.argv[3]) if len(sys.argv) > 3 else None

OWNER, GROUP, COLLEAGUE = 65534, 4242, 4244
OLD_FIELDS = [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0], ["NOTA", "M", 10, 0]]
OLD_PLAIN = [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0]]
OLD_ORDERS = [{"tag": "NUM", "key": "NUM"}, {"tag": "NOMBRE", "key": "NOMBRE"}]
NEW_FIELDS = [["CODIGO", "C", 8, 0], ["TEXTO", "M", 10, 0], ["IMPORTE", "N", 12, 2]]
NEW_ORDERS = [{"tag": "CODIGO", "key": "CODIGO"}]
ROWS, LOADED = 60, 30
TABLE = "K.dbf"

# LeakSanitizer cannot work under ptrace.
TRACED_ENV = dict(os.environ, ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"))


class Account:
    def __init__(self, name, uid, gid, groups, umask):
        self.name, self.uid, self.gid, self.groups, self.umask = name, uid, gid, groups, umask

    def run(self, args, folder, env=None):
        """args run as this account, in `folder` (the folders above it may
        be closed to it: names are given from there)."""
        kw = {} if self.uid == 0 else {"user": self.uid, "group": self.gid, "extra_groups": self.groups}
        return subprocess.run(args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              umask=self.umask, env=env, **kw)


ROOT = Account("root", 0, 0, [], 0o022)
NOBODY = Account("nobody", OWNER, OWNER, [], 0o027)
TEAM_OWNER = Account("el dueño", OWNER, OWNER, [GROUP], 0o002)
TEAM_COLLEAGUE = Account("el compañero", COLLEAGUE, COLLEAGUE, [GROUP], 0o002)


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)
    os.chmod(path, 0o644)


class Scenario:
    """old: the table before the job, made by the owner; job: the job's
    arguments after dbftool, run in the table's folder; states: what the
    table may be after a kill, (fields, records, tags) by name."""

    def __init__(self, name, runner, owner, folder_mode, old_fields, old_orders, job, states):
        self.name, self.runner, self.owner, self.folder_mode = name, runner, owner, folder_mode
        self.old_fields, self.old_orders, self.job, self.states = old_fields, old_orders, job, states

    def prepare(self, base):
        """The table folder, and the files the jobs read beside it (in
        `base`, reached as ../ from the folder)."""
        folder = os.path.join(base, "t")
        os.makedirs(folder)
        os.chown(folder, OWNER, GROUP if self.owner is TEAM_OWNER else OWNER)
        os.chmod(folder, self.folder_mode)
        write_json(os.path.join(base, "viejo.json"),
                   {"fields": self.old_fields, "orders": self.old_orders} if self.old_orders else self.old_fields)
        memo = any(f[1] == "M" for f in self.old_fields)
        write_json(os.path.join(base, "viejo-datos.json"),
                   [dict({"NUM": i, "NOMBRE": "nombre %d" % i}, **({"NOTA": "nota %d" % i} if memo else {}))
                    for i in range(1, ROWS + 1)])
        write_json(os.path.join(base, "nuevo.json"), {"fields": NEW_FIELDS, "orders": NEW_ORDERS})
        write_json(os.path.join(base, "orden.json"), [{"tag": "NUM", "key": "NUM"}])
        write_json(os.path.join(base, "cargar.json"), [{"NUM": 1000 + i, "NOMBRE": "cargado"} for i in range(LOADED)])
        write_json(os.path.join(base, "vacio.json"), [])
        for args in (["create", TABLE, "../viejo.json"], ["load", TABLE, "../viejo-datos.json"]):
            r = self.owner.run([DBFTOOL, *args], folder)
            if r.returncode != 0:
                sys.exit("fixture: dbftool %s: %s" % (args[0], r.stderr))
        if self.owner is TEAM_OWNER:
            # The team's table: its group writes it.
            for name in os.listdir(folder):
                os.chmod(os.path.join(folder, name), 0o664)
        return folder

    def judge(self, folder):
        """What the owner finds after a kill: a state's name, or what is wrong."""
        r = self.owner.run([DBFTOOL, "records", TABLE, "--json"], folder)
        if r.returncode != 0:
            return "%s no puede leer la tabla: %s" % (self.owner.name, r.stderr.strip()[-400:])
        try:
            listed = len(json.loads(r.stdout))
        except ValueError:
            return "records: salida que no es JSON"
        chk = self.owner.run([DBFTOOL, "check", TABLE], folder)
        if chk.returncode != 0:
            return "check: " + (chk.stdout + chk.stderr).strip()[-400:]
        tags = int(chk.stdout.split("clean: ")[1].split()[0]) if "clean: " in chk.stdout else 0
        names, count = header(os.path.join(folder, TABLE))
        for state, (fields, records, orders) in self.states.items():
            if names == [f[0] for f in fields] and count == records == listed and tags == orders:
                return state
        return "campos %s, %d registros (%d leídos), %d órdenes" % (names, count, listed, tags)

    def leftovers(self, folder, state):
        """What is beside the table once its owner has opened it for writing."""
        r = self.owner.run([DBFTOOL, "load", TABLE, "../vacio.json"], folder)
        if r.returncode != 0:
            return ["%s no puede escribir la tabla: %s" % (self.owner.name, r.stderr.strip()[-400:])]
        memo = any(f[1] == "M" for f in self.states[state][0])
        left = set(os.listdir(folder)) - {TABLE, "K.cdx"} - ({"K.fpt"} if memo else set())
        return sorted(n for n in left if not self.private_work_folder(folder, n))

    def private_work_folder(self, folder, name):
        """The killed job's own work folder, where it was writing the new
        files: closed to every other account, it waits for a run of that
        account's (the kill loops as root prove that one removes it). What a
        unit keeps for the table is never private."""
        if not re.fullmatch(r"\.trasvase-obra\.[1-9][0-9]*\.[0-9a-z]{8}", name):
            return False
        st = os.lstat(os.path.join(folder, name))
        return stat.S_ISDIR(st.st_mode) and st.st_uid == self.runner.uid and st.st_mode & 0o077 == 0

    def strangers(self, folder):
        """The files of the table that are not as the owner needs them."""
        out = []
        for name in sorted(n for n in os.listdir(folder) if n in (TABLE, "K.fpt", "K.cdx")):
            st = os.lstat(os.path.join(folder, name))
            if self.runner is ROOT and (st.st_uid, st.st_gid) != (OWNER, OWNER):
                out.append("%s de %d:%d" % (name, st.st_uid, st.st_gid))
            elif self.runner is not ROOT and (st.st_gid != GROUP or not st.st_mode & 0o020):
                out.append("%s de %d:%d %o" % (name, st.st_uid, st.st_gid, st.st_mode & 0o7777))
        return out


NEW = (NEW_FIELDS, 0, 1)
SCENARIOS = [
    Scenario("root crea sobre la tabla de nobody con memos e índice", ROOT, NOBODY, 0o755, OLD_FIELDS, OLD_ORDERS,
             ["create", TABLE, "../nuevo.json"], {"vieja": (OLD_FIELDS, ROWS, 2), "nueva": NEW}),
    Scenario("root crea sobre la tabla sola de nobody, con memos y órdenes", ROOT, NOBODY, 0o755, OLD_PLAIN, [],
             ["create", TABLE, "../nuevo.json"], {"vieja": (OLD_PLAIN, ROWS, 0), "nueva": NEW}),
    Scenario("root da su primera orden a la tabla de nobody", ROOT, NOBODY, 0o755, OLD_PLAIN, [],
             ["reindex", TABLE, "--orders", "../orden.json"],
             {"vieja": (OLD_PLAIN, ROWS, 0), "nueva": (OLD_PLAIN, ROWS, 1)}),
    Scenario("root carga registros en la tabla de nobody", ROOT, NOBODY, 0o755, OLD_FIELDS, OLD_ORDERS,
             ["load", TABLE, "../cargar.json"],
             {"vieja": (OLD_FIELDS, ROWS, 2), "nueva": (OLD_FIELDS, ROWS + LOADED, 2)}),
    Scenario("un compañero del grupo crea sobre la tabla del dueño", TEAM_COLLEAGUE, TEAM_OWNER, 0o2775, OLD_FIELDS,
             OLD_ORDERS, ["create", TABLE, "../nuevo.json"], {"vieja": (OLD_FIELDS, ROWS, 2), "nueva": NEW}),
]


def strace_works():
    try:
        r = ROOT.run(["strace", "-qq", "-o", "/dev/null", "true"], "/", env=TRACED_ENV)
        return r.returncode == 0
    except OSError:
        return False


def startup_opens(account, folder):
    """The files the program opens before it does anything (its libraries):
    a kill there changes nothing, so the opens are counted from past them."""
    r = account.run(["strace", "-f", "-qq", "-o", "/dev/stderr", "-e", "trace=openat", DBFTOOL], folder,
                    env=TRACED_ENV)
    return sum(1 for line in r.stderr.splitlines() if "openat(" in line)


def copy_folder(template, case):
    """The template copied as it is: owners, groups, modes (a table's
    folder holds files only)."""
    if os.path.exists(case):
        shutil.rmtree(case)
    os.mkdir(case)
    for name in os.listdir(template):
        shutil.copy2(os.path.join(template, name), os.path.join(case, name))
    for path in [os.path.join(case, name) for name in os.listdir(case)] + [case]:
        st = os.lstat(os.path.join(template, os.path.relpath(path, case)))
        os.chown(path, st.st_uid, st.st_gid)
        os.chmod(path, st.st_mode & 0o7777)


def main():
    if os.geteuid() != 0:
        print("kill_other_account: another account is made by dropping root; skipped")
        return 77
    if not strace_works():
        print("kill_other_account: strace cannot trace here; skipped")
        return 77
    try:
        NOBODY.run([DBFTOOL], "/")
    except PermissionError:
        print("kill_other_account: nobody cannot run %s here; skipped" % DBFTOOL)
        return 77
    if CASE is not None and not 1 <= CASE <= len(SCENARIOS) or SHARE not in (None, 1, 2):
        print("kill_other_account: no hay caso %s, tanda %s (hay %d casos de 2 tandas)" % (CASE, SHARE, len(SCENARIOS)))
        return 2
    failures = []
    runs = kills = 0
    base = tempfile.mkdtemp(prefix="vrk-otra-cuenta-")
    try:
        for number, sc in enumerate(SCENARIOS, 1):
            if CASE and CASE != number:
                continue
            work = os.path.join(base, "caso%d" % number)
            os.makedirs(work)
            # The accounts reach the table's folder and the files of the
            # jobs from here down only.
            os.chmod(work, 0o755)
            template = sc.prepare(os.path.join(work, "plantilla"))
            os.chmod(os.path.join(work, "plantilla"), 0o755)
            first = {"openat": startup_opens(sc.runner, template) + 1}
            seen = {}
            for call in [c for c in CALLS if not SHARE or (SHARE == 1) == (c == "openat")]:
                for n in range(first.get(call, 1), 5000):
                    case = os.path.join(work, "plantilla", "caso")
                    copy_folder(template, case)
                    r = sc.runner.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                                       "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, n), DBFTOOL, *sc.job],
                                      case, env=TRACED_ENV)
                    runs += 1
                    if r.returncode not in (-9, 137):
                        if r.returncode != 0:
                            failures.append("%s: %s sin matar terminó con %d: %s" % (sc.name, call, r.returncode,
                                                                                     r.stderr.strip()))
                        break
                    kills += 1
                    where = "%s: muerto en %s n.º %d" % (sc.name, call, n)
                    state = sc.judge(case)
                    if state not in sc.states:
                        seen["fallida"] = seen.get("fallida", 0) + 1
                        failures.append("%s: %s" % (where, state))
                        continue
                    seen[state] = seen.get(state, 0) + 1
                    left = sc.leftovers(case, state)
                    if left:
                        failures.append("%s (%s): queda %s" % (where, state, left))
                    alien = sc.strangers(case)
                    if alien:
                        failures.append("%s (%s): no son del dueño %s" % (where, state, alien))
            shutil.rmtree(os.path.join(work, "plantilla", "caso"), ignore_errors=True)
            print("%s: %s" % (sc.name, ", ".join("%s %d" % kv for kv in sorted(seen.items()))))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("%d runs, %d kills" % (runs, kills))
    for f in failures:
        print("FALLO: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
