#!/usr/bin/env python3
"""A run of several outputs that fails at any call changes none of them,
proven from outside the program.

`informe formulario` writes three outputs over files that are there: a PDF,
a DBF export over a table with memos and an index, and a text. It runs
under strace, which makes the Nth call of one kind fail (EIO: the disk
fails there; ENOSPC: it is full), for each kind and N = 1, 2, ... until
the run goes through without meeting it. After a run that ends non-zero,
each output is as it was (the table's files compared once the table tool
has opened the table, which rolls back a unit left on the disk) unless
standard error names it in a line "El fichero ... ha quedado con el
contenido nuevo", and then it is the new one whole; after a run that ends
with 0, all three are new. A run that ends otherwise than with 0 or 1 (a
signal) fails the test.

The later shares run `informe lista` over a table, with two DBF exports
over old tables with memos and an index (the data and the totals) and a
PDF, on a disk that keeps failing: every call of one kind fails from the
Nth on (`when=N+`), so that putting the outputs back fails too; N is taken
from a sample of the calls, not each. There a run that ends with status 1
says of each output it changed how it is left: new ("ha quedado con el
contenido nuevo"), or a table half replaced, its unit on the disk, until
its next open rolls it back ("ha quedado a medio sustituir"): never a
table neither old nor new without a word.

In every share, each line on standard error names a file or a folder
with its folder, then ": " and the cause in words: no control character,
no code ("error del sistema", "OS 5"), no name of the program's work
folders, and no other account blamed (there is none). And whatever a run
leaves (work folders, a journal, its scratch folder in $TMPDIR) the next
run on a sound disk removes: it ends 0 and leaves the outputs alone.

    fail_each_call.py DBFTOOL INFORME [SHARE]

SHARE, a number from 1, runs that share of the calls alone (CTest runs
them as entries of their own).

Exit 0 when every run leaves its outputs so, 1 otherwise, 77 (skipped)
where strace cannot trace here.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


DBFTOOL, INFORME = sys.argv[1], sys.argv[2]
SHARE = int(sys.argv[3]) if len(sys.argv) > 3 else None

# Each share: (call, errno) pairs, N from 1 until no call was failed.
# openat is failed only where the job opens its own files (its folders,
# the outputs, the form): the program's start-up and the fonts are not the
# job's, and would make the run ten times as long. It comes in shares of
# its own, every third of those opens each.
SHARES = [
    [("rename", "EIO"), ("renameat2", "EIO"), ("linkat", "EIO")],
    [("unlink", "EIO"), ("unlinkat", "EIO"), ("mkdir", "EIO"), ("mkdirat", "EIO")],
    [("fsync", "EIO"), ("fdatasync", "EIO")],
    [("fsync", "ENOSPC"), ("fdatasync", "ENOSPC"), ("pwrite64", "ENOSPC"), ("write", "ENOSPC")],
    [("openat", "EIO", 0)],
    [("openat", "EIO", 1)],
    [("openat", "EIO", 2)],
]
OPENAT_SHARES = 3
# The list job's shares, after those: (call, errno, sample) with every call
# of the kind failing from the Nth on; the sample is every kth N of those
# the clean run makes once it has started on its files (its own opens, for
# openat). Each share takes about thirty runs.
LIST_SHARES = [
    [("rename", "EIO", 1), ("renameat2", "EIO", 2), ("linkat", "EIO", 3)],
    [("unlink", "EIO", 6), ("unlinkat", "EIO", 3), ("mkdirat", "EIO", 2), ("fsync", "ENOSPC", 6),
     ("fdatasync", "EIO", 8), ("pwrite64", "ENOSPC", 12)],
    [("openat", "EIO", 28), ("getdents64", "EIO", 48)],
]

LAYOUT = "10,C,I,CCONCEPTO;12,N,D,NIMPORTE"
LEFT_NEW = re.compile(r"^El fichero (.*) ha quedado con el contenido nuevo", re.M)
HALF_DONE = re.compile(r"^El fichero (.*) ha quedado a medio sustituir: volverá a quedar como estaba", re.M)
# A line that names a file or a folder with its folder (the first path in
# it, which may end in ":"), then, after ": ", the cause.
NAMED = re.compile(r"^[^/]*?(/[^\s:]*)[^:]*: \S")
UNSAID = re.compile(r"error del sistema|\bOS \d|\.trasvase-|trasvase-informe\.|trasvase-orden\.|otra cuenta")
# What libraries say of their own files when every open fails: not ours.
FOREIGN = re.compile(r"^(Fontconfig |qt\.|QStandardPaths: |This application failed to start)")

failures = []
stats = {"runs": 0, "failed": 0}


def run(args, **kw):
    # Decoded here, not as text: a CR on standard error must be seen.
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    r.stdout = r.stdout.decode("utf-8", "replace")
    r.stderr = r.stderr.decode("utf-8", "replace")
    return r


# The PDF device needs no screen; LeakSanitizer cannot work under ptrace.
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen",
           ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"))


def dbftool(*args):
    r = run([DBFTOOL, *args])
    return r.returncode, r.stdout + r.stderr


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def make_template(base):
    """The form and the old outputs: a PDF, the table d.dbf with memos in
    d.fpt and an order in d.cdx, and a text."""
    folder = os.path.join(base, "plantilla")
    os.makedirs(os.path.join(folder, "s"))
    form = os.path.join(folder, "forma.dbf")
    write_json(os.path.join(base, "forma.json"), [["NUMFORM", "N", 2, 0], ["LINEA", "N", 1, 0], ["TEXTO", "C", 22, 0]])
    write_json(os.path.join(base, "lineas.json"), [{"NUMFORM": 1, "LINEA": 0, "TEXTO": "Ventas        1.234,50"},
                                                   {"NUMFORM": 1, "LINEA": 1, "TEXTO": "Compras         -17,25"}])
    write_json(os.path.join(base, "d.json"), {"fields": [["CODIGO", "C", 8, 0], ["NOTA", "M", 10, 0]],
                                              "orders": [{"tag": "CODIGO", "key": "CODIGO"}]})
    write_json(os.path.join(base, "d-datos.json"), [{"CODIGO": "V%d" % i, "NOTA": "nota %d" % i} for i in range(1, 6)])
    table = os.path.join(folder, "s", "d.dbf")
    for args in (["create", form, os.path.join(base, "forma.json")], ["load", form, os.path.join(base, "lineas.json")],
                 ["create", table, os.path.join(base, "d.json")], ["load", table, os.path.join(base, "d-datos.json")]):
        code, out = dbftool(*args)
        if code != 0:
            sys.exit("fixture: dbftool %s: %s" % (args[0], out))
    with open(os.path.join(folder, "s", "p.pdf"), "wb") as f:
        f.write(b"pdf viejo\n")
    with open(os.path.join(folder, "s", "x.txt"), "wb") as f:
        f.write(b"texto viejo\r\n")
    return folder


def outputs(folder):
    s = os.path.join(folder, "s")
    return {n: read(os.path.join(s, n)) for n in ("p.pdf", "d.dbf", "d.fpt", "d.cdx", "x.txt")}


def job(folder):
    s = os.path.join(folder, "s")
    return [INFORME, "formulario", os.path.join(folder, "forma.dbf"), "--diseno", LAYOUT,
            "--pdf", os.path.join(s, "p.pdf"), "--dbf", os.path.join(s, "d.dbf"), "--txt", os.path.join(s, "x.txt")]


def make_list_template(base):
    """The list job's tables and old outputs: in s/, the report dictionary
    (job VENTAS: a name and an amount that is summed) and the table it
    lists; in o/, the old tables d.dbf and t.dbf, each with memos in its
    .fpt and an order in its .cdx, and the old PDF a.pdf."""
    folder = os.path.join(base, "plantilla-lista")
    for sub in ("s", "o"):
        os.makedirs(os.path.join(folder, sub))
    field = lambda name, kind, width: [name, kind, width, 0]
    write_json(os.path.join(base, "dic.json"),
               [field("ID", "N", 4), field("TRABAJO", "C", 20), field("ORIGEN", "C", 1), field("DESCRIP", "C", 30),
                field("CABECERA", "C", 30), field("CLAVE", "C", 10), field("TIPO", "C", 1), field("DECIMALES", "C", 1),
                field("MILES", "C", 1), field("SUMA", "C", 1), field("ANCHO", "N", 3), field("PORDEFECTO", "C", 1),
                field("ALINEA", "C", 1), field("TEXTO", "C", 10)])
    column = {"TRABAJO": "VENTAS", "ORIGEN": "C", "MILES": "N", "PORDEFECTO": "S"}
    write_json(os.path.join(base, "dic-datos.json"), [
        dict(column, ID=1, DESCRIP="Nombre", CABECERA="Nombre", CLAVE="NOMBRE", TIPO="C", DECIMALES="0", SUMA="N",
             ANCHO=20, ALINEA="I", TEXTO="Nombre"),
        dict(column, ID=2, DESCRIP="Importe", CABECERA="Importe", CLAVE="IMPORTE", TIPO="N", DECIMALES="2", SUMA="S",
             ANCHO=12, ALINEA="D", TEXTO="Importe")])
    write_json(os.path.join(base, "d.json"), {"fields": [["CODIGO", "C", 8, 0], ["NOTA", "M", 10, 0]],
                                              "orders": [{"tag": "CODIGO", "key": "CODIGO"}]})
    write_json(os.path.join(base, "d-datos.json"), [{"CODIGO": "V%d" % i, "NOTA": "nota %d" % i} for i in range(1, 6)])
    write_json(os.path.join(base, "tabla.json"), [["NOMBRE", "C", 20, 0], ["IMPORTE", "N", 10, 2]])
    write_json(os.path.join(base, "tabla-datos.json"),
               [{"NOMBRE": "Cliente %d" % i, "IMPORTE": i * 10.25} for i in range(1, 8)])
    s, o = os.path.join(folder, "s"), os.path.join(folder, "o")
    steps = [["create", os.path.join(s, "dic.dbf"), os.path.join(base, "dic.json")],
             ["load", os.path.join(s, "dic.dbf"), os.path.join(base, "dic-datos.json")],
             ["create", os.path.join(s, "tabla.dbf"), os.path.join(base, "tabla.json")],
             ["load", os.path.join(s, "tabla.dbf"), os.path.join(base, "tabla-datos.json")]]
    for t in ("d", "t"):
        steps += [["create", os.path.join(o, t + ".dbf"), os.path.join(base, "d.json")],
                  ["load", os.path.join(o, t + ".dbf"), os.path.join(base, "d-datos.json")]]
    for args in steps:
        code, out = dbftool(*args)
        if code != 0:
            sys.exit("fixture: dbftool %s: %s" % (args[0], out))
    with open(os.path.join(o, "a.pdf"), "wb") as f:
        f.write(b"pdf viejo\n")
    return folder


LIST_TABLES = ("d", "t")


def list_outputs(folder):
    o = os.path.join(folder, "o")
    return {n: read(os.path.join(o, n)) for t in LIST_TABLES for n in (t + ".dbf", t + ".fpt", t + ".cdx")} | \
        {"a.pdf": read(os.path.join(o, "a.pdf"))}


def list_job(folder):
    s, o = os.path.join(folder, "s"), os.path.join(folder, "o")
    return [INFORME, "lista", os.path.join(s, "dic.dbf"), "VENTAS", os.path.join(s, "tabla.dbf"),
            "--datos-dbf", os.path.join(o, "d.dbf"), "--totales-dbf", os.path.join(o, "t.dbf"),
            "--pdf", os.path.join(o, "a.pdf")]


def list_env(folder):
    """The run's own $TMPDIR, where its scratch folder goes."""
    tmp = os.path.join(folder, "tmp")
    os.makedirs(tmp, exist_ok=True)
    return dict(ENV, TMPDIR=tmp)


