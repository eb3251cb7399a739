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


LAYERS = os.path.join(HERE, "fixture-layers")


class LayeringRulesTest(unittest.TestCase):
    """A GUI tree that breaks each layering rule once, in its build files or its includes."""

    def test_reports_exactly_the_broken_rules(self):
        problems = check_includes.check(os.path.join(LAYERS, "boundaries.txt"), LAYERS)
        layers = "gui/types < gui/draw < gui/window < gui/widgets < gui/settings < gui/skin"
        generations = "gui/skin < generations/older/gui < generations/early2007/gui"
        self.assertEqual(
            sorted(problems),
            [
                "build file of deliverables/: depends on platform/headless/driver/, but deliverables/ must not "
                "use platform/headless/driver/ (only tests and tools do)",
                "build file of generations/older/: depends on gui/types/, but generations/older/ must not use "
                "gui/types/ (the generation profiles link no GUI)",
                "build file of generations/older/gui/: depends on generations/early2007/gui/, but "
                f"generations/older/gui/ must not use generations/early2007/gui/ (the generations' GUI parts are "
                f"{generations})",
                "build file of gui/widgets/: depends on plugin/dsp/, but gui/widgets/ must not use plugin/dsp/ "
                "(the GUI links nothing of the DSP)",
                'deliverables/Entry.cpp:3: "platform/headless/driver/Driver.h": deliverables/ must not use '
                "platform/headless/driver/ (only tests and tools do)",
                'generations/older/Profile.h:3: "gui/types/Types.h": generations/older/ must not use gui/types/ '
                "(the generation profiles link no GUI)",
                'generations/older/gui/Language.h:3: "generations/early2007/gui/Language.h": generations/older/gui/ '
                f"must not use generations/early2007/gui/ (the generations' GUI parts are {generations})",
                f'gui/draw/Canvas.h:4: "gui/widgets/Knob.h": gui/draw/ must not use gui/widgets/ (the GUI\'s '
                f"layers are {layers})",
                'gui/widgets/Knob.h:4: "plugin/dsp/Filter.h": gui/widgets/ must not use plugin/dsp/ (the GUI '
                "links nothing of the DSP)",
                "gui/window/: include circle Base -> Far -> Derived -> Base (among Base, Derived, Far)",
                'gui/window/Base.cpp:3: "gui/window/Far.h" defines Far, a subclass of Base; a class never '
                "includes its own subclass",
            ],
        )

    def test_tests_and_the_layers_below_are_in_bounds(self):
        # Tests may include subclasses and the driver, and so may test support; the toolkit may use the
        # drawing core.
        problems = check_includes.check(os.path.join(LAYERS, "boundaries.txt"), LAYERS)
        self.assertFalse([p for p in problems if "tests/" in p or "Derived.h" in p or "gui/testing" in p])
        # The early-2007 skin language is written over the older one and the GUI below.
        self.assertFalse([p for p in problems if p.startswith("generations/early2007/")])


if __name__ == "__main__":
    unittest.main()
