# SPDX-License-Identifier: MIT
"""Writes a target's hand-made seeds into fuzz/corpus/TARGET/ as seed-NAME files."""
import os


def write_seeds(target, seeds):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus", target)
    os.makedirs(out, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(out, "seed-" + name), "wb") as f:
            f.write(data)