def words_wrong(stderr, roots):
    """What is wrong with the words a run said, or None: each line names a
    file or a folder under `roots` with its folder, then ": " and the cause
    in words."""
    for line in stderr.split("\n"):
        if not line or FOREIGN.match(line):
            continue
        if any(ord(c) < 0x20 or ord(c) == 0x7f for c in line):
            return "carácter de control en %r" % line
        m = NAMED.match(line)
        if not m or not any(m.group(1).startswith(r + "/") for r in roots):
            return "sin fichero o carpeta con su carpeta, o sin causa: %r" % line
        if UNSAID.search(line):
            return "sin palabras: %r" % line
    return None


def whole_pdf(data):
    return data is not None and data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")


def judge(folder, code, stderr, old, new):
    """What is wrong with the outputs after a run, or None."""
    if code not in (0, 1):
        return "terminó con %d: %s" % (code, stderr.strip()[-300:])
    said = words_wrong(stderr, [folder])
    if said:
        return said
    s = os.path.join(folder, "s")
    left_new = set(LEFT_NEW.findall(stderr)) if code else {os.path.join(s, n) for n in ("p.pdf", "d.dbf", "x.txt")}
    if code and not stderr.strip():
        return "terminó con 1 sin decir por qué"
    # Opened once as the next run would: a unit left on the disk goes back.
    check, out = dbftool("check", os.path.join(s, "d.dbf"))
    if check != 0:
        return "dbftool check: " + out.strip()[-300:]
    now = outputs(folder)
    wrong = []
    if os.path.join(s, "p.pdf") in left_new:
        if not whole_pdf(now["p.pdf"]) or now["p.pdf"] == old["p.pdf"]:
            wrong.append("p.pdf no es el PDF nuevo entero")
    elif now["p.pdf"] != old["p.pdf"]:
        wrong.append("p.pdf cambiado")
    table = ("d.dbf", "d.fpt", "d.cdx")
    want = new if os.path.join(s, "d.dbf") in left_new else old
    wrong += ["%s %s" % (n, "nuevo" if now[n] == new[n] else "viejo" if now[n] == old[n] else
                         "que falta" if now[n] is None else "distinto")
              for n in table if now[n] != want[n]]
    want = new if os.path.join(s, "x.txt") in left_new else old
    if now["x.txt"] != want["x.txt"]:
        wrong.append("x.txt " + ("nuevo" if now["x.txt"] == new["x.txt"] else "viejo"))
    if wrong:
        return "%s (estado %d: %s)" % (", ".join(wrong), code, stderr.strip()[-300:])
    return None


