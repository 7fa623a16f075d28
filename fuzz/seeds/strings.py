#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the strings fuzz target into corpus/strings/.

Each seed is the 5-byte header of targets/strings.cpp (copy size, append
size, flags) followed by the texts a and b, split by a zero byte.
"""
import struct
from seedlib import write_seeds

RELATIVE = 0x08


def seed(copy, append, flags, a, b):
    return struct.pack(">HhB", copy, append, flags) + a + b"\0" + b


def seeds():
    yield "trim-inner-space", seed(3, 5, 0, b"  a b  ", b"cdef")
    yield "all-spaces", seed(1, 0, 0, b"   ", b"")
    yield "tab-kept", seed(8, 10, 0x01, b"\tx ", b" x\n ")
    yield "compare-case", seed(4, 5, 0, b"Show", b"show")
    yield "compare-nulls", seed(4, 5, 0x06, b"a", b"b")
    yield "append-full", seed(4, 5, 0, b"abcdefg", b"xyz")
    yield "append-relative", seed(6, struct.unpack(">h", bytes([0, 3]))[0], RELATIVE, b"ab", b"cdef")
    yield "append-negative", seed(2, -3, 0, b"ab", b"xyz")
    yield "numbers", seed(16, 8, 0, b"0x10", b"-5")
    yield "octal", seed(16, 8, 0, b"010", b"ff")
    yield "exact-1024", seed(1025, 1025, 0, b"q" * 1024, b"r" * 10)
    yield "long-padded", seed(1100, 1100, 0, b" " * 10 + b"r" * 1020, b"  " + b"s" * 1030)
    yield "long-trimmed-past-work-area", seed(2099, 3000, 0, b" " + b"s" * 3000 + b" ", b"x")
    yield "high-bytes", seed(5, 9, 0, bytes(range(0x80, 0x100)), b"\xc4\xe4")


def main():
    write_seeds("strings", seeds())


if __name__ == "__main__":
    main()
