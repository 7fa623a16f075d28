#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the diff fuzz target into corpus/diff/.

Each seed is the flags byte of targets/diff.cpp followed by the old and the
new text, split by a zero byte.
"""
import os
from seedlib import write_seeds

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
NULL_OLD, NULL_NEW, SAME_BUFFER = 0x01, 0x02, 0x04


def seed(old, new, flags=0):
    return bytes([flags]) + old + b"\0" + new


def example(name):
    with open(os.path.join(ROOT, "examples", name), "rb") as f:
        return f.read()


def lines(*items):
    return b"".join(i + b"\n" for i in items)


def seeds():
    startup, running = example("startup.cfg"), example("running.cfg")
    yield "examples", seed(startup, running)
    yield "examples-reversed", seed(running, startup)
    yield "worked-example", seed(lines(b"A", b"B", b"  b1", b"  b2", b"K", b"  k1"),
                                 lines(b"B", b"  b2", b"  b3", b"A", b"K", b"  k1", b"    k1x", b"D"))
    yield "same-reordered", seed(lines(b"a", b"  x", b"b", b"  y"), lines(b"b", b"  y", b"a", b"  x"))
    yield "duplicates", seed(lines(b"A", b"A", b"  c", b"A"), lines(b"A", b"  c"))
    yield "moved-child", seed(lines(b"B", b"  c", b"K"), lines(b"B", b"K", b"  c"))
    yield "indent-two-and-three", seed(lines(b"a", b"  c"), lines(b"a", b"   c"))
    yield "orphans", seed(lines(b"  lost", b"    deeper", b"top", b"      six", b"  two", b"      six"),
                          lines(b"    deeper", b"top", b"  two", b"        eight"))
    yield "blank-and-cr", seed(b"a\r\n \t\n\n\x0b\nb\n  c\r\n", b"a\nb\n  c\n\r\n")
    yield "no-final-newline", seed(b"A\nB", b"A\nE")
    yield "long-lines", seed(lines(b"x" * 90, b"  " + b"y" * 120), lines(b"x" * 89, b"  " + b"y" * 120, b"z" * 85))
    yield "tab-top-level", seed(lines(b"\tone", b" one-space", b"  child"), lines(b"\tone", b"  child"))
    yield "high-bytes", seed(lines(b"\xc4\xe4", b"  \xff\x80"), lines(b"\xc4\xe4", b"  \xfe"))
    yield "many-siblings", seed(lines(*[b"  item %d" % (i % 13) for i in range(40)]),
                                lines(*[b"  item %d" % (i % 11) for i in range(37)]))
    yield "null-old", seed(b"", lines(b"a", b"  b"), NULL_OLD)
    yield "null-new", seed(lines(b"a", b"  b"), b"", NULL_NEW)
    yield "same-buffer", seed(running, b"", SAME_BUFFER)


def main():
    write_seeds("diff", seeds())


if __name__ == "__main__":
    main()
