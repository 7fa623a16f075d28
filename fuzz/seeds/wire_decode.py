#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the wire_decode fuzz target into corpus/wire_decode/:
command requests with an argument of each type code, several arguments,
empty entries and null values, and replies, as tools/wire/command_wire.hpp
and pinfo_wire.hpp lay them out (big-endian)."""
import struct
from seedlib import write_seeds

TYPES = {
    "NONE": 0, "STRING": 1, "LINE": 2, "URI": 4, "DNS_NAME": 8, "USERATHOST": 16, "LEN_VAL": 32,
    "IP": 0x40000001, "IPV4": 0x40000002, "IPV6": 0x40000004, "IPV4_OR_V6": 0x40000006, "INET_NAME": 0x40000008,
    "INT": 0x40100001, "INT_RANGE": 0x40100002, "HEX": 0x40100004, "INT_MULTI_RANGE": 0x40100008,
    "HEX_RANGE": 0x40100010, "HEX_MULTI_RANGE": 0x40100080, "INTERFACE": 0x40200001,
    "INTERFACE_RANGE": 0x40200002, "MAC": 0x40300001, "WWN": 0x40300002, "LUN": 0x40300004,
    "VSAN": 0x40400001, "VSAN_RANGE": 0x40400002, "VSAN_MULTI_RANGE": 0x40400004, "GUID": 0x40500001,
    "FC_ID": 0x40600001, "COMMUNITY": 0x40700001,
}


def t8(text):
    return struct.pack(">B", len(text)) + text


def t16(text):
    return struct.pack(">H", len(text)) + text


def t32(text):
    return struct.pack(">I", len(text)) + text


def pairs(fmt, ranges):
    return b"".join(struct.pack(">" + fmt, lo, hi) for lo, hi in ranges)


VALUES = {
    "NONE": b"",
    "STRING": t16(b"fc1/1 up"),
    "LINE": t16(b"the rest of the line"),
    "URI": struct.pack(">i", 3) + t8(b"scp") + t8(b"bob") + t8(b"pw") + t8(b"10.0.0.1") + struct.pack(">i", 22)
    + t16(b"/images/boot.bin") + t8(b"management"),
    "DNS_NAME": t16(b"switch.example.net"),
    "USERATHOST": t16(b"admin@10.0.0.1"),
    "LEN_VAL": struct.pack(">iI", 0, 12) + t16(b"twelve chars"),
    "IP": bytes([10, 0, 0, 1]),
    "IPV4": struct.pack(">I", 1) + bytes([192, 168, 1, 0]) + bytes(12) + struct.pack(">i", 24),
    "IPV6": struct.pack(">I", 2) + bytes([0xfe, 0x80]) + bytes(13) + b"\x01" + struct.pack(">i", 64),
    "IPV4_OR_V6": struct.pack(">I", 1) + bytes([172, 16, 0, 9]) + bytes(12) + struct.pack(">i", 0),
    "INET_NAME": t16(b"ns1"),
    "INT": struct.pack(">i", -42),
    "INT_RANGE": struct.pack(">ii", 1, 10),
    "HEX": struct.pack(">I", 0xbeef),
    "INT_MULTI_RANGE": struct.pack(">II", 0, 3) + pairs("ii", [(1, 3), (5, 5), (7, 9)]),
    "HEX_RANGE": struct.pack(">II", 0x10, 0x1f),
    "HEX_MULTI_RANGE": struct.pack(">I", 2) + pairs("II", [(0x10, 0x1f), (0x40, 0x40)]),
    "INTERFACE": struct.pack(">I", 0x02010003),
    "INTERFACE_RANGE": struct.pack(">IIII", 0, 2, 0, 0) + pairs("II", [(0x02010001, 0x02010004), (0x04000003, 0x04000003)]),
    "MAC": bytes([0, 0x25, 0xb5, 0, 0, 1]),
    "WWN": bytes([0x20, 0, 0, 0x25, 0xb5, 0, 0, 2]),
    "LUN": bytes([0, 1, 0, 0, 0, 0, 0, 0]),
    "VSAN": struct.pack(">i", 10),
    "VSAN_RANGE": struct.pack(">ii", 10, 20),
    "VSAN_MULTI_RANGE": struct.pack(">II", 0, 2) + pairs("ii", [(1, 20), (30, 30)]),
    "GUID": struct.pack(">IHH", 0x12345678, 0x9abc, 0xdef0) + bytes(range(1, 9)),
    "FC_ID": bytes([1, 2, 3, 0]),
    "COMMUNITY": struct.pack(">ii", 65000, 100),
}


def argument(type_name, token=1, mask=0, addr_type=0, value=True):
    head = b"\x01" + struct.pack(">iIQI", token, TYPES[type_name], mask, addr_type)
    return head + (b"\x01" + VALUES[type_name] if value else b"\x00")


def record(args, command=b"show vsan 1-20", num_args=None):
    n = len(args) if num_args is None else num_args
    head = struct.pack(">BB", n, 0) + bytes(2) + struct.pack(">8i", 0, 0, 0, 0, 1, 0, 0, 3) + struct.pack(">I", 7)
    head += t16(command) + t16(b"/dev/pts/1") + t16(b"admin") + t16(b"4711")
    head += struct.pack(">3i", 0, 0, 1) + bytes(16) + struct.pack(">i", 0) + bytes(8) + struct.pack(">i", 0)
    head += bytes(8) + struct.pack(">i", 0) + struct.pack(">II", 0, 0xffffffff) + bytes(8) + struct.pack(">I", 0)
    head += bytes(8) + b"\x00" + bytes(3) + bytes(16)
    return head + b"".join(args)


def request(args, path=(0, 1, 2), start=0, vsans=((1, 4094),), folder=b"/home/admin", **kw):
    out = struct.pack(">HHQ", 1, 1, 0x0123456789abcdef) + struct.pack(">H", len(path))
    out += b"".join(struct.pack(">H", n) for n in path) + struct.pack(">H", start)
    out += struct.pack(">H", len(vsans)) + b"".join(struct.pack(">HH", lo, hi) for lo, hi in vsans)
    return out + t16(folder) + record(args, **kw)


def reply(outcome, status, output, message):
    return struct.pack(">HHBi", 1, 2, outcome, status) + t32(output) + t32(message)


def seeds():
    for name in TYPES:
        yield "type-" + name.lower().replace("_", "-"), request([argument(name)])
    yield "no-arguments", request([])
    yield "empty-entry-and-null-value", request([b"\x00", argument("INT", value=False)])
    yield "several", request([argument("VSAN_RANGE", 4), argument("INTERFACE", 5, mask=1), argument("STRING", 6)])
    yield "interface-mask-top-bit", request([argument("INTERFACE_RANGE", mask=1 << 63)])
    yield "either-as-v6", request([argument("IPV4_OR_V6", addr_type=0)])
    yield "no-vsans", request([argument("VSAN")], vsans=())
    yield "vsan-runs", request([argument("VSAN")], vsans=((0, 0), (2, 3), (4095, 4095)))
    yield "sub-mode-path", request([argument("STRING")], path=(0, 120, 121, 122, 140, 141), start=4)
    yield "reply-served", reply(0, 0, b"Permitted vsans: 1-20\n", b"")
    yield "reply-refused", reply(2, 1, b"", b"% VSAN 30 is not permitted for user admin")
    yield "reply-unknown", reply(3, 1, b"", b"")


def main():
    write_seeds("wire_decode", seeds())


if __name__ == "__main__":
    main()
