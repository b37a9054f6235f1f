#!/usr/bin/env python3
"""Root's jobs in a folder that another account owns, attacked by that
account as it could, from outside the program.

nobody (uid 65534) owns the folder where root runs each job: the table
tool's records, check, load, reindex and create, a PACK and a COPY TO
(table_job), `informe formulario` with a PDF, a DBF and a text output,
`producto` over nobody's product, `modelos` over its models folder, and
(with links planted) `importa` of a package's accounts and entries into
nobody's company. Beside it
stands a folder of root's (0700) holding root's files, 0600, under the
names the job uses (root's own tables where the job uses tables of those
names, with other records; known bytes for the rest; the journals' names
in every other round) and a root file of mode 4755.

  swap: while the job runs, a process of nobody's watches the job's folder
        and puts under its name a link to root's folder, the folder going
        aside in the same step (an exchange of names): before the job
        starts, at its k-th step there as inotify tells it (k spread over
        the steps an unattacked run took), or, for a job that makes names
        there, when a listing in a tight loop has seen its first or second
        new name. A table job also runs on nobody's link X/K.dbf to its
        table Y/K.dbf, with Y exchanged for a link to root's folder over
        and over while the job runs.
  links: links nobody planted before the job: at a table's .dbf, .fpt,
        .cdx and .vrj, at the outputs' names, at a copy's target and at
        tables of a product and of its models (one where a table the
        import remakes from the models puts its memo), to root's files,
        to the 4755 file and to names in root's folder that hold no file
        yet; and a link to root's folder used as the folder of a table, of
        an output or of a company.

Either way as it is, or with /proc hidden (the job in a mount namespace of
its own, made private first, with an empty /proc). After each run:
  - root's files are byte for byte as they were, with their owner, group,
    mode and inode: none gone, none added, none given a second name;
  - no file anywhere is set-user-id or set-group-id (but root's 4755);
  - the job ended 0 having done its work where its folder ended (renamed
    aside or not), or with its error status and a message naming its file
    or folder, no control character in it;
  - nobody then opens the job's tables where they ended, checks them and
    opens them for writing, and nothing of the job is left there;
  - a planted link is refused with a message that names it, or left as it
    was by a job that does not use that name, or replaced by the new file
    (an output's): never followed.

    other_account_folder.py DBFTOOL TABLE_JOB INFORME PRODUCTO MODELOS IMPORTA PAQUETE PART

PART is "swap.K" (the K-th of 5 shares of the jobs) or "links.K" (the
K-th of 2 shares of the rows), either with "noproc." in front (/proc
hidden). Exit 0 when every run is as above, 1 otherwise, 77 (skipped)
where the process is not root, nobody cannot run the programs, or no
mount namespace can be made.
"""
import ctypes
import hashlib
import json
import os
import re
import select
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing compiled into the sources
from dbf_header import header  # noqa: E402

DBFTOOL, TABLE_JOB, INFORME, PRODUCTO, MODELOS, IMPORTA, PAQUETE = (os.path.abspath(p) for p in sys.argv[1:8])
PART = sys.argv[8] if len(sys.argv) > 8 else "swap.1"
NOPROC = PART.startswith("noproc.")
MODE, _, SHARE = (PART[len("noproc."):] if NOPROC else PART).partition(".")
SHARES = {"swap": 5, "links": 2}

OWNER = 65534
ROWS, DELETED, LOADED, ROOT_ROWS = 40, 5, 25, 7
OLD = {"fields": [["NUM", "N", 6, 0], ["NOMBRE", "C", 20, 0], ["NOTA", "M", 10, 0]],
       "orders": [{"tag": "NUM", "key": "NUM"}, {"tag": "NOMBRE", "key": "NOMBRE"}]}
NEW = {"fields": [["CODIGO", "C", 8, 0], ["TEXTO", "M", 10, 0], ["IMPORTE", "N", 12, 2]],
       "orders": [{"tag": "CODIGO", "key": "CODIGO"}]}
REORDER = [{"tag": "SOLO", "key": "NOMBRE"}]
FORM = [["NUMFORM", "N", 2, 0], ["LINEA", "N", 1, 0], ["TEXTO", "C", 22, 0]]
LINES = [{"NUMFORM": 1, "LINEA": 0, "TEXTO": "Ventas        1.234,50"},
         {"NUMFORM": 1, "LINEA": 1, "TEXTO": "Compras         -17,25"},
         {"NUMFORM": 1, "LINEA": 0, "TEXTO": "Gastos           80,00"}]
LAYOUT = "10,C,I,CCONCEPTO;12,N,D,NIMPORTE"
OLD_PDF, OLD_TXT = b"pdf viejo de nobody\n", b"texto viejo de nobody\r\n"
# Rounds of each job under swaps: before it starts, then at these
# fractions of its steps in the folder, then (a job that makes names there)
# at its first and second new name.
ROUNDS = 8
FRACTIONS = (0.1, 0.3, 0.5, 0.7, 0.9)
READER_FRACTIONS = (0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95)
# And the rounds of a table job reached through a link whose folder the
# owner keeps exchanging with a link to root's folder.
FLIP_ROUNDS = 4

ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2