def table_parts(outputs, t):
    return tuple(outputs[t + ext] for ext in (".dbf", ".fpt", ".cdx"))


def leftovers(folder, clean_names):
    """What a run left beside the outputs: in o/ what a clean run does not
    leave there, and anything in its $TMPDIR."""
    o, tmp = os.path.join(folder, "o"), os.path.join(folder, "tmp")
    return sorted(set(os.listdir(o)) - clean_names) + ["$TMPDIR/" + n for n in os.listdir(tmp)]


def judge_list(folder, code, stderr, old, new, clean_names):
    """What is wrong after a run of the list job, or None."""
    if code not in (0, 1):
        return "terminó con %d: %s" % (code, stderr.strip()[-300:])
    if code and not stderr.strip():
        return "terminó con 1 sin decir por qué"
    said = words_wrong(stderr, [folder])
    if said:
        return said
    o = os.path.join(folder, "o")
    named = lambda pattern: {os.path.basename(f) for f in pattern.findall(stderr)
                             if os.path.dirname(f) == o} if code else set()
    left_new = named(LEFT_NEW) if code else {t + ".dbf" for t in LIST_TABLES} | {"a.pdf"}
    half = named(HALF_DONE)
    now = list_outputs(folder)
    wrong = []
    # A table neither old nor new is said to be so: never left unsaid.
    for t in LIST_TABLES:
        parts = table_parts(now, t)
        if parts not in (table_parts(old, t), table_parts(new, t)) and not ({t + ".dbf"} & (left_new | half)):
            wrong.append("%s.dbf ni viejo ni nuevo, sin decirlo" % t)
    # Opened as the next run would: a unit left on the disk goes back.
    for t in LIST_TABLES:
        check, out = dbftool("check", os.path.join(o, t + ".dbf"))
        if check != 0:
            return "dbftool check %s.dbf: %s" % (t, out.strip()[-300:])
    now = list_outputs(folder)
    for t in LIST_TABLES:
        want = new if t + ".dbf" in left_new else old
        if table_parts(now, t) != table_parts(want, t):
            wrong.append("%s.dbf %s" % (t, "nuevo" if table_parts(now, t) == table_parts(new, t) else
                                        "viejo" if table_parts(now, t) == table_parts(old, t) else "distinto"))
    if "a.pdf" in left_new:
        if not whole_pdf(now["a.pdf"]) or now["a.pdf"] == old["a.pdf"]:
            wrong.append("a.pdf no es el PDF nuevo entero")
    elif now["a.pdf"] != old["a.pdf"]:
        wrong.append("a.pdf cambiado")
    left = leftovers(folder, clean_names)
    if left:
        # The next run, on a sound disk, removes what this one left.
        r = run(list_job(folder), env=list_env(folder))
        after = leftovers(folder, clean_names)
        if r.returncode != 0 or after:
            wrong.append("la siguiente ejecución (estado %d: %s) deja %s de %s" %
                         (r.returncode, r.stderr.strip()[-200:], after, left))
    if wrong:
        return "%s (estado %d: %s)" % (", ".join(wrong), code, stderr.strip()[-300:])
    return None


