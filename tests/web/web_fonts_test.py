#!/usr/bin/env python3
"""cmake/web_fonts.py, which cuts the page's fonts to the game's characters: it finds the letters
of every language table (a new table brings its own), the symbols written into string literals
in all their spellings, and the cut fonts hold exactly those glyphs the whole font has."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "cmake", "web_fonts.py")
sys.path.insert(0, os.path.dirname(SCRIPT))
import web_fonts  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def fonttools_python():
    """An interpreter that has fontTools (Debian's, where another python3 comes first)."""
    for python in ("/usr/bin/python3", sys.executable):
        if os.path.exists(python) and subprocess.run([python, "-c", "import fontTools.subset"],
                                                     capture_output=True).returncode == 0:
            return python
    return None


class Tree:
    """A language folder and a source folder in a temporary directory."""

    def __init__(self, tables, sources):
        self.tmp = tempfile.TemporaryDirectory()
        self.lang = os.path.join(self.tmp.name, "lang")
        self.src = os.path.join(self.tmp.name, "src", "scenes")
        os.makedirs(self.lang)
        os.makedirs(self.src)
        for name, text in tables.items():
            with open(os.path.join(self.lang, name), "w", encoding="utf-8") as f:
                f.write(text)
        for name, text in sources.items():
            with open(os.path.join(self.src, name), "w", encoding="utf-8") as f:
                f.write(text)

    def chars(self):
        return set(web_fonts.collect(self.lang, os.path.dirname(self.src)))


class CollectTest(unittest.TestCase):
    def test_string_literals_give_their_characters_in_every_spelling(self):
        cases = [
            ("UTF-8 escapes, one character", r'auto s = "\xE2\x98\x85";', {"★"}),
            ("UTF-8 escapes run together", r'f("\xE2\x98\x85\xE2\x80\xBA  x");', {"★", "›"}),
            ("written as UTF-8", 'label("Подсказка ✔");', {"П", "✔"}),
            ("universal character names", r'x = "\u2713 \U0001F600";', {"✓", "\U0001F600"}),
            ("an escaped quote does not end the literal", r'x = "a\"\xC3\x97";', {"×"}),
        ]
        for what, line, expected in cases:
            with self.subTest(what):
                self.assertLessEqual(expected, web_fonts.literal_chars(line))

    def test_a_table_gives_its_values_and_name_but_not_its_comments(self):
        text = "Tarnfold: Ελληνικά\n# ψ is a comment\nbtnStart=Παίξε\n"
        chars = web_fonts.table_chars(text)
        self.assertLessEqual(set("ΕλληνικάΠαίξε"), chars)
        self.assertNotIn("ψ", chars)

    def test_a_new_language_table_brings_its_letters(self):
        before = Tree({"en.txt": "btnStart=Play\n"}, {"a.cpp": 'x = "\\xE2\\x9C\\x94";\n'})
        after = Tree({"en.txt": "btnStart=Play\n", "hy.txt": "btnStart=Խաղալ\n"},
                     {"a.cpp": 'x = "\\xE2\\x9C\\x94";\n'})
        self.assertEqual(after.chars() - before.chars(), set("Խաղալ"))
        self.assertIn("✔", before.chars())
        # Printable ASCII is always there, for text that comes from outside (codes, names), and
        # the letters of names typed in the name field beyond any table's (Zoë, Łukasz, Ξένια).
        self.assertLessEqual({chr(c) for c in range(0x20, 0x7F)}, before.chars())
        self.assertLessEqual(set("ëŁłŐőŸΞέЁЇђ"), before.chars())

    def test_the_game_characters_include_every_shipped_table(self):
        root = os.path.join(HERE, "..", "..")
        chars = set(web_fonts.collect(os.path.join(root, "content", "lang"), os.path.join(root, "src")))
        for name in sorted(os.listdir(os.path.join(root, "content", "lang"))):
            with self.subTest(name), open(os.path.join(root, "content", "lang", name), encoding="utf-8-sig") as f:
                self.assertLessEqual(web_fonts.table_chars(f.read()) - {"\ufeff"}, chars)


@unittest.skipUnless(fonttools_python() and os.path.exists(FONT), "fontTools or DejaVu Sans is not installed")
class SubsetTest(unittest.TestCase):
    def test_the_cut_font_holds_the_characters_it_has_and_no_others(self):
        tree = Tree({"en.txt": "btnStart=Play\n", "el.txt": "btnStart=Παίξε\n", "ja.txt": "btnStart=漢\n"},
                    {"a.cpp": 'x = "\\xE2\\x98\\x85";\n'})
        out = os.path.join(tree.tmp.name, "out")
        python = fonttools_python()
        subprocess.run([python, SCRIPT, "subset", tree.lang, os.path.dirname(tree.src), out, FONT], check=True)
        probe = ("from fontTools.ttLib import TTFont; import sys; "
                 "print(' '.join('%X' % c for c in sorted(TTFont(sys.argv[1]).getBestCmap())))")
        cut = subprocess.run([python, "-c", probe, os.path.join(out, os.path.basename(FONT))],
                             check=True, capture_output=True, text=True).stdout.split()
        cut = {chr(int(c, 16)) for c in cut}
        self.assertLessEqual(set("PlayΠαίξε★"), cut)
        self.assertNotIn("漢", cut, "DejaVu has no such glyph: it cannot be in the cut")
        self.assertLess(os.path.getsize(os.path.join(out, os.path.basename(FONT))), os.path.getsize(FONT) // 5)


CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


@unittest.skipUnless(fonttools_python() and os.path.exists(FONT) and os.path.exists(CJK),
                     "fontTools, DejaVu Sans or Noto Sans CJK is not installed")
class FallbackTest(unittest.TestCase):
    def test_the_cjk_font_holds_what_dejavu_lacks_with_truetype_outlines(self):
        tree = Tree({"en.txt": "btnStart=Play\n", "ja.txt": "btnStart=遊ぶ「ヒント」\n",
                     "ko.txt": "btnStart=시작\n", "ru.txt": "btnStart=Играть\n"},
                    {"a.cpp": 'x = "\\xE2\\x98\\x85";\n'})
        out = os.path.join(tree.tmp.name, "out", "cjk.ttf")
        python = fonttools_python()
        subprocess.run([python, SCRIPT, "fallback", tree.lang, os.path.dirname(tree.src), out, FONT, CJK, "0"],
                       check=True)
        probe = ("from fontTools.ttLib import TTFont; import sys; f = TTFont(sys.argv[1]); "
                 "print(int('glyf' in f), int('CFF ' in f)); "
                 "print(' '.join('%X' % c for c in sorted(f.getBestCmap())))")
        lines = subprocess.run([python, "-c", probe, out], check=True, capture_output=True, text=True).stdout.splitlines()
        self.assertEqual(lines[0], "1 0", "TrueType outlines, the only ones the page's FreeType reads")
        cut = {chr(int(c, 16)) for c in lines[1].split()}
        self.assertLessEqual(set("遊ぶ「ヒント」시작"), cut)
        self.assertFalse(cut & set("PlayИграть★"), "DejaVu draws those: not in the CJK font")
        self.assertLess(os.path.getsize(out), 100_000)


if __name__ == "__main__":
    unittest.main()