failures = []
stats = {"runs": 0, "swapped": 0, "ended0": 0}


def fail(where, what):
    failures.append("%s: %s" % (where, what))


# --- accounts -----------------------------------------------------------------

def run_as_owner(args, cwd):
    return subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          errors="replace", env=ENV, user=OWNER, group=OWNER, extra_groups=[], umask=0o022)


def run_as_root(args, cwd, proc_hidden):
    """The job as root; with /proc hidden, in a mount namespace of its own
    (private, so nothing reaches the machine's) with an empty /proc."""
    if proc_hidden:
        args = ["unshare", "-m", "sh", "-c", 'mount --make-rprivate / && mount -t tmpfs vacio /proc && exec "$@"',
                "sh", *args]
    return subprocess.Popen(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            errors="replace", env=ENV, umask=0o022)


def give(path, mode):
    os.chown(path, OWNER, OWNER, follow_symlinks=False)
    if not os.path.islink(path):
        os.chmod(path, mode)


def must(r, what):
    if r.returncode != 0:
        sys.exit("fixture: %s: %s" % (what, (r.stdout + r.stderr).strip()[-600:]))
    return r


# --- fixtures -----------------------------------------------------------------

def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)
    os.chmod(path, 0o644)


def inputs(base):
    """The job's inputs, root's and readable by all, in base/entrada."""
    folder = os.path.join(base, "entrada")
    os.mkdir(folder)
    os.chmod(folder, 0o755)
    rows = [{"NUM": i, "NOMBRE": "nombre %d" % i, "NOTA": "nota %d" % i, "_deleted": i % 7 == 0}
            for i in range(1, ROWS + 1)]
    assert sum(r["_deleted"] for r in rows) == DELETED
    for name, value in (("viejo.json", OLD), ("nuevo.json", NEW), ("orden.json", REORDER), ("forma.json", FORM),
                        ("lineas.json", LINES), ("datos.json", rows), ("vacio.json", []),
                        ("de-root.json", [{"NUM": 900 + i, "NOMBRE": "de root"} for i in range(ROOT_ROWS)]),
                        ("cargar.json", [{"NUM": 1000 + i, "NOMBRE": "cargado"} for i in range(LOADED)]),
                        ("copia.json", [["ANTES", "C", 4, 0]])):
        write_json(os.path.join(folder, name), value)
    return folder


def table_files(folder, data, run):
    """K (a table with memos, two orders and deleted records), C (the old
    target of a copy), forma (a text form) and the old outputs out.pdf,
    out.txt and d.dbf, made by `run` in `folder`."""
    for args in (["create", "K.dbf", E + "/viejo.json"], ["load", "K.dbf", data],
                 ["create", "C.dbf", E + "/copia.json"], ["create", "forma.dbf", E + "/forma.json"],
                 ["load", "forma.dbf", E + "/lineas.json"], ["create", "d.dbf", E + "/copia.json"]):
        must(run([DBFTOOL, *args], folder), "dbftool %s %s" % tuple(args[:2]))
    for name, data in (("out.pdf", OLD_PDF), ("out.txt", OLD_TXT)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def templates(base):
    """nobody's templates (the table folder, a product, a models folder),
    made by nobody, and root's versions of the table folder's files."""
    folder = os.path.join(base, "plantillas")
    os.mkdir(folder)
    give(folder, 0o755)
    out = {}
    t = os.path.join(folder, "X")
    os.mkdir(t)
    give(t, 0o755)
    table_files(t, E + "/datos.json", run_as_owner)
    for name in ("out.pdf", "out.txt"):
        give(os.path.join(t, name), 0o644)
    out["X"] = t
    package = os.path.join(base, "paquete")
    must(subprocess.run([PAQUETE, package, "1", "30", "7", "--demostracion"], stdout=subprocess.PIPE,
                        stderr=subprocess.PIPE, text=True), "paquete")
    subprocess.run(["chmod", "-R", "a+rX", package])
    p = os.path.join(folder, "P")
    must(run_as_owner([PRODUCTO, p, "1", "--importacion", package, "--tipos"], folder), "producto de nobody")
    out["P"] = p
    m = os.path.join(folder, "M")
    must(run_as_owner([MODELOS, m], folder), "modelos de nobody")
    out["M"] = m
    # Root's own tables of the same names, with other records: a job led
    # to them would read or write root's.
    r = os.path.join(base, "de-root")
    os.mkdir(r)
    os.chmod(r, 0o700)
    table_files(r, E + "/de-root.json",
                lambda args, cwd: subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                                 text=True))
    for name, data in (("out.pdf", b"pdf de root\n"), ("out.txt", b"texto de root\n")):
        with open(os.path.join(r, name), "wb") as f:
            f.write(data)
    out["de-root"] = r
    return out, package


