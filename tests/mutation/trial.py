#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The mutation trial: puts small plausible faults into the code one at a
# time (the list in faults.txt beside this script), rebuilds, runs the suite
# and reports every fault that passed it. A fault that survives needs a test
# that catches it, or a note in the list on why it cannot matter.
#
# The trial works on a copy of the checkout in its own folder (by default
# build-mutation/ at the top of the checkout), so the checkout and its builds
# are never touched, even when the trial is stopped half-way.
#
#   tests/mutation/trial.py [--work DIR] [--jobs N] [--only TEXT] [--sanitize]
#
# Exit status: 0 when every fault was caught or has its note, 1 when one
# survived unanswered or an entry no longer applies (its text is not found
# exactly once, or the fault does not build), 2 when the unchanged code does
# not build or pass.
import argparse
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


@dataclass
class Fault:
    line: int  # in the list
    path: str
    text: str
    replacement: str
    note: str  # why it cannot matter, for a fault known to survive


def unescape(field):
    """\\n is a newline, \\t a tab and \\\\ a backslash; nothing else is changed."""
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field) and field[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[field[i + 1]])
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


def read_faults(list_path):
    """One fault a line: FILE<TAB>TEXT<TAB>REPLACEMENT[<TAB>NOTE]. TEXT must
    occur exactly once in FILE. Blank lines and lines starting with # are
    comments."""
    faults = []
    with open(list_path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) not in (3, 4):
                sys.exit(f"{list_path}:{number}: expected FILE, TEXT, REPLACEMENT and a NOTE, tab-separated")
            faults.append(Fault(number, fields[0], unescape(fields[1]), unescape(fields[2]),
                                fields[3] if len(fields) == 4 else ""))
    return faults


def run(command, cwd, log, timeout=None):
    """Runs `command`, its output appended to `log`; True when it succeeded."""
    with open(log, "a", encoding="utf-8") as out:
        out.write("$ " + " ".join(command) + "\n")
        out.flush()
        try:
            return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode == 0
        except subprocess.TimeoutExpired:
            out.write("(timed out)\n")
            return False


def copy_checkout(work_src):
    """The tracked and the new untracked files of the checkout, as they are
    now; a file of an earlier trial's copy that the checkout no longer has
    goes (the build picks up every source file of a folder)."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=TOP,
                            check=True, capture_output=True).stdout.decode().split("\0")
    present = {rel for rel in listed if rel and os.path.isfile(os.path.join(TOP, rel))}
    for folder, _, files in os.walk(work_src):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), work_src)
            if rel not in present:
                os.remove(os.path.join(folder, name))
    for rel in sorted(present):
        source = os.path.join(TOP, rel)
        target = os.path.join(work_src, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.lexists(target) and open(source, "rb").read() == open(target, "rb").read():
            continue  # unchanged since the last trial: keeps the build's timestamps
        shutil.copy(source, target)  # a new time, so the build sees the change


def main():
    parser = argparse.ArgumentParser(description="Mutation trial of the suite")
    parser.add_argument("--work", default=os.path.join(TOP, "build-mutation"), help="the trial's own folder")
    parser.add_argument("--jobs", type=int, default=8, help="parallel build and test jobs (default 8)")
    parser.add_argument("--list", default=os.path.join(HERE, "faults.txt"), help="the list of faults")
    parser.add_argument("--only", default="", help="only the faults whose file or text holds this")
    parser.add_argument("--sanitize", action="store_true", help="build with the sanitizers")
    args = parser.parse_args()

    faults = [f for f in read_faults(args.list) if args.only in f.path or args.only in f.text]
    src = os.path.join(args.work, "src")
    build = os.path.join(args.work, "build")
    log = os.path.join(args.work, "trial.log")
    os.makedirs(src, exist_ok=True)
    open(log, "w").close()
    copy_checkout(src)

    configure = ["cmake", "-S", src, "-B", build, "-DLUMO_BUILD_BENCH=OFF", "-DLUMO_WERROR=OFF",
                 # A library changed by a fault need not relink every program.
                 "-DCMAKE_LINK_DEPENDS_NO_SHARED=ON"]
    if args.sanitize:
        configure.append("-DLUMO_SANITIZE=ON")
    build_cmd = ["cmake", "--build", build, "-j", str(args.jobs)]
    # The tests labelled tooling check the build and the packaging, not the
    # behaviour the faults change, and take longest.
    suite = ["ctest", "--test-dir", build, "-LE", "tooling", "-j", str(args.jobs), "--timeout", "120",
             "--stop-on-failure"]
    print(f"mutation trial: {len(faults)} faults, work in {args.work}, log {log}", flush=True)
    if not run(configure, src, log) or not run(build_cmd, src, log):
        # The build of an earlier trial may not fit the checkout any more (a
        # file where a folder now is): once more from nothing.
        shutil.rmtree(build, ignore_errors=True)
        if not run(configure, src, log) or not run(build_cmd, src, log):
            print("the unchanged code does not build: see the log")
            return 2
    if not run(suite, src, log):
        print("the unchanged code does not pass its suite: see the log")
        return 2

    results = []
    started = time.monotonic()
    for n, fault in enumerate(faults, 1):
        path = os.path.join(src, fault.path)
        label = f"[{n}/{len(faults)}] {fault.path}:{fault.line}"
        original = open(path, encoding="utf-8").read() if os.path.isfile(path) else None
        if original is None or original.count(fault.text) != 1:
            found = 0 if original is None else original.count(fault.text)
            results.append((fault, "stale", f"the text occurs {found} times"))
            print(f"{label}: stale (the text occurs {found} times)", flush=True)
            continue
        with open(log, "a", encoding="utf-8") as out:
            out.write(f"\n==== {label}: {fault.text!r} -> {fault.replacement!r}\n")
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(fault.text, fault.replacement))
            if not run(build_cmd, src, log):
                outcome = "not built"
            elif run(suite, src, log):
                outcome = "noted" if fault.note else "SURVIVED"
            else:
                outcome = "caught"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        results.append((fault, outcome, ""))
        print(f"{label}: {outcome}", flush=True)

    # The copy back as it was, so the next trial starts from a sound build.
    run(build_cmd, src, log)
    minutes = (time.monotonic() - started) / 60
    counts = {}
    for _, outcome, _ in results:
        counts[outcome] = counts.get(outcome, 0) + 1
    print(f"\n{len(results)} faults in {minutes:.1f} min: " +
          ", ".join(f"{v} {k}" for k, v in sorted(counts.items())))
    unanswered = False
    for fault, outcome, why in results:
        if outcome in ("SURVIVED", "noted", "stale", "not built"):
            print(f"  {outcome}: {fault.path}:{fault.line}: {fault.text!r} -> {fault.replacement!r}")
            if fault.note:
                print(f"      note: {fault.note}")
            if why:
                print(f"      {why}")
        unanswered |= outcome in ("SURVIVED", "stale", "not built")
    return 1 if unanswered else 0


if __name__ == "__main__":
    sys.exit(main())
