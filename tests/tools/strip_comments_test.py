#!/usr/bin/env python3
"""The site's page scripts lose only whole comment lines and indentation: every line of code stays,
as it was written, and a script that strip_comments.py cannot shorten safely is refused."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "web"))
import strip_comments  # noqa: E402


class Strip(unittest.TestCase):
    def test_only_comment_lines_and_indentation_go(self):
        cases = [
            ("// a comment\nconst a = 1;\n", "const a = 1;\n"),
            ("  if (x) {\n    // why\n    go('http://example.com/a//b');\n  }\n",
             "if (x) {\ngo('http://example.com/a//b');\n}\n"),
            ("x = 1;  // kept: code before it\n", "x = 1;  // kept: code before it\n"),
            ("a = b\n  // between\n(c)\n", "a = b\n(c)\n"),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(strip_comments.strip(text), want)

    def test_a_template_literal_is_refused(self):
        with self.assertRaises(ValueError):
            strip_comments.strip("const s = `one\n  two`;\n")

    @unittest.skipIf(shutil.which("node") is None, "node is not installed (the web build brings it)")
    def test_the_shipped_scripts_still_parse_once_stripped(self):
        for name in ("tarnfold-page.js", "tarnfold-a11y.js"):
            with self.subTest(name=name), open(os.path.join(SOURCE, "web", name), encoding="utf-8") as f:
                text = strip_comments.strip(f.read())
            with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False, encoding="utf-8") as out:
                out.write(text)
            try:
                result = subprocess.run(["node", "--check", out.name], capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
            finally:
                os.unlink(out.name)


if __name__ == "__main__":
    unittest.main()
