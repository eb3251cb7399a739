#!/usr/bin/env python3
"""The include-boundary check on a small tree with one wrong include of each kind."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import check_includes  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture")


class CheckIncludesTest(unittest.TestCase):
    def test_reports_exactly_the_wrong_includes(self):
        problems = check_includes.check(os.path.join(FIXTURE, "boundaries.txt"), FIXTURE)
        self.assertEqual(
            sorted(problems),
            [
                'b/B.cpp:2: "a/A.h" is in a/, which b/ does not depend on',
                'c/C.cpp:3: "a/detail/Hidden.h" is private to a/',
                "c/C.cpp:4: <tinyxml.h> is included only by core/",
            ],
        )

    def test_dependencies_are_transitive(self):
        # c/tests declares only c; c depends on a, so a/A.h is in bounds.
        problems = check_includes.check(os.path.join(FIXTURE, "boundaries.txt"), FIXTURE)
        self.assertFalse([p for p in problems if p.startswith("c/tests/")])

    def test_exit_status(self):
        sys.argv = ["check_includes.py", os.path.join(FIXTURE, "boundaries.txt"), FIXTURE]
        self.assertEqual(check_includes.main(), 1)


if __name__ == "__main__":
    unittest.main()
