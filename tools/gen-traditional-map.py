#!/usr/bin/env python3
"""Writes assets/i18n/traditional-chars.txt from OpenCC's tables.

Run by hand when the table should be refreshed; the build only reads the
committed output. Needs the Debian package `opencc` (it ships
STCharacters.ocd2, TWVariants.ocd2 and the `opencc_dict` converter).

Each simplified character takes its first candidate in STCharacters, then the
Taiwan form of that candidate in TWVariants (裏 → 裡, 羣 → 群, 啓 → 啟), then
the program's own choice in PREFERRED where the first candidate is not the
usual Taiwan form.

Output: two lines of equal length in code points; the n-th character of the
first line (simplified) maps to the n-th of the second (traditional). Only
characters that change are listed.

Usage: tools/gen-traditional-map.py [STCharacters TWVariants]  (.ocd2 or .txt)
"""
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "assets" / "i18n" / "traditional-chars.txt"
OPENCC = pathlib.Path("/usr/share/opencc")
DEFAULT_SOURCES = [OPENCC / "STCharacters.ocd2", OPENCC / "TWVariants.ocd2"]

# Where the first candidate is the rarer form in Taiwan: 签 is 簽 (籤 only in
# lots and labels), 佣 stays 佣 (commission; 傭 is a servant).
PREFERRED = {"签": "簽", "佣": "佣"}


def read_text_table(source: pathlib.Path) -> str:
    if source.suffix != ".ocd2":
        return source.read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as tmp:
        text = pathlib.Path(tmp) / (source.stem + ".txt")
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
    sources = [pathlib.Path(a) for a in sys.argv[1:3]] if len(sys.argv) > 2 else DEFAULT_SOURCES
    characters = pairs(read_text_table(sources[0]))
    variants = pairs(read_text_table(sources[1]))
    # As OpenCC's s2tw: the character table, then the variants on its result
    # (also on characters the first table leaves as they are, such as 污).
    mapping = {}
    for key in set(characters) | set(variants):
        value = characters.get(key, key)
        mapping[key] = variants.get(value, value)
    for key, value in PREFERRED.items():
        mapping[key] = value
    mapping = {k: v for k, v in mapping.items() if k != v}
    keys = sorted(mapping)
    OUTPUT.write_text("".join(keys) + "\n" + "".join(mapping[k] for k in keys) + "\n",
                      encoding="utf-8")
    print(f"{OUTPUT.relative_to(ROOT)}: {len(keys)} pairs")


if __name__ == "__main__":
    main()