_filtered = None


def strace():
    """The start of a strace command line that follows every process of the
    job, quiet; where this strace and this kernel allow it, with a filter in
    the kernel, so that the job stops only at the calls traced, not at each
    of its calls: a run then takes about a third of the time, and the calls
    counted and failed are the same. (The filter would keep strace from
    killing at a call: the kill scripts go without it.)"""
    global _filtered
    if _filtered is None:
        r = run(["strace", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", "-e", "trace=openat",
                 "-e", "inject=openat:error=EIO:when=1", "true"])
        # Without the filter strace says so, or fails; with it, true's first
        # open fails and it still ends 0.
        _filtered = r.returncode == 0 and not r.stderr.strip()
    return ["strace", "-f"] + (["--seccomp-bpf"] if _filtered else []) + ["-qq"]


def strace_works():
    try:
        return run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode == 0
    except OSError:
        return False


def traced(call, err, n, args, log, env=None, onward=False):
    return run([*strace(), "-o", log, "-e", "trace=" + call,
                "-e", "inject=%s:error=%s:when=%d%s" % (call, err, n, "+" if onward else ""), *args],
               env=env or ENV)


def own_opens(template, base, make_job=None, make_env=None):
    """The numbers of the openat calls of a run that open the job's own
    files: by a path in the job's folders, or inside a folder it holds."""
    case = os.path.join(base, "referencia")
    shutil.copytree(template, case)
    log = os.path.join(base, "openat.log")
    run([*strace(), "-o", log, "-e", "trace=openat", *(make_job or job)(case)],
        env=make_env(case) if make_env else ENV)
    ours = []
    with open(log) as f:
        for n, line in enumerate((l for l in f if "openat(" in l), 1):
            if ('"' + case) in line or '"/proc/self/fd/' in line or not re.search(r"openat\(AT_FDCWD,", line):
                ours.append(n)
    shutil.rmtree(case)
    return ours


