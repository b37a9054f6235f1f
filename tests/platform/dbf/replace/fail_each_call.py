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

LAYOUT = "10,C,I,CCONCEPTO;12,N,D,NIMPORTE"
LEFT_NEW = re.compile(r"^El fichero (.*) ha quedado con el contenido nuevo", re.M)

failures = []
stats = {"runs": 0, "failed": 0}


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="replace", **kw)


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


def whole_pdf(data):
    return data is not None and data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")


def judge(folder, code, stderr, old, new):
    """What is wrong with the outputs after a run, or None."""
    if code not in (0, 1):
        return "terminó con %d: %s" % (code, stderr.strip()[-300:])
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


def traced(call, err, n, args, log):
    return run([*strace(), "-o", log, "-e", "trace=" + call,
                "-e", "inject=%s:error=%s:when=%d" % (call, err, n), *args], env=ENV)


def own_opens(template, base):
    """The numbers of the openat calls of a run that open the job's own
    files: by a path in the job's folders, or inside a folder it holds."""
    case = os.path.join(base, "referencia")
    shutil.copytree(template, case)
    log = os.path.join(base, "openat.log")
    run([*strace(), "-o", log, "-e", "trace=openat", *job(case)], env=ENV)
    ours = []
    with open(log) as f:
        for n, line in enumerate((l for l in f if "openat(" in l), 1):
            if ('"' + case) in line or '"/proc/self/fd/' in line or not re.search(r"openat\(AT_FDCWD,", line):
                ours.append(n)
    shutil.rmtree(case)
    return ours


def main():
    if not strace_works():
        print("fail_each_call: strace cannot trace here; skipped")
        return 77
    if SHARE is not None and not 1 <= SHARE <= len(SHARES):
        print("fail_each_call: no hay parte %d (hay %d)" % (SHARE, len(SHARES)))
        return 2
    base = tempfile.mkdtemp(prefix="vrk-fallo-")
    # Qt's runtime folder, its own: said on standard error otherwise.
    ENV["XDG_RUNTIME_DIR"] = os.path.join(base, "xdg")
    os.mkdir(ENV["XDG_RUNTIME_DIR"], 0o700)
    try:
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
    print("%d runs, %d ended with status 1" % (stats["runs"], stats["failed"]))
    for f in failures:
        print("FALLO: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
