#!/usr/bin/env python3
"""Every character the app can show, for the browser build's font subset.

Usage: font-text.py OUT.txt FOLDER_OR_FILE...

Reads each file below the folders as UTF-8, keeping what decodes: the catalogue's names (stored as
UTF-8 inside csv.byte), the interface's layouts and texts under assets/, and the strings written in
the code. Adds printable ASCII, so digits and Latin are always there. Writes the characters once each,
sorted, so the subset (and the page) changes only when a text does.
"""
import os
import sys

SUFFIXES = {".byte", ".json", ".txt", ".csv", ".tsv", ".cpp", ".h"}


def files(roots):
    for root in roots:
        if os.path.isfile(root):
            yield root
            continue
        for folder, _, names in os.walk(root):
            for name in sorted(names):
                if os.path.splitext(name)[1] in SUFFIXES:
                    yield os.path.join(folder, name)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in files(argv[2:]):
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "ignore")
        chars.update(c for c in text if c.isprintable() and ord(c) >= 0x20)
    with open(argv[1], "w", encoding="utf-8") as out:
        out.write("".join(sorted(chars)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
