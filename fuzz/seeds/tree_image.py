#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed images of the tree_image fuzz target into corpus/tree_image/.

Each seed is whole 1000-byte nodes followed by the start: a big-endian node
number and a signed depth byte (or a 4-byte depth), as targets/tree_image.cpp
reads them. Run again after changing a seed; libFuzzer's own finds are kept
out of the repository (run.sh works on a copy).
"""
import struct
from seedlib import write_seeds

NODE = 1000
OFF_NAME, OFF_PARAMS, OFF_NUM_PARAMS, OFF_NUM_CHILDREN = 0, 360, 562, 566
OFF_CHILDREN, OFF_LINKS, OFF_INTF = 568, 952, 984
PARAM, PARAM_INTF = 100, 4


class Image:
    def __init__(self):
        self.nodes = []

    def add(self, name="", intf=0):
        n = bytearray(NODE)
        n[OFF_NAME:OFF_NAME + len(name)] = name.encode()
        n[OFF_INTF:OFF_INTF + 8] = struct.pack(">Q", intf)
        self.nodes.append(n)
        return len(self.nodes) - 1

    def attach(self, parent, child, link=False):
        p = self.nodes[parent]
        i = struct.unpack_from(">H", p, OFF_NUM_CHILDREN)[0]
        struct.pack_into(">H", p, OFF_CHILDREN + 2 * i, child)
        struct.pack_into(">H", p, OFF_NUM_CHILDREN, i + 1)
        if link:
            p[OFF_LINKS + i // 8] |= 1 << (i % 8)

    def params(self, node, count, masks):
        n = self.nodes[node]
        struct.pack_into(">H", n, OFF_NUM_PARAMS, count)
        for i, m in enumerate(masks):
            struct.pack_into(">Q", n, OFF_PARAMS + i * PARAM + PARAM_INTF, m)

    def chain(self, length):
        first = prev = self.add("c0")
        for i in range(1, length):
            nxt = self.add("c%d" % i)
            self.attach(prev, nxt)
            prev = nxt
        return first

    def bytes(self, start=0, depth=None, wide_depth=None):
        tail = struct.pack(">H", start)
        if wide_depth is not None:
            tail += struct.pack(">i", wide_depth)
        elif depth is not None:
            tail += struct.pack(">b", depth)
        return b"".join(self.nodes) + tail


def seeds():
    img = Image()
    img.add("leaf", intf=1)
    yield "leaf", img.bytes()

    img = Image()
    img.chain(31)
    yield "chain31", img.bytes()
    img = Image()
    img.chain(32)
    yield "chain32", img.bytes()
    img = Image()
    img.chain(20)
    yield "chain20-from-depth-10", img.bytes(depth=10)
    yield "chain20-from-depth-minus-100", img.bytes(depth=-100)

    img = Image()
    parent, kid = img.add("parent", intf=1), img.add("kid", intf=0xC0001)
    img.attach(parent, kid)
    img.attach(kid, parent, link=True)
    yield "link-to-parent", img.bytes()
    yield "link-to-parent-from-kid", img.bytes(start=1)

    img = Image()
    n = img.add("self")
    img.attach(n, n)
    yield "self-owned", img.bytes()
    yield "self-owned-lowest-depth", img.bytes(wide_depth=-2**31)

    # Links into a shared subtree, and a node owned by two parents.
    img = Image()
    root, a, b, shared, leaf = (img.add(x, intf=1) for x in ("root", "a", "b", "shared", "leaf"))
    img.attach(root, a)
    img.attach(root, b)
    img.attach(a, shared)
    img.attach(b, shared, link=True)
    img.attach(b, leaf)
    img.attach(shared, leaf)
    yield "diamond", img.bytes()

    # Parameters: only those below num_params are fixed up; counts past the
    # capacity are taken as the capacity.
    img = Image()
    p1 = img.add("one-param", intf=2)
    img.params(p1, 1, [1, 1])
    p2 = img.add("two-params")
    img.params(p2, 2, [0xC0001, 1])
    p3 = img.add("too-many-params", intf=1)
    img.params(p3, 7, [1, 1])
    img.attach(p1, p2)
    img.attach(p1, p3)
    yield "params", img.bytes()

    # A full child list, every third entry a link, then a count past 192.
    img = Image()
    wide = img.add("wide", intf=1)
    leaves = [img.add("l%d" % i, intf=i % 2) for i in range(4)]
    for i in range(192):
        img.attach(wide, leaves[i % 4], link=(i % 3 == 0))
    yield "wide", img.bytes()
    struct.pack_into(">H", img.nodes[wide], OFF_NUM_CHILDREN, 300)
    yield "wide-count-past-capacity", img.bytes()

    img = Image()
    img.add("leaf")
    yield "start-past-limit", img.bytes(depth=31)
    yield "start-at-limit", img.bytes(depth=30)


def main():
    write_seeds("tree_image", seeds())


if __name__ == "__main__":
    main()