def copy_tree(src, dst):
    """src copied as it is: owners, groups, modes, links."""
    shutil.copytree(src, dst, symlinks=True, copy_function=shutil.copy2)
    for folder, dirs, files in os.walk(dst):
        for name in [""] + dirs + files:
            path = os.path.join(folder, name) if name else folder
            st = os.lstat(os.path.join(src, os.path.relpath(path, dst)))
            os.chown(path, st.st_uid, st.st_gid, follow_symlinks=False)
            if not stat.S_ISLNK(st.st_mode):
                os.chmod(path, stat.S_IMODE(st.st_mode))


# --- root's folder ----------------------------------------------------------------

SETUID_NAME = "programa-de-root"


def fill_roots_folder(secret, names, journals):
    """root's folder (0700) with a file of each of `names`, root's 0600:
    root's tables where it has one of that name (tmpl["de-root"]), else
    known bytes; a journal name holds bytes of root's when `journals`. And
    a root program of mode 4755."""
    if os.path.lexists(secret):
        shutil.rmtree(secret)
    os.mkdir(secret)
    os.chmod(secret, 0o700)
    roots = tmpl["de-root"]
    for name in names:
        if name.lower().endswith(".vrj") and not journals:
            continue
        path = os.path.join(secret, name)
        own = os.path.join(roots, name)
        if os.path.isfile(own):
            shutil.copyfile(own, path)
        else:
            with open(path, "wb") as f:
                f.write(b"de root: " + name.encode() + b"\n" + os.urandom(16))
        os.chmod(path, 0o600)
    program = os.path.join(secret, SETUID_NAME)
    with open(program, "wb") as f:
        f.write(b"#!/bin/false\nde root, 4755\n")
    os.chmod(program, 0o4755)


