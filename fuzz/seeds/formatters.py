#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the formatters fuzz target into corpus/formatters/.

Each seed is the 39-byte header of targets/formatters.cpp (type code, flags,
addr_type, token id, interface mask, hex count, index list count, num_args
and the args entries in use) followed by the value bytes.
"""
import struct
from seedlib import write_seeds

CODES = ["NONE", "STRING", "LINE", "URI", "DNS_NAME", "USERATHOST", "LEN_VAL", "IP", "IPV4", "IPV6",
         "IPV4_OR_V6", "INET_NAME", "INT", "INT_RANGE", "HEX", "INT_MULTI_RANGE", "HEX_RANGE",
         "HEX_MULTI_RANGE", "INTERFACE", "INTERFACE_RANGE", "MAC", "WWN", "LUN", "VSAN", "VSAN_RANGE",
         "VSAN_MULTI_RANGE", "GUID", "FC_ID", "COMMUNITY"]
RANDOM = len(CODES)  # the code comes from the header
NULL_VALUE, ADDR_IPV4, NULL_LIST, DUMP_RECORD = 0x01, 0x02, 0x04, 0x08
TYPE_IPV4 = 0x40000002


def seed(code, value, flags=0, random_code=0, addr_type=0, token=0, mask=0, hex_count=8, list_count=2,
         num_args=1, in_use=1):
    pick = CODES.index(code) if isinstance(code, str) else code
    header = struct.pack(">BIBIiQiiBQ", pick, random_code, flags, addr_type, token, mask, hex_count, list_count,
                         num_args, in_use)
    assert len(header) == 39
    return header + value


def words(fmt, *values):
    """Host-order words as the value records hold them; the seeds are written
    on a little-endian machine, and the target reads whatever order it runs in."""
    return struct.pack("<" + fmt, *values)


def seeds():
    yield "string", seed("STRING", b"fc1/1 up\0", flags=DUMP_RECORD)
    yield "line", seed("LINE", b"a line with spaces\0", token=7)
    yield "dns-name", seed("DNS_NAME", b"switch.example.net\0")
    yield "user-at-host", seed("USERATHOST", b"admin@10.0.0.1\0")
    yield "inet-name", seed("INET_NAME", b"\0")
    uri = bytearray(520)
    struct.pack_into("<i", uri, 0, 1)
    uri[4:7] = b"ftp"
    uri[36:39] = b"bob"
    uri[68:70] = b"pw"
    uri[100:104] = b"srv1"
    struct.pack_into("<i", uri, 228, 21)
    uri[232:238] = b"/a/b/c"
    yield "uri", seed("URI", bytes(uri))
    yield "len-val-number", seed("LEN_VAL", words("iI", 7, 4))
    yield "len-val-text", seed("LEN_VAL", words("iI", 0, 12) + b"twelve chars\0")
    yield "ip", seed("IP", bytes([10, 0, 0, 1]))
    yield "ipv4", seed("IPV4", words("I", 1) + bytes([192, 168, 1, 0]) + b"\0" * 12 + words("i", 24))
    yield "ipv6", seed("IPV6", words("I", 2) + b"\0" * 15 + b"\1" + words("i", 128))
    yield "ipv4-or-v6-as-v4", seed("IPV4_OR_V6", words("I", 1) + bytes([172, 16, 0, 9]) + b"\0" * 16,
                                   flags=ADDR_IPV4)
    yield "ipv4-or-v6-as-v6", seed("IPV4_OR_V6", words("I", 2) + bytes([0xfe, 0x80]) + b"\0" * 13 + b"\1",
                                   addr_type=0)
    yield "int", seed("INT", words("i", -5))
    yield "int-range", seed("INT_RANGE", words("ii", 1, 4094))
    yield "hex", seed("HEX", words("I", 255))
    yield "int-multi-range", seed("INT_MULTI_RANGE", words("III", 0, 2, 1) + words("iii", 10, 20, 30))
    yield "int-multi-range-huge-count", seed("INT_MULTI_RANGE", words("II", 0, 0xFFFFFFFF) + b"\x01" * 512)
    yield "hex-range", seed("HEX_RANGE", words("II", 0x10, 0x20))
    yield "hex-multi-range", seed("HEX_MULTI_RANGE", words("IIIII", 2, 1, 2, 16, 32))
    yield "hex-multi-range-huge-count", seed("HEX_MULTI_RANGE", words("I", 1000) + b"\xab" * 512)
    fc13 = (2 << 24) | (1 << 16) | 3
    yield "interface", seed("INTERFACE", words("I", fc13), mask=1)
    yield "interface-unknown", seed("INTERFACE", words("I", 0xFF000001), mask=1 << 63)
    ranges = words("IIII", 0, 2, 0, 0) + words("IIII", fc13, fc13 + 1, (3 << 24) | 10, (3 << 24) | 20)
    yield "interface-range", seed("INTERFACE_RANGE", ranges, mask=0xC0001)
    many = words("IIII", 0, 65, 0, 0) + b"".join(words("II", 0xFF000000 + i, 0xFF100000 + i) for i in range(65))
    yield "interface-range-long", seed("INTERFACE_RANGE", many)
    yield "mac", seed("MAC", bytes([0, 0x25, 0xb5, 0, 0, 1]))
    yield "wwn", seed("WWN", bytes([0x20, 0, 0, 0x25, 0xb5, 0, 0, 1]))
    yield "lun", seed("LUN", bytes(range(8)))
    yield "vsan", seed("VSAN", words("i", 10))
    yield "vsan-range", seed("VSAN_RANGE", words("ii", 10, 20))
    yield "vsan-multi-range", seed("VSAN_MULTI_RANGE", words("IIiiii", 0, 2, 1, 5, 100, 200))
    yield "guid", seed("GUID", words("IHH", 0x12345678, 0x9abc, 0xdef0) + bytes(range(8)))
    yield "fc-id", seed("FC_ID", bytes([1, 2, 3, 0]))
    yield "community", seed("COMMUNITY", words("ii", 100, 200))
    yield "none", seed("NONE", b"")
    yield "unknown-type", seed(RANDOM, b"", random_code=74565, token=3)
    yield "null-value", seed("INT", b"", flags=NULL_VALUE, token=5)
    net = bytes([0x49, 0, 1] + [0] * 10 + [0] + [1, 2, 3, 4, 5, 6])
    yield "net-and-lid", seed("NONE", net, hex_count=20)
    yield "hex-count-negative", seed("WWN", b"\xff" * 8, hex_count=-1)
    yield "hex-count-past-area", seed("MAC", b"\x5a" * 600, hex_count=600)
    yield "index-list-null", seed("INT", b"\0" * 8, flags=NULL_LIST, list_count=5)
    yield "index-list-negative", seed("INT", b"\0" * 8, list_count=-3)
    yield "pinfo-all-args", seed("WWN", bytes(range(256)) * 6, flags=DUMP_RECORD, num_args=64, in_use=(1 << 64) - 1)
    yield "pinfo-num-args-past-room", seed("COMMUNITY", b"\xff" * 1500, flags=DUMP_RECORD, num_args=200, in_use=0xAAAAAAAAAAAAAAAA)


def main():
    write_seeds("formatters", seeds())


if __name__ == "__main__":
    main()