def calls_made(template, base, call):
    """The numbers of the calls of `call` a clean run of the list job makes
    once it has started on its files (its first open of one): before, the
    program and its libraries are loaded, which is no job's disk."""
    case = os.path.join(base, "referencia")
    shutil.copytree(template, case)
    log = os.path.join(base, call + ".log")
    run([*strace(), "-o", log, "-e", "trace=%s,openat" % call, *list_job(case)], env=list_env(case))
    made, n, started = [], 0, False
    with open(log) as f:
        for line in f:
            started = started or ("openat(" in line and ('"' + case) in line)
            if " %s(" % call in line or line.startswith(call + "("):
                n += 1
                if started:
                    made.append(n)
    shutil.rmtree(case)
    return made


def list_share(base, share):
    """The list job on a disk that keeps failing, each (call, errno,
    sample) of `share` from a sample of its calls on."""
    template = make_list_template(base)
    old = list_outputs(template)
    clean = os.path.join(base, "limpio-lista")
    shutil.copytree(template, clean)
    r = run(list_job(clean), env=list_env(clean))
    new = list_outputs(clean)
    if r.returncode != 0 or r.stderr.strip() or not whole_pdf(new["a.pdf"]) or new["d.cdx"] is not None:
        sys.exit("fixture: the list without faults: %d %s" % (r.returncode, r.stderr))
    clean_names = set(os.listdir(os.path.join(clean, "o")))
    for call, err, every in share:
        if call == "openat":
            ns = own_opens(template, base, list_job, list_env)[::every]
        else:
            ns = calls_made(template, base, call)[::every]
        seen = {}
        for n in ns:
            case = os.path.join(base, "caso")
            if os.path.exists(case):
                shutil.rmtree(case)
            shutil.copytree(template, case)
            log = os.path.join(base, "strace.log")
            r = traced(call, err, n, list_job(case), log, env=list_env(case), onward=True)
            stats["runs"] += 1
            seen[str(r.returncode)] = seen.get(str(r.returncode), 0) + 1
            if r.returncode:
                stats["failed"] += 1
            wrong = judge_list(case, r.returncode, r.stderr, old, new, clean_names)
            if wrong:
                failures.append("lista %s=%s desde la n.º %d: %s" % (call, err, n, wrong))
        print("lista %s=%s desde: %s" % (call, err, ", ".join("estado %s %d" % kv for kv in sorted(seen.items()))))