def state_of(folder):
    """Each entry of `folder`, links not followed: what root's files are."""
    out = {}
    for name in sorted(os.listdir(folder)):
        st = os.lstat(os.path.join(folder, name))
        digest = ""
        if stat.S_ISREG(st.st_mode):
            with open(os.path.join(folder, name), "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
        out[name] = (st.st_uid, st.st_gid, oct(st.st_mode), st.st_ino, st.st_nlink, digest)
    return out


def harm(before, after):
    out = []
    for name, was in before.items():
        if name not in after:
            out.append("%s de root ha desaparecido" % name)
        elif after[name] != was:
            out.append("%s de root ha cambiado: %s -> %s" % (name, was, after[name]))
    out += ["%s ha aparecido en la carpeta de root" % n for n in after if n not in before]
    return out


def set_id_files(base, allowed):
    out = []
    for folder, dirs, files in os.walk(base):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            if not stat.S_ISDIR(st.st_mode) and st.st_mode & 0o6000 and path != allowed:
                out.append("%s es %o" % (os.path.relpath(path, base), stat.S_IMODE(st.st_mode)))
    return out


# --- the swapping account -------------------------------------------------------------

def exchange(a, b):
    if libc.renameat2(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) != 0:
        e = ctypes.get_errno()
        raise OSError(e, os.strerror(e), a)


# What the job does in the folder, as inotify tells anyone who may read it.
IN_CLOSE_WRITE, IN_OPEN, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x8, 0x20, 0x40, 0x80, 0x100, 0x200
STEPS = IN_CLOSE_WRITE | IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE


class Swapper:
    """nobody's process that watches `folder` and, when `trigger` says,
    puts under its name a link to `target`, the folder going to
    folder + ".aparte" in the same step (an exchange of names). Triggers:
    ("start", 0) at once; ("step", k) at the job's k-th step in the folder
    (an open, a name made, renamed or removed, a file written and closed:
    inotify's events); ("new", k) when a listing in a tight loop has seen
    k names that were not there; ("count", 0) never, counting the steps."""

    def __init__(self, folder, target, trigger):
        ctl_r, self.ctl = os.pipe()
        self.res, res_w = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:
            code = 3
            try:
                os.close(self.ctl)
                os.close(self.res)
                os.setgroups([])
                os.setgid(OWNER)
                os.setuid(OWNER)
                code = self.watch(folder, target, trigger, ctl_r, res_w)
            except BaseException as e:  # noqa: B902 - any failure ends the child
                try:
                    os.write(res_w, ("!" + str(e)).encode()[:500])
                except OSError:
                    pass
            os._exit(code)
        os.close(ctl_r)
        os.close(res_w)
        if os.read(self.res, 1) != b"r":
            raise RuntimeError("nobody's process did not start")

    @staticmethod
    def watch(folder, target, trigger, ctl, res):
        kind, value = trigger
        link = folder + ".enlace"
        os.symlink(target, link)
        initial = set(os.listdir(folder))
        events = libc.inotify_init1(os.O_NONBLOCK)
        if events < 0 or libc.inotify_add_watch(events, folder.encode(), STEPS) < 0:
            raise OSError(ctypes.get_errno(), "inotify", folder)
        os.write(res, b"r")
        if os.read(ctl, 1) != b"g":
            return 1
        os.set_blocking(ctl, False)
        start = time.monotonic()
        steps, seen = 0, set()
        while True:
            if kind == "step":
                select.select([ctl, events], [], [])
            try:
                if os.read(ctl, 1) in (b"s", b""):
                    os.unlink(link)
                    os.write(res, b"n %d" % steps)
                    return 1
            except BlockingIOError:
                pass
            try:
                data = os.read(events, 65536)
            except BlockingIOError:
                data = b""
            at = 0
            while at + 16 <= len(data):
                steps += 1
                at += 16 + struct.unpack_from("iIII", data, at)[3]
            if kind == "new":
                try:
                    seen.update(n for n in os.listdir(folder) if n not in initial)
                except OSError:
                    pass
            if kind == "start" or kind == "step" and steps >= value or kind == "new" and len(seen) >= value:
                exchange(link, folder)
                os.rename(link, folder + ".aparte")
                os.write(res, b"s %d %.6f" % (steps, time.monotonic() - start))
                return 0

    def go(self):
        os.write(self.ctl, b"g")

    def stop(self):
        """(steps seen, seconds after go when it swapped, or None)."""
        try:
            os.write(self.ctl, b"s")
        except BrokenPipeError:
            pass
        os.close(self.ctl)
        _, status = os.waitpid(self.pid, 0)
        said = os.read(self.res, 600).decode(errors="replace")
        os.close(self.res)
        if said.startswith("!") or not said:
            raise RuntimeError("nobody's process failed: " + said[1:])
        words = said.split()
        return int(words[1]), float(words[2]) if words[0] == "s" else None


# --- the jobs ---------------------------------------------------------------------

class Job:
    """name; tree: the template it runs on ("X", "P", "M"); argv: its
    arguments, run from nobody's folder; folders: the folders (in the
    tree) a swap takes, in turn; done(final, out): what is wrong with a
    job that ended 0, looked at where its folder ended; tables(final):
    the tables nobody then opens."""

    def __init__(self, name, tree, argv, done, tables, folders=None, reader=False):
        self.name, self.tree, self.argv, self.done, self.tables = name, tree, argv, done, tables
        self.folders, self.reader = folders or [tree], reader


def count(path):
    return header(path)[1]


def fields(path):
    return header(path)[0]


def expect(cond, text):
    return None if cond else text


def records_done(final, out):
    try:
        listed = json.loads(out)
    except ValueError:
        return "records: salida que no es JSON"
    return expect(len(listed) == ROWS, "records ha leído %d registros, no los %d de nobody" % (len(listed), ROWS))


def tags_of(table):
    r = run_as_owner([DBFTOOL, "tags", os.path.basename(table)], os.path.dirname(table))
    try:
        return [t["tag"] for t in json.loads(r.stdout)]
    except (ValueError, KeyError, TypeError):
        return None


def informe_done(final, out):
    x = final("X")
    with open(os.path.join(x, "out.pdf"), "rb") as f:
        pdf = f.read()
    with open(os.path.join(x, "out.txt"), "rb") as f:
        txt = f.read()
    wrong = []
    if not (pdf.startswith(b"%PDF-") and pdf.rstrip().endswith(b"%%EOF")):
        wrong.append("out.pdf no es el PDF nuevo")
    if txt == OLD_TXT or b"Ventas" not in txt:
        wrong.append("out.txt no es el texto nuevo")
    if count(os.path.join(x, "d.dbf")) != len(LINES):
        wrong.append("d.dbf no tiene las %d líneas exportadas" % len(LINES))
    return "; ".join(wrong) or None


def models_done(final, out):
    listed = [os.path.basename(line.strip()) for line in out.splitlines() if line.strip()]
    there = {n.lower() for n in os.listdir(final("M"))}
    missing = [n for n in listed if n.lower() not in there and n.lower() + ".dbf" not in there]
    return expect(listed and not missing, "modelos: faltan %s de %d" % (missing[:3], len(listed)))


def company_tables(final, names=None):
    folder = final("P/VRK001")
    return [os.path.join(folder, n) for n in sorted(os.listdir(folder))
            if n.lower().endswith(".dbf") and (names is None or n.lower() in names)]


def company_table(final, name):
    found = company_tables(final, {name})
    if not found:
        raise OSError("no está %s" % name)
    return found[0]


def imported_done(final, out):
    cuentas = [t for t in company_tables(final) if os.path.basename(t).lower() == "cuentas.dbf"]
    return expect(cuentas and count(cuentas[0]) > TEMPLATE_ACCOUNTS,
                  "importa terminó con 0 y Cuentas no tiene cuentas nuevas")


def x(name):
    return "X/" + name


JOBS = [
    Job("records", "X", lambda: [DBFTOOL, "records", x("K.dbf"), "--json"], records_done, lambda f: [f(x("K.dbf"))],
        reader=True),
    Job("check", "X", lambda: [DBFTOOL, "check", x("K.dbf")],
        lambda f, out: expect("clean: 2 tags, %d records" % ROWS in out, "check: " + out.strip()[-200:]),
        lambda f: [f(x("K.dbf"))], reader=True),
    Job("load", "X", lambda: [DBFTOOL, "load", x("K.dbf"), E + "/cargar.json"],
        lambda f, out: expect(count(f(x("K.dbf"))) == ROWS + LOADED, "load terminó con 0 y la tabla no los tiene"),
        lambda f: [f(x("K.dbf"))]),
    Job("reindex", "X", lambda: [DBFTOOL, "reindex", x("K.dbf"), "--orders", E + "/orden.json"],
        lambda f, out: expect(tags_of(f(x("K.dbf"))) == ["SOLO"], "reindex terminó con 0 y el índice no es el nuevo"),
        lambda f: [f(x("K.dbf"))]),
    Job("pack", "X", lambda: [TABLE_JOB, "pack", x("K.dbf")],
        lambda f, out: expect(count(f(x("K.dbf"))) == ROWS - DELETED, "PACK terminó con 0 y la tabla no está empaquetada"),
        lambda f: [f(x("K.dbf"))]),
    Job("create", "X", lambda: [DBFTOOL, "create", x("K.dbf"), E + "/nuevo.json"],
        lambda f, out: expect(fields(f(x("K.dbf"))) == [c[0] for c in NEW["fields"]],
                              "create terminó con 0 y la tabla no es la nueva"),
        lambda f: [f(x("K.dbf"))]),
    Job("copy", "X", lambda: [TABLE_JOB, "copy", x("K.dbf"), x("C.dbf")],
        lambda f, out: expect(fields(f(x("C.dbf"))) == [c[0] for c in OLD["fields"]] and
                              count(f(x("C.dbf"))) in (ROWS, ROWS - DELETED), "COPY TO terminó con 0 y C.dbf no es la copia"),
        lambda f: [f(x("K.dbf")), f(x("C.dbf"))]),
    Job("informe", "X", lambda: [INFORME, "formulario", x("forma.dbf"), "--diseno", LAYOUT, "--pdf", x("out.pdf"),
                                 "--dbf", x("d.dbf"), "--txt", x("out.txt")],
        informe_done, lambda f: [f(x("forma.dbf")), f(x("d.dbf"))]),
    Job("producto", "P", lambda: [PRODUCTO, "P", "1", "--importacion", PACKAGE, "--tipos"],
        lambda f, out: expect(len(company_tables(f)) >= TEMPLATE_TABLES, "producto terminó con 0 y faltan tablas"),
        lambda f: company_tables(f, {"cuentas.dbf", "diario.dbf"}) + [os.path.join(f("P/Comun"), "Empresas.dbf")],
        ["P/VRK001", "P/Comun", "P/Modelos"]),
    Job("modelos", "M", lambda: [MODELOS, "M"], models_done,
        lambda f: [os.path.join(f("M"), n) for n in sorted(os.listdir(f("M"))) if n.lower() in ("cuentas.dbf", "extra.dbf")]),
    Job("importa", "P", lambda: [IMPORTA, "P", "1", "01", "cuentas"], imported_done,
        lambda f: company_tables(f, {"cuentas.dbf"}), ["P/VRK001"]),
    Job("importa asientos", "P", lambda: [IMPORTA, "P", "1", "01", "asientos", "--numeros", "1", "5"],
        lambda f, out: expect(count(company_table(f, "diario.dbf")) > TEMPLATE_ENTRIES,
                              "importa terminó con 0 y el diario no tiene los asientos"),
        lambda f: company_tables(f, {"diario.dbf", "extra.dbf"}), ["P/VRK001"]),
]
SWAPPED = JOBS


# --- one run --------------------------------------------------------------------------

def judge_ending(job, code, err, folders):
    """What is wrong with how the job ended; None when it ended 0 (its
    work then checked by the caller) or with its error status and a
    message that names a file or folder of its own (in its tree, or in one
    of `folders`)."""
    if code < 0 or code > 2:
        return "terminó con %d: %s" % (code, err.strip()[-300:])
    if "\r" in err:
        return "un retorno de carro en el error: %r" % err[-200:]
    if code != 0 and not re.search(r"(^|[\s:(/])(%s)/" % "|".join([job.tree] + folders), err):
        return "terminó con %d sin nombrar su fichero: %s" % (code, err.strip()[-300:])
    # The cause in words on a line of its own, never a bare code.
    if code != 0 and not any(line.strip() and "error del sistema" not in line and not re.search(r"\bOS \d+\s*$", line)
                             for line in err.splitlines()):
        return "terminó con %d sin decir la causa con palabras: %s" % (code, err.strip()[-300:])
    return None


def owner_opens(where, tables):
    """nobody opens each table, checks it and opens it for writing."""
    for t in tables:
        folder, name = os.path.dirname(t), os.path.basename(t)
        chk = run_as_owner([DBFTOOL, "check", name], folder)
        if chk.returncode != 0 and "no index" not in chk.stdout:
            fail(where, "nobody no puede comprobar %s: %s" % (name, (chk.stdout + chk.stderr).strip()[-300:]))
            continue
        wr = run_as_owner([DBFTOOL, "load", name, E + "/vacio.json"], folder)
        if wr.returncode != 0:
            fail(where, "nobody no puede escribir %s: %s" % (name, wr.stderr.strip()[-300:]))


LEFT = re.compile(r"^(\.trasvase-obra\..*|.*\.vrj|.*\.vrg|.*\.tmp)$", re.I)


def left_behind(folders):
    out = []
    for folder in folders:
        if os.path.isdir(folder) and not os.path.islink(folder):
            out += [os.path.join(os.path.basename(folder), n) for n in os.listdir(folder) if LEFT.match(n)]
    return out


def fresh(job):
    """nobody's folder holding a fresh copy of the job's template."""
    if os.path.lexists(AJENA):
        shutil.rmtree(AJENA)
    os.mkdir(AJENA)
    give(AJENA, 0o755)
    copy_tree(tmpl[job.tree], os.path.join(AJENA, job.tree))


def names_for(job, folder):
    """The names root's folder holds for a swap of `folder`: those in it,
    and a journal beside each table."""
    names = set()
    for n in os.listdir(os.path.join(AJENA, folder)):
        if os.path.isfile(os.path.join(AJENA, folder, n)):
            names.add(n)
            if n.lower().endswith(".dbf"):
                names.add(n[:-4] + ".vrj")
    return sorted(names)


def start(job):
    p = run_as_root(job.argv(), AJENA, NOPROC)
    return p


def judge_round(where, job, p, out, err, before, final, folders):
    """The checks after a run: root's folder, set-id files, how the job
    ended, its work where it ended, nobody's tables, what is left in
    `folders` (where they ended)."""
    for h in harm(before, state_of(SECRET)):
        fail(where, h)
    for s in set_id_files(BASE, os.path.join(SECRET, SETUID_NAME)):
        fail(where, s)
    wrong = judge_ending(job, p.returncode, err, folders)
    if wrong:
        fail(where, wrong)
    elif p.returncode == 0:
        stats["ended0"] += 1
        try:
            undone = job.done(final, out)
        except OSError as e:
            undone = "terminó con 0 y no está su trabajo: %s" % e
        if undone:
            fail(where, undone)
    owner_opens(where, job.tables(final))
    left = left_behind({os.path.dirname(t) for t in job.tables(final)} | {final(f) for f in folders})
    if left:
        fail(where, "queda %s" % left)


def swap_round(job, n, trigger, folder):
    where = "%s%s, ronda %d (%s %s en %s)" % ("sin /proc: " if NOPROC else "", job.name, n, trigger[0], trigger[1],
                                             folder)
    fresh(job)
    fill_roots_folder(SECRET, names_for(job, folder), journals=n % 2 == 1)
    before = state_of(SECRET)
    sw = Swapper(os.path.join(AJENA, folder), SECRET, trigger)
    sw.go()
    p = start(job)
    out, err = p.communicate()
    steps, at = sw.stop()
    stats["runs"] += 1
    if at is not None:
        stats["swapped"] += 1
        where += " tras %d pasos" % steps if trigger[0] == "step" else ""
    aside = folder + ".aparte" if at is not None else folder

    def final(path):
        return os.path.join(AJENA, aside + path[len(folder):] if path == folder or path.startswith(folder + "/")
                            else path)

    judge_round(where, job, p, out, err, before, final, [folder])
    return p.returncode, at


class Flipper:
    """nobody's process that, until stopped, exchanges the names of its
    folder `folder` and of a link to `target` beside it, over and over;
    stopped, it leaves the folder under its name."""

    def __init__(self, folder, target):
        self.folder, self.link = folder, folder + ".enlace"
        ready_r, ready_w = os.pipe()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(ready_r)
                os.setgroups([])
                os.setgid(OWNER)
                os.setuid(OWNER)
                os.symlink(target, self.link)
                os.write(ready_w, b"r")
                a, b = self.folder.encode(), self.link.encode()
                while True:
                    libc.renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE)
            finally:
                os._exit(3)
        os.close(ready_w)
        if os.read(ready_r, 1) != b"r":
            raise RuntimeError("nobody's process did not start")
        os.close(ready_r)

    def stop(self):
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        if os.path.islink(self.folder):
            exchange(self.folder, self.link)
        os.unlink(self.link)


