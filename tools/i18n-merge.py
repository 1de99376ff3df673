#!/usr/bin/env python3
"""Resolves merge conflicts in the phrase tables (assets/i18n/en.json, hant.json).

Usage: tools/i18n-merge.py    (after a merge stopped on these files)

Both sides only add or replace entries, one per line: the result keeps every
entry of both sides (ours wins where both set the same key differently) and
is sorted as tools/i18n-add.py writes it.
"""
import json
import pathlib
import re
import sys

I18N = pathlib.Path(__file__).resolve().parent.parent / "assets" / "i18n"
ENTRY = re.compile(r'^\s*("(?:[^"\\]|\\.)*")\s*:\s*("(?:[^"\\]|\\.)*")\s*,?\s*$')


def entries(lines: list[str]) -> dict[str, str]:
    table = {}
    for line in lines:
        match = ENTRY.match(line)
        if match:
            table[json.loads(match[1])] = json.loads(match[2])
    return table


def resolve(path: pathlib.Path) -> None:
    ours, theirs, side = [], [], None
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("<<<<<<<"):
            side = "ours"
        elif line.startswith("=======") and side == "ours":
            side = "theirs"
        elif line.startswith(">>>>>>>"):
            side = None
        elif side == "ours":
            ours.append(line)
        elif side == "theirs":
            theirs.append(line)
        else:
            ours.append(line)
            theirs.append(line)
    table = entries(theirs)
    table.update(entries(ours))
    text = json.dumps(table, ensure_ascii=False, indent=2, sort_keys=True)
    path.write_text(text + "\n", encoding="utf-8")


def main() -> None:
    for name in ("en.json", "hant.json"):
        path = I18N / name
        if "<<<<<<<" in path.read_text(encoding="utf-8"):
            resolve(path)
            print(f"resolved {path}")
    sys.exit(0)


if __name__ == "__main__":
    main()
