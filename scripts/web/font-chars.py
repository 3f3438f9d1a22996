#!/usr/bin/env python3
"""Prints every character the game may write: the printable ASCII and Latin-1 range,
and every other character found in the game's sources and data (the catalogues of
the eleven languages, the grown-up texts, the scenes). Used to cut the fonts of the
browser build down to what the game needs."""
import pathlib
import sys

root = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
chars |= {"\uFFFD", "\u2026", "\u2013", "\u2014", "\u00B7"}
for folder, pattern in (("src", "*.cpp"), ("src", "*.h"), ("data", "*.json"), ("data", "*.svg")):
    for path in sorted((root / folder).rglob(pattern)):
        chars |= set(path.read_text(encoding="utf-8", errors="ignore"))
text = "".join(sorted(c for c in chars if c.isprintable() or c == "\u3000"))
sys.stdout.write(text)