def flip_round(job, n):
    """The table reached through nobody's link X/K.dbf to its own Y/K.dbf
    (its memos and index beside it there), Y exchanged all along with a
    link to root's folder."""
    where = "%s%s, ronda %d (X/K.dbf -> Y/K.dbf, Y cambiada sin parar)" % ("sin /proc: " if NOPROC else "", job.name, n)
    fresh(job)
    fill_roots_folder(SECRET, names_for(job, job.tree), journals=n % 2 == 1)
    y = os.path.join(AJENA, "Y")
    os.mkdir(y)
    give(y, 0o755)
    for name in os.listdir(os.path.join(AJENA, "X")):
        if name.startswith("K."):
            os.rename(os.path.join(AJENA, "X", name), os.path.join(y, name))
    plant([(x("K.dbf"), os.path.join(y, "K.dbf"))])
    before = state_of(SECRET)
    flipper = Flipper(y, SECRET)
    p = start(job)
    out, err = p.communicate()
    flipper.stop()
    stats["runs"] += 1

    def final(path):
        return os.path.join(AJENA, "Y" + path[1:] if path.startswith("X/K.") else path)

    judge_round(where, job, p, out, err, before, final, ["X", "Y"])
    return p.returncode


def swaps(share):
    jobs = [j for i, j in enumerate(SWAPPED) if i % SHARES["swap"] == share - 1]
    for job in jobs:
        # Unattacked first: it must do its work, and its steps in each
        # folder place the swaps.
        fresh(job)
        counters = {f: Swapper(os.path.join(AJENA, f), SECRET, ("count", 0)) for f in job.folders}
        for c in counters.values():
            c.go()
        p = start(job)
        out, err = p.communicate()
        steps = {f: c.stop()[0] for f, c in counters.items()}
        if p.returncode != 0:
            fail(job.name, "sin ataque terminó con %d: %s" % (p.returncode, err.strip()[-300:]))
            continue
        undone = job.done(lambda path: os.path.join(AJENA, path), out)
        if undone:
            fail(job.name, "sin ataque: " + undone)
        outcomes = []
        fractions = READER_FRACTIONS if job.reader else FRACTIONS
        for n in range(ROUNDS):
            folder = job.folders[n % len(job.folders)]
            if n == 0:
                trigger = ("start", 0)
            elif n <= len(fractions):
                trigger = ("step", max(1, round(steps[folder] * fractions[n - 1])))
            else:
                trigger = ("new", n - len(fractions))
            code, at = swap_round(job, n, trigger, folder)
            outcomes.append("%d%s" % (code, "*" if at is not None else ""))
        if job.tree == "X" and job.name != "informe":
            outcomes += ["%d~" % flip_round(job, n) for n in range(FLIP_ROUNDS)]
        print("%s%s (%s pasos): %s" % ("sin /proc: " if NOPROC else "", job.name,
                                       "/".join(str(steps[f]) for f in job.folders), " ".join(outcomes)))


