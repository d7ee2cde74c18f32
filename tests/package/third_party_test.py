#!/usr/bin/env python3
"""The third-party list (packaging/third-party.json) and what is made from it: every library the
web build links (scripts/web-deps' list) and every font it packs (cmake/web.cmake) is on the list,
and a library or font added without an entry is refused by name; the copyright file is in Debian's
machine-readable format, says no licence is granted for the project's own files, has a paragraph
for each entry and a licence paragraph for each licence named; notices.html shows each entry of
the web build with its licence text and FreeType's credit."""
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "packaging"))
import third_party  # noqa: E402

SCRIPT = os.path.join(SOURCE, "packaging", "third_party.py")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, check=False)


def paragraphs(text):
    """The copyright file's paragraphs, each a dict of field -> value (continuation lines joined)."""
    out = []
    for block in text.strip("\n").split("\n\n"):
        fields, last = {}, None
        for line in block.split("\n"):
            if line.startswith(" ") and last:
                fields[last] += "\n" + line[1:]
            else:
                last, _, value = line.partition(":")
                fields[last] = value.strip()
        out.append(fields)
    return out


class ListCoversTheWebBuild(unittest.TestCase):
    def test_the_tree_is_covered(self):
        result = run("check")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The parsing found the lists at all (an empty list would cover nothing).
        self.assertIn("freetype", third_party.web_libraries(SOURCE))
        self.assertIn("DejaVuSans.ttf", third_party.web_fonts(SOURCE))

    def test_an_unlisted_library_or_font_is_refused(self):
        # A copy of the two files the check reads, each with one thing added that the list lacks.
        cases = [
            ("scripts/web-deps", r"^packages=\(", "packages=(libpng1.6 ", "scripts/web-deps builds libpng1.6"),
            ("cmake/web.cmake", r"^set\(web_fonts ", 'set(web_fonts "${web_font_dir}/NotoSansThai-Regular.ttf" ',
             "packs the font NotoSansThai-Regular.ttf"),
        ]
        for path, pattern, replacement, message in cases:
            with self.subTest(path=path), tempfile.TemporaryDirectory() as tree:
                for name in ("scripts/web-deps", "cmake/web.cmake"):
                    os.makedirs(os.path.join(tree, os.path.dirname(name)), exist_ok=True)
                    shutil.copy(os.path.join(SOURCE, name), os.path.join(tree, name))
                with open(os.path.join(tree, path), encoding="utf-8") as f:
                    text = f.read()
                changed, n = re.subn(pattern, replacement, text, count=1, flags=re.M)
                self.assertEqual(n, 1, f"{path} no longer has {pattern}")
                with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
                    f.write(changed)
                result = run("check", tree)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_a_licence_without_its_text_is_refused(self):
        data = third_party.load()
        data["libraries"][0]["license"] = "Zlib or WTFPL"
        data["licenses"]["FTL"]["text"] = "licenses/no-such-file.txt"
        problems = "\n".join(third_party.check(data))
        self.assertIn("licence WTFPL is not under licenses", problems)
        self.assertIn("licenses/no-such-file.txt is missing", problems)


class CopyrightFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = third_party.load()
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "copyright")
            result = run("copyright", out)
            assert result.returncode == 0, result.stderr
            with open(out, encoding="utf-8") as f:
                cls.text = f.read()
        cls.paras = paragraphs(cls.text)

    def test_header_and_own_files(self):
        self.assertEqual(self.paras[0]["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        own = self.paras[1]
        self.assertEqual((own["Files"], own["License"]), ("*", "none"))
        none = [p for p in self.paras if p.get("License", "").startswith("none\n")]
        self.assertEqual(len(none), 1)
        self.assertIn("No licence is granted", none[0]["License"])

    def test_each_entry_and_licence_has_its_paragraph(self):
        files = {p["Files"]: p for p in self.paras if "Files" in p}
        defined = {p["License"].split("\n")[0] for p in self.paras if "Files" not in p and "License" in p}
        for e in third_party.entries(self.data):
            with self.subTest(entry=e["name"]):
                para = files.get(e["files"])
                self.assertIsNotNone(para, f"no paragraph for {e['files']}")
                self.assertEqual(para["License"], e["license"])
                self.assertTrue(para["Copyright"])
                for name in third_party.license_names(e["license"]):
                    self.assertIn(name, defined)
        # A licence Debian ships is referred to, not copied.
        gpl = next(p for p in self.paras if p.get("License", "").startswith("GPL-2+\n"))
        self.assertIn("/usr/share/common-licenses/GPL-2", gpl["License"])
        self.assertIn("Portions of this software are copyright", self.text)

    def test_lines_are_well_formed(self):
        for n, line in enumerate(self.text.split("\n"), 1):
            with self.subTest(line=n):
                self.assertFalse(line.endswith((" ", "\t")), f"line {n} ends in blanks")
                self.assertTrue(line == "" or line.startswith(" ") or re.match(r"^[A-Za-z-]+:", line), line)


class NoticesPage(unittest.TestCase):
    def test_page_shows_the_web_entries_and_their_licences(self):
        data = third_party.load()
        with tempfile.TemporaryDirectory() as d:
            # Stamps as scripts/web-deps leaves them give the versions.
            os.makedirs(os.path.join(d, "prefix", "stamps"))
            open(os.path.join(d, "prefix", "stamps", "freetype=2.12.1+dfsg-5"), "w").close()
            out = os.path.join(d, "notices.html")
            result = run("html", out, os.path.join(d, "prefix"))
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(out, encoding="utf-8") as f:
                page = f.read()
        self.assertIn("From the Debian package freetype 2.12.1+dfsg-5.", page)
        ftl = next(e for e in data["libraries"] if e["name"] == "FreeType")
        self.assertIn(html.escape(ftl["credit"]), page)
        for e in third_party.entries(data):
            if "web" in e["used_in"]:
                self.assertIn(f"<h2>{html.escape(e['name'])}</h2>", page)
        with open(os.path.join(SOURCE, "packaging", "licenses", "Zlib.txt"), encoding="utf-8") as f:
            self.assertIn(html.escape(f.read().rstrip()), page)
        for anchor in re.findall(r'href="#([^"]+)"', page):
            self.assertIn(f'id="{anchor}"', page)


if __name__ == "__main__":
    unittest.main()
