#!/usr/bin/env python3
"""The brace check on a fixture of braced bodies, tricky look-alikes and one unbraced body of each kind."""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import check_braces  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture-braces", "Bodies.cpp")


class CheckBracesTest(unittest.TestCase):
    def test_reports_exactly_the_bodies_without_braces(self):
        with open(FIXTURE, encoding="utf-8") as f:
            problems = check_braces.problems_of(f.read())
        # Comments, literals, macros, else-if chains, do-while tails, empty loops and lambdas in a
        # condition are no problems.
        self.assertEqual(problems, [(38, "if"), (40, "else"), (42, "for"), (44, "while"), (46, "do"), (49, "if")])

    def test_fails_on_the_fixture_and_passes_on_braced_code(self):
        self.assertEqual(check_braces.main(["check_braces.py", FIXTURE]), 1)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "Braced.cpp"), "w", encoding="utf-8") as f:
                f.write("void F(int a)\n{\n    if (a)\n    {\n        a = 0;\n    }\n}\n")
            self.assertEqual(check_braces.main(["check_braces.py", folder]), 0)


if __name__ == "__main__":
    unittest.main()