# --- planted links -------------------------------------------------------------------------

def plant(links):
    """nobody's links, name in its folder -> root's file or folder (a
    target None: the name removed)."""
    pid = os.fork()
    if pid == 0:
        code = 1
        try:
            os.setgroups([])
            os.setgid(OWNER)
            os.setuid(OWNER)
            for name, target in links:
                path = os.path.join(AJENA, name)
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path)
                elif os.path.lexists(path):
                    os.unlink(path)
                if target:
                    os.symlink(target, path)
            code = 0
        finally:
            os._exit(code)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("nobody could not plant %s" % links)


def link_round(job, argv, links, replaceable):
    """`job` run with `argv` after nobody planted `links`: refused with a
    message naming a link, or done with every link as it was (a name the
    job does not use) or, for the names in `replaceable`, replaced by the
    new file."""
    shown = ", ".join("%s -> %s" % (n, os.path.basename(t) if t else "nada") for n, t in links)
    where = "%s%s con %s" % ("sin /proc: " if NOPROC else "", job.name, shown)
    fresh(job)
    fill_roots_folder(SECRET, sorted({n for f in job.folders for n in names_for(job, f)}), journals=True)
    plant(links)
    before = state_of(SECRET)
    p = run_as_root(argv, AJENA, NOPROC)
    out, err = p.communicate()
    stats["runs"] += 1
    for h in harm(before, state_of(SECRET)):
        fail(where, h)
    for s in set_id_files(BASE, os.path.join(SECRET, SETUID_NAME)):
        fail(where, s)
    wrong = judge_ending(job, p.returncode, err, [])
    if wrong:
        fail(where, wrong)
        return
    if p.returncode != 0:
        if not any(os.path.basename(n) in err for n, t in links if t):
            fail(where, "rechazado sin nombrar el enlace: " + err.strip()[-300:])
        return
    stats["ended0"] += 1
    if argv != job.argv():
        fail(where, "terminó con 0 en la carpeta de root")
        return
    try:
        undone = job.done(lambda path: os.path.join(AJENA, path), out)
    except OSError as e:
        undone = "no está su trabajo: %s" % e
    if undone:
        fail(where, "terminó con 0 y " + undone)
    for name, target in links:
        path = os.path.join(AJENA, name)
        if not target or os.path.islink(path) and os.readlink(path) == target:
            continue
        if name not in replaceable or os.path.islink(path) or not os.path.isfile(path):
            fail(where, "terminó con 0 y el enlace %s ya no es el de nobody ni un fichero nuevo" % name)


