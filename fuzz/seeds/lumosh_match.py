#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the lumosh_match fuzz target into corpus/lumosh_match/:
command lines for the target's tree, one a file."""
from seedlib import write_seeds


def seeds():
    yield "show-version", b"sh ver"
    yield "vsan-list-pipe", b"show vsan 1-3,5,7-9 pipe | include a  b"
    yield "interfaces", b"show interface fc1/1-4,1/7"
    yield "numbers", b"set int -100"
    yield "ranges", b"set int 1-10"
    yield "multi", b"set multi 1,2,3-4,2147483647"
    yield "hex", b"set hex 0xffffffff"
    yield "hex-multi", b"set hex 0x1-0x2,3"
    yield "vsan-range", b"set vsan 10-20"
    yield "ipv4-prefix", b"set addr 10.0.0.0/8"
    yield "ipv6", b"set addr fe80::1/64"
    yield "inet-name", b"set addr host.example."
    yield "port", b"set port port-channel7"
    yield "mac", b"set id 0025.b500.0001"
    yield "wwn", b"set id 20:00:00:25:b5:00:00:01"
    yield "lun", b"set id 0x0001000000000000"
    yield "guid", b"set id {01234567-89ab-cdef-0123-456789abcdef}"
    yield "string-line", b"set text \"a \\\"b\\\"\" rest of   the line"
    yield "user-at-host", b"set text admin@10.0.0.1"
    yield "len-val", b"set text 123456789012"
    yield "uri", b"set uri scp://bob:pw@host:22/path ftp://[::1]/x"
    yield "community", b"set comm 100:200"
    yield "loop", b"set loop 1 loop 2 loop 3 loop 9"
    yield "no", b"no set int 5"
    yield "no-alone", b"no"
    yield "unbalanced", b"set text \"open"
    yield "ambiguous", b"s"
    yield "incomplete", b"set"
    yield "help-partial", b"set i"
    yield "control-bytes", b"set text a\x1b[2Jb\x00c"


if __name__ == "__main__":
    write_seeds("lumosh_match", seeds())
