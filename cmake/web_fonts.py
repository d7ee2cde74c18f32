#!/usr/bin/env python3
"""Cuts the page's fonts down to the characters the game can show: every character of the
language tables (content/lang/*.txt, so a new table brings its own letters), every character
written into the program's string literals (the symbols on buttons, blocks and badges),
printable ASCII for text that comes from outside (level codes, pack lines), and the letters
players write their names in (NAME_LETTERS: Latin with its accents, Greek, Cyrillic), which
the name field refuses when the font lacks them.

  web_fonts.py chars LANG_DIR SRC_DIR             prints the characters, one U+XXXX a line
  web_fonts.py subset LANG_DIR SRC_DIR OUT FONT...  writes OUT/<font name> for each FONT

A character a font lacks is left out of that font's subset (the game draws the font's
missing-glyph box for it, as it would with the whole font)."""
import os
import re
import sys

# A C++ string literal on one line, with its escapes; raw strings hold no symbols here.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(rb'\\(x[0-9A-Fa-f]+|[0-7]{1,3}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)', re.S)
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")


def _unescape(body):
    """The bytes a literal's body stands for: \\x and octal escapes are bytes (so a UTF-8
    sequence written as \\xE2\\x98\\x85 comes out whole), \\u and \\U are characters."""
    def one(m):
        e = m.group(1)
        head = e[:1]
        if head == b"x":
            return bytes([int(e[1:], 16) & 0xFF])
        if head in (b"u", b"U"):
            return chr(int(e[1:], 16)).encode("utf-8", "ignore")
        if head.isdigit():
            return bytes([int(e, 8) & 0xFF])
        return {b"n": b"\n", b"t": b"\t", b"0": b"\0"}.get(e, e)
    return ESCAPE.sub(one, body)


def literal_chars(text):
    """The characters of the string literals in one C++ source text."""
    chars = set()
    for m in LITERAL.finditer(text):
        raw = _unescape(m.group(1).encode("utf-8"))
        chars.update(raw.decode("utf-8", "ignore"))
    return chars


def table_chars(text):
    """The characters a language table can show: its values and its name line."""
    chars = set()
    for line in text.splitlines():
        if line.lstrip().startswith("#"):
            continue
        _, sep, value = line.partition("=")
        chars.update(value if sep else line)
    return chars


# Latin-1 Supplement and Latin Extended-A (Western, Central and Northern European names), the
# Greek letters and the basic Cyrillic block: a few hundred glyphs, some 20 KB a font.
NAME_LETTERS = [(0x00A0, 0x0180), (0x0386, 0x03CF), (0x0400, 0x0460)]


def collect(lang_dir, src_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for first, end in NAME_LETTERS:
        chars |= {chr(c) for c in range(first, end)}
    for name in sorted(os.listdir(lang_dir)):
        if name.endswith(".txt"):
            with open(os.path.join(lang_dir, name), encoding="utf-8-sig", errors="replace") as f:
                chars |= table_chars(f.read())
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(root, name), encoding="utf-8", errors="ignore") as f:
                    chars |= literal_chars(f.read())
    # Controls and the replacement character of a broken table draw nothing worth keeping.
    return sorted(c for c in chars if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0 and c != "\ufffd")


def subset(font_path, out_path, chars):
    from fontTools import subset as ft_subset
    from fontTools.ttLib import TTFont

    options = ft_subset.Options()
    # The game draws through FreeType without a shaper: it reads the glyphs and the plain kerning
    # table, never the OpenType layout tables. The hinting programs go too (a quarter of the cut
    # fonts): a phone's screen draws text at two or three device pixels per CSS pixel, where
    # unhinted outlines read as well.
    options.legacy_kern = True
    options.hinting = False
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.name_IDs = [1, 2]      # the family and style
    options.notdef_outline = True  # the box drawn for a character the font lacks
    font = TTFont(font_path)
    subsetter = ft_subset.Subsetter(options)
    cmap = font.getBestCmap()
    subsetter.populate(unicodes=[ord(c) for c in chars if ord(c) in cmap])
    subsetter.subset(font)
    tmp = out_path + ".tmp"
    font.save(tmp)
    os.replace(tmp, out_path)


def main(argv):
    if len(argv) >= 3 and argv[0] == "chars":
        for c in collect(argv[1], argv[2]):
            print("U+%04X" % ord(c))
        return 0
    if len(argv) >= 5 and argv[0] == "subset":
        chars = collect(argv[1], argv[2])
        os.makedirs(argv[3], exist_ok=True)
        for font in argv[4:]:
            subset(font, os.path.join(argv[3], os.path.basename(font)), chars)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