def main():
    if not strace_works():
        print("fail_each_call: strace cannot trace here; skipped")
        return 77
    if SHARE is not None and not 1 <= SHARE <= len(SHARES) + len(LIST_SHARES):
        print("fail_each_call: no hay parte %d (hay %d)" % (SHARE, len(SHARES) + len(LIST_SHARES)))
        return 2
    base = tempfile.mkdtemp(prefix="vrk-fallo-")
    # Qt's runtime folder, its own: said on standard error otherwise.
    ENV["XDG_RUNTIME_DIR"] = os.path.join(base, "xdg")
    os.mkdir(ENV["XDG_RUNTIME_DIR"], 0o700)
    try:
        for number, share in enumerate(LIST_SHARES, len(SHARES) + 1):
            if SHARE is None or SHARE == number:
                list_share(base, share)
        if SHARE is not None and SHARE > len(SHARES):
            return finish()
        template = make_template(base)
        old = outputs(template)
        clean = os.path.join(base, "limpio")
        shutil.copytree(template, clean)
        r = run(job(clean), env=ENV)
        new = outputs(clean)
        if r.returncode != 0 or not whole_pdf(new["p.pdf"]) or new["d.cdx"] is not None:
            sys.exit("fixture: the run without faults: %d %s" % (r.returncode, r.stderr))
        for number, share in enumerate(SHARES, 1):
            if SHARE and SHARE != number:
                continue
            for call, err, *part in share:
                if part:
                    ns = own_opens(template, base)[part[0]::OPENAT_SHARES]
                else:
                    ns = range(1, 5000)
                seen = {"0": 0, "1": 0}
                for n in ns:
                    case = os.path.join(base, "caso")
                    if os.path.exists(case):
                        shutil.rmtree(case)
                    shutil.copytree(template, case)
                    log = os.path.join(base, "strace.log")
                    r = traced(call, err, n, job(case), log)
                    stats["runs"] += 1
                    with open(log) as f:
                        injected = "INJECTED" in f.read()
                    seen[str(r.returncode)] = seen.get(str(r.returncode), 0) + 1
                    wrong = judge(case, r.returncode, r.stderr, old, new)
                    if wrong:
                        failures.append("%s=%s n.º %d: %s" % (call, err, n, wrong))
                    if not injected:
                        if r.returncode != 0:
                            failures.append("%s=%s n.º %d: sin fallo terminó con %d" % (call, err, n, r.returncode))
                        if not part:
                            break
                    elif r.returncode:
                        stats["failed"] += 1
                print("%s=%s: %s" % (call, err, ", ".join("estado %s %d" % kv for kv in sorted(seen.items()))))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    return finish()


def finish():
    print("%d runs, %d ended with status 1" % (stats["runs"], stats["failed"]))
    for f in failures:
        print("FALLO: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
