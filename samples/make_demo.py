#!/usr/bin/env python3
"""Writes samples/demo.std: a small string table in the game's layout to try the editor on."""
import struct
import sys
from pathlib import Path

TEXTS = [
    "New Game",
    "Continue",
    "Load Game",
    "Options",
    "Quit to Desktop",
    "Are you sure you want to quit?\r\nUnsaved progress will be lost.",
    "Lucas Montbarron",
    "Anjali",
    "Reinhart Manx",
    "Katarina",
    "The Legion has fallen. Find the last of its sons in Stonebridge.",
    "Speak with Odo in the Legion Sanctuary.",
    "Health Potion",
    "Restores health over a short time.",
    "Level Up!",
    "You have gained a new proficiency point.\nSpend it in the Abilities menu.",
    "Inventory is full.",
    "Gold: %d",
    "Press any key to continue",
    "Quest Complete:\r\nThe Deadly Dredge",
    "Rayne Warden",
    "Jeyne Kassynder",
    "Chapter One\nThe Road to Stonebridge",
    "Autosaving...",
]


def build(texts):
    count = len(texts)
    encoded = [t.encode("utf-8") for t in texts]
    out = bytearray(struct.pack("<iHi", 1, 0, count))
    offset = 10 + 20 * count + 4
    for index, text in enumerate(encoded):
        out += struct.pack("<iiiii", 0x1000 + index, len(text), len(text), offset, 0)
        offset += len(text) + 1
    out += b"\x0d\x0c\x0b\x0a"
    for text in encoded:
        out += text + b"\x00"
    out += b"\x0d\x0c\x0b\x0a"
    return bytes(out)


if __name__ == "__main__":
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("demo.std")
    target.write_bytes(build(TEXTS))
