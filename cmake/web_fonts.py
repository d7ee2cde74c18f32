#!/usr/bin/env python3
"""Cuts the page's fonts down to the characters the game can show: every character of the
language tables (content/lang/*.txt, so a new table brings its own letters), every character
written into the program's string literals (the symbols on buttons, blocks and badges),
printable ASCII for text that comes from outside (level codes, pack lines), and the letters
players write their names in (NAME_LETTERS: Latin with its accents, Greek, Cyrillic), which
the name field refuses when the font lacks them.

  web_fonts.py chars LANG_DIR SRC_DIR             prints the characters, one U+XXXX a line
  web_fonts.py subset LANG_DIR SRC_DIR OUT FONT...  writes OUT/<font name> for each FONT
  web_fonts.py fallback LANG_DIR SRC_DIR OUT_FILE FIRST FALLBACK INDEX
      writes OUT_FILE: face INDEX of FALLBACK cut to the characters FIRST lacks (the CJK
      font after DejaVu Sans), with TrueType outlines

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


def _cubic_to_quadratic(font):
    """Redraws a CFF font's outlines as TrueType quadratic curves (glyf), the format the page's
    FreeType reads (it carries only the TrueType driver): within a thousandth of the em."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable

    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyphs)
        glyphs[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    font["maxp"] = maxp
    maxp.compile(font)
    post = font["post"]
    post.formatType = 3.0  # no glyph names: FreeType draws by the character map
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\0\1\0\0"


def fallback_chars(first_font, chars):
    """The characters of chars that the first font of the chain lacks: those the fallback draws."""
    from fontTools.ttLib import TTFont

    cmap = TTFont(first_font).getBestCmap()
    return [c for c in chars if ord(c) not in cmap]


def subset_fallback(first_font, fallback, index, out_path, chars):
    """Cuts face `index` of the fallback font (a collection such as Noto Sans CJK's .ttc) to
    the characters the first font lacks, as a TrueType font."""
    from fontTools import subset as ft_subset
    from fontTools.ttLib import TTFont

    options = ft_subset.Options()
    options.legacy_kern = True
    options.hinting = False
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM", "VORG", "vhea", "vmtx"]
    options.name_IDs = [1, 2]
    options.notdef_outline = True
    font = TTFont(fallback, fontNumber=index)
    cmap = font.getBestCmap()
    subsetter = ft_subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in fallback_chars(first_font, chars) if ord(c) in cmap])
    subsetter.subset(font)
    if "CFF " in font:
        _cubic_to_quadratic(font)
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
    if len(argv) == 7 and argv[0] == "fallback":
        chars = collect(argv[1], argv[2])
        os.makedirs(os.path.dirname(argv[3]) or ".", exist_ok=True)
        subset_fallback(argv[4], argv[5], int(argv[6]), argv[3], chars)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
