#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the uri fuzz target into corpus/uri/.

Each seed is the 24-byte header of targets/uri.cpp (flags, the small context
block, the populate port and argument sources, the damage to the block)
followed by the URI, the default scheme and the six populate arguments,
split by zero bytes.
"""
import struct
from seedlib import write_seeds

NULL_DEFAULT, SELF_COPY, STORAGE_SIZE, DAMAGE = 0x0001, 0x0200, 0x0400, 0x0800
FROM_INPUT = 0xFFFFFF


def seed(uri, default=b"", flags=0, block=1024, count=10, storage=0, port=0, sources=FROM_INPUT,
         parts=(b"", b"", b"", b"", b"", b""), damage_at=0, damage=b"\0" * 8):
    header = struct.pack(">HHBHiBH", flags, block, count, storage, port, sources >> 16, sources & 0xFFFF)
    header += struct.pack(">H", damage_at) + damage
    assert len(header) == 24
    return header + b"\0".join((uri, default) + tuple(parts))


def seeds():
    # RFC 3986, sections 1.1.2 and 5.4.
    rfc = [b"ftp://ftp.is.co.za/rfc/rfc1808.txt", b"http://www.ietf.org/rfc/rfc2396.txt",
           b"ldap://[2001:db8::7]/c=GB?objectClass?one", b"mailto:John.Doe@example.com",
           b"news:comp.infosystems.www.servers.unix", b"tel:+1-816-555-1212", b"telnet://192.0.2.16:80/",
           b"urn:oasis:names:tc:docbook:dtd:xml:4.1.2", b"http://a/b/c/d;p?q",
           b"g:h", b"//g", b"?y", b"#s", b"g?y#s", b"../../g", b""]
    for i, u in enumerate(rfc):
        yield "rfc3986-%02d" % i, seed(u)
    yield "scp-user-password", seed(b"scp://admin:s3cret@backup.example.net:2222/images/boot.bin", port=22,
                                    parts=(b"scp", b"admin", b"pw", b"backup.", b"example.net", b"images/x"))
    yield "ftp-at-in-password", seed(b"ftp://bob:p@ss@srv1:21/dir/file?x=1#top")
    yield "ftp-port-letter", seed(b"ftp://srv1:21x/f")
    yield "flash-relative", seed(b"bootflash:images/kickstart.bin", b"flash")
    yield "flash-absolute", seed(b"flash:/config/startup.cfg")
    yield "no-scheme-default", seed(b"dir/file.txt", b"ftp")
    yield "no-scheme-null-default", seed(b"//host/path", flags=NULL_DEFAULT)
    yield "ipv6-port", seed(b"sftp://user@[fe80::1%25eth0]:830/x")
    yield "ipv6-v4-mapped", seed(b"tftp://[::ffff:192.0.2.1]/f")
    yield "ipvfuture", seed(b"http://[v7.fe80::a+en1]/")
    yield "ipv6-unclosed", seed(b"http://[2001:db8::1/x")
    yield "ipv6-text-after", seed(b"http://[::1]x/")
    yield "bad-scheme", seed(b"1ab://x/")
    yield "space-in-authority", seed(b"http://a b/")
    yield "long-fields", seed(b"usb://" + b"u" * 40 + b":" + b"p" * 40 + b"@" + b"h" * 100 + b":99999999999/" +
                              b"p" * 300, parts=(b"s" * 40, b"u" * 40, b"p" * 40, b"a" * 70, b"b" * 70, b"q" * 300))
    yield "small-block", seed(b"ftp://u:p@h:1/p", block=80, count=6)
    yield "small-block-too-few", seed(b"ftp://h/p", block=200, count=5)
    yield "small-storage", seed(b"https://example.com/a/b", flags=STORAGE_SIZE, block=300, storage=60, count=6)
    yield "damaged-storage", seed(b"ftp://u:p@h:1/p", flags=DAMAGE, block=120, count=6, damage_at=12,
                                  damage=b"\xff\x00\x10\x00\x00\x00\x80\x01")
    yield "populate-from-record", seed(b"file:///etc/hosts", sources=0x012345, port=-1, flags=SELF_COPY)
    yield "populate-nulls", seed(b"http://h/", flags=0x00FC, port=8080)
    yield "populate-path-kept", seed(b"http://h/", parts=(b"ftp", b"", b"", b"", b"", b"/abs"))


def main():
    write_seeds("uri", seeds())


if __name__ == "__main__":
    main()
