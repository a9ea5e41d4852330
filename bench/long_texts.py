#!/usr/bin/env python3
"""Writes one-entry tables and translation files whose texts are megabytes long, for timing
`quorvel-cli check` on the texts that used to take time quadratic in their length.

  long_texts.py OUT_DIR [MEGABYTES]

For each case NAME it writes OUT_DIR/NAME.std (the original) and OUT_DIR/NAME.xml (the
translation, UTF-8): "percent-signs" (the translation is "%%" over and over), "placeholders"
(the original "%d%s" repeated, the translation "%s%d": every placeholder is matched, none in
its own place) and "lost-characters" (the translation cycles through the CJK ideographs, which
Windows-1250 cannot hold: thousands of different lost characters).
"""

import struct
import sys


def table(text):
    data = text.encode("utf-8")
    start = 10 + 20 + 4
    head = struct.pack("<iHi", 3, 0, 1) + struct.pack("<iiiii", 1000, len(data), len(data), start, 0)
    return head + b"\x0d\x0c\x0b\x0a" + data + b"\0" + b"\x0d\x0c\x0b\x0a"


def translation_file(text):
    escaped = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<strings>\n  <block ID="0">\n'
            "    <ItemID>1000</ItemID>\n    <ItemType>0</ItemType>\n    <Original/>\n"
            f"    <Translation>{escaped}</Translation>\n  </block>\n</strings>\n").encode("utf-8")


def main():
    out = sys.argv[1]
    size = int(float(sys.argv[2]) * 2**20) if len(sys.argv) > 2 else 4 * 2**20
    ideographs = "".join(chr(c) for c in range(0x4E00, 0x9FA6))
    cases = {
        "percent-signs": ("100 %", "%%" * (size // 2)),
        "placeholders": ("%d%s" * (size // 4), "%s%d" * (size // 4)),
        "lost-characters": ("x", (ideographs * (size // (3 * len(ideographs)) + 1))[: size // 3]),
    }
    for name, (original, translation) in cases.items():
        with open(f"{out}/{name}.std", "wb") as f:
            f.write(table(original))
        with open(f"{out}/{name}.xml", "wb") as f:
            f.write(translation_file(translation))


if __name__ == "__main__":
    main()