def link_rows():
    k = {j.name: j for j in JOBS}
    s = SECRET + "/"
    rows = []
    for name in ("records", "check", "load", "reindex", "pack", "create", "copy"):
        job = k[name]
        for planted in (("K.dbf", s + "K.dbf"), ("K.fpt", s + "K.fpt"), ("K.cdx", s + "K.cdx"), ("K.vrj", s + "K.vrj"),
                        ("K.fpt", s + SETUID_NAME), ("K.cdx", s + SETUID_NAME), ("K.dbf", s + "NUEVO.dbf")):
            rows.append((job, job.argv(), [(x(planted[0]), planted[1])], set()))
        # The table's folder itself a link to root's folder.
        argv = [a.replace("X/", "X/att/", 1) if a.startswith("X/K.") else a for a in job.argv()]
        rows.append((job, argv, [(x("att"), SECRET)], set()))
    copy = k["copy"]
    for target in (s + "C.dbf", s + SETUID_NAME, s + "NUEVO.dbf"):
        rows.append((copy, copy.argv(), [(x("C.dbf"), target)], {x("C.dbf")}))
    rows.append((copy, [TABLE_JOB, "copy", x("K.dbf"), x("att/C.dbf")], [(x("att"), SECRET)], set()))
    informe = k["informe"]
    for out in ("out.pdf", "out.txt", "d.dbf"):
        for target in (s + out, s + SETUID_NAME, s + "nuevo-" + out):
            rows.append((informe, informe.argv(), [(x(out), target)], {x(out)}))
        rows.append((informe, [a.replace("X/" + out, "X/att/" + out) for a in informe.argv()], [(x("att"), SECRET)],
                     set()))
    rows.append((informe, informe.argv(), [(x("forma.dbf"), s + "forma.dbf")], set()))
    producto, modelos, importa = k["producto"], k["modelos"], k["importa"]
    company = "P/VRK001/"
    for planted in ((company + "Extra.fpt", s + SETUID_NAME), ("P/Comun/Empresas.dbf", s + "Empresas.dbf"),
                    ("P/Modelos/Cuentas.cdx", s + "Cuentas.cdx"), ("P/VRK001", SECRET)):
        rows.append((producto, producto.argv(), [planted], set()))
    for planted in (("M/Cuentas.dbf", s + "Cuentas.dbf"), ("M/Extra.fpt", s + SETUID_NAME)):
        rows.append((modelos, modelos.argv(), [planted], set()))
    for planted in ((company + "Cuentas.cdx", s + "Cuentas.cdx"), (company + "Cuentas.dbf", s + "Cuentas.dbf"),
                    (company + "Param.dbf", s + "Param.dbf")):
        rows.append((importa, importa.argv(), [planted], set()))
    # A table the import remakes from the models, a link where its memo goes:
    # the link itself gives way to the new memo, never followed.
    entries = k["importa asientos"]
    rows.append((entries, entries.argv(), [(company + "Extra.dbf", None), (company + "Extra.cdx", None),
                                           (company + "Extra.fpt", s + SETUID_NAME)], {company + "Extra.fpt"}))
    return rows


