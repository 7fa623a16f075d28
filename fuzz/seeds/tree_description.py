#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seeds of the tree_description fuzz target into
corpus/tree_description/: descriptions as `lumotool tree build` reads them."""
import os
from seedlib import write_seeds

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def nested(depth, step=1, named=False):
    """A chain of `depth` nodes below the root. Unnamed nodes get the default
    name, their tokens joined by '_', which must fit 63 characters."""
    line = "n%d name=n%d\n" if named else "a\n"
    return "".join(" " * (step * i) + (line % (i, i) if named else line) for i in range(depth)).encode()


def seeds():
    with open(os.path.join(ROOT, "examples", "switch.tree"), "rb") as f:
        yield "switch", f.read()
    yield "attributes", (b"# every attribute\n"
                         b"show help=\"Show \\\"things\\\"\" module=cli func=f submode_help=h prompt=p generator=g\n"
                         b"  vsan name=show_vsan token_id=-2 command_id=0x7fffffff priority=65535 internal_func=3"
                         b" cmi=9 optional=1 intf_mask=0x1 perm=0,9-10,127 submode terminal\n"
                         b"    <1-4094> param=INT:1..4094 param_help=\"VSAN number\" param=TYPE_HEX:subtype=-3:mask=0xC0001\n"
                         b"    <s> param=STRING:64 param=URI:1\n")
    yield "links", b"a\n  b\n    -> c\nc\n  -> a\n  -> root\n  -> a_b\n"
    yield "link-to-itself", b"loop name=loop\n  -> loop\n"
    yield "depth-30", nested(30)
    yield "depth-30-named-wide-indent", nested(30, 3, named=True)
    yield "depth-20-names-too-long", nested(20, 1).replace(b"a", b"node")
    yield "crlf", b"a help=x\r\n  b\r\n\r\n"
    yield "tabs", b"a\n\tb\n"
    yield "indent-mismatch", b"a\n    b\n  c\n"
    yield "many-children", b"a\n" + b"".join(b"  k%d\n" % i for i in range(192))
    yield "too-many-children", b"a\n" + b"".join(b"  k%d\n" % i for i in range(193))
    yield "long-token", b"t" * 31 + b"\n" + b"u" * 32 + b"\n"
    yield "name-too-long", b"abcdefghijklmnopqrstuvwxyz\n  abcdefghijklmnopqrstuvwxyz\n    abcdefghijklmn\n"
    yield "zero-bytes", b"a help=\"x\0y\"\n  b\0c name=z\0\n"
    yield "duplicate-default-name", b"root\n  -> root\n"
    yield "bad-number", b"a token_id=0x\n"
    yield "empty", b""


def main():
    write_seeds("tree_description", seeds())


if __name__ == "__main__":
    main()
