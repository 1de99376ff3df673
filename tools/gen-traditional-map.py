#!/usr/bin/env python3
"""Writes assets/i18n/traditional-chars.txt from OpenCC's STCharacters table.

Run by hand when the table should be refreshed; the build only reads the
committed output. Needs the Debian package `opencc` (it ships
STCharacters.ocd2 and the `opencc_dict` converter).

Output: two lines of equal length in code points; the n-th character of the
first line (simplified) maps to the n-th of the second (traditional). Only
characters whose first candidate differs from themselves are listed.

Usage: tools/gen-traditional-map.py [STCharacters.ocd2 | STCharacters.txt]
"""
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "i18n" / "traditional-chars.txt"
DEFAULT_SOURCE = pathlib.Path("/usr/share/opencc/STCharacters.ocd2")


def read_text_table(source: pathlib.Path) -> str:
    if source.suffix != ".ocd2":
        return source.read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as tmp:
        text = pathlib.Path(tmp) / "STCharacters.txt"
        subprocess.run(["opencc_dict", "-i", str(source), "-o", str(text),
                        "-f", "ocd2", "-t", "text"], check=True)
        return text.read_text(encoding="utf-8")


def pairs(table: str) -> dict[str, str]:
    result = {}
    for line in table.splitlines():
        if not line.strip():
            continue
        key, _, candidates = line.partition("\t")
        first = candidates.split(" ")[0]
        # The runtime maps one code point to one code point.
        if len(key) != 1 or len(first) != 1:
            raise SystemExit(f"unexpected entry: {line!r}")
        if first != key:
            result[key] = first
    return result


def main() -> None:
    source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_SOURCE
    mapping = pairs(read_text_table(source))
    keys = sorted(mapping)
    OUTPUT.write_text("".join(keys) + "\n" + "".join(mapping[k] for k in keys) + "\n",
                      encoding="utf-8")
    print(f"{OUTPUT.relative_to(ROOT)}: {len(keys)} pairs")


if __name__ == "__main__":
    main()