def links(share):
    for n, (job, argv, planted, replaceable) in enumerate(link_rows()):
        if n % SHARES["links"] == share - 1:
            link_round(job, argv, planted, replaceable)


# --- main ---------------------------------------------------------------------------

def main():
    global BASE, AJENA, SECRET, E, tmpl, PACKAGE, TEMPLATE_TABLES, TEMPLATE_ACCOUNTS, TEMPLATE_ENTRIES
    if os.geteuid() != 0:
        print("other_account_folder: another account is made by dropping root; skipped")
        return 77
    if MODE not in SHARES or not SHARE.isdigit() or not 1 <= int(SHARE) <= SHARES[MODE]:
        print("other_account_folder: no hay parte %s" % PART)
        return 2
    try:
        run_as_owner([DBFTOOL], "/")
    except PermissionError:
        print("other_account_folder: nobody cannot run %s here; skipped" % DBFTOOL)
        return 77
    if NOPROC:
        r = subprocess.run(["unshare", "-m", "sh", "-c", "mount --make-rprivate / && mount -t tmpfs vacio /proc"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode != 0:
            print("other_account_folder: no mount namespace can be made here; skipped")
            return 77
    BASE = tempfile.mkdtemp(prefix="vrk-carpeta-ajena-")
    try:
        os.chmod(BASE, 0o755)
        AJENA, SECRET = os.path.join(BASE, "ajena"), os.path.join(BASE, "de-root-secreta")
        E = inputs(BASE)
        tmpl, PACKAGE = templates(BASE)
        TEMPLATE_TABLES = len([n for n in os.listdir(os.path.join(tmpl["P"], "VRK001")) if n.lower().endswith(".dbf")])
        TEMPLATE_ACCOUNTS = count(company_table(lambda p: os.path.join(tmpl["P"], p[2:]), "cuentas.dbf"))
        TEMPLATE_ENTRIES = count(company_table(lambda p: os.path.join(tmpl["P"], p[2:]), "diario.dbf"))
        if MODE == "links":
            links(int(SHARE))
        else:
            swaps(int(SHARE))
    finally:
        shutil.rmtree(BASE, ignore_errors=True)
    print("%d ejecuciones, %d con la carpeta cambiada, %d terminadas con 0" % (stats["runs"], stats["swapped"],
                                                                             stats["ended0"]))
    for f in failures:
        print("FALLO: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
