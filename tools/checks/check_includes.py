#!/usr/bin/env python3
"""Checks that every source file includes only what its folder's build file declares.

The build writes one line per folder: "<folder>|<dependency folder>,<...>" (see
cmake/ProjectHelpers.cmake). A file belongs to the deepest listed folder that
contains it. It may include headers of its own folder and of every folder its
folder depends on, directly or through others; never another folder's detail/;
and third-party headers only from the one folder that adapts them.

On top of what the build files declare, the layering rules below hold for the
declared dependencies (so for the link lines, test programs' included) and for
every include: pairs of folders that must never meet, folders that only tests
and tools may use, folders whose files form no include circle, and no class
that includes a header of one of its own subclasses.

    check_includes.py <boundaries file> <source root>

Prints one line per violation and exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
HEADER_ENDINGS = (".h", ".hpp")

# Third-party headers and the one folder allowed to include each.
ADAPTERS = [
    ("tinyxml.h", "core"),
    ("xercesc/", "lang"),
    ("ft2build.h", "platform/wm"),
    ("fontconfig/", "platform/wm"),
    ("png.h", "platform/headless/driver"),
    ("X11/", "platform/x11"),
]

# The GUI's layers, bottom first: each may use only the layers before it.
GUI_LAYERS = ["gui/types", "gui/draw", "gui/window", "gui/widgets", "gui/settings", "gui/skin"]

# The GUI parts of the earlier generations, above the skin layer, the early-2007 one written over the older one.
GENERATION_GUI = ["generations/older/gui", "generations/early2007/gui"]

# (folder, folder it must never use, why); a folder stands for everything below it.
FORBIDDEN = (
    [("gui", "plugin/dsp", "the GUI links nothing of the DSP")]
    + [
        (lower, upper, "the GUI's layers are " + " < ".join(GUI_LAYERS))
        for i, lower in enumerate(GUI_LAYERS)
        for upper in GUI_LAYERS[i + 1 :]
    ]
    + [(gui, "plugin/dsp", "the GUI links nothing of the DSP") for gui in GENERATION_GUI]
    + [
        (lower, upper, "the generations' GUI parts are " + " < ".join(["gui/skin"] + GENERATION_GUI))
        for i, lower in enumerate(GUI_LAYERS + GENERATION_GUI)
        for upper in (GUI_LAYERS + GENERATION_GUI)[i + 1 :]
        if upper in GENERATION_GUI
    ]
)

# The generation profiles, which a deliverable's DSP side and its tests read: no GUI at all (their tests
# included, their own GUI sub-folders excepted).
GUI_FREE = ["generations/older", "generations/early2007", "generations/older/params", "generations/early2007/params"]

# Folders that only test programs and tools may use.
TESTS_ONLY = ["platform/headless/driver", "gui/testing", "gui/skin/testing", "gui/editor/testing"]
TEST_USERS = ["testing", "tools"]

# Folders whose own files (a header and its source counting as one unit) form no include circle. Not
# yet the drawing core, whose bitmaps make drawing contexts and whose contexts hand out their bitmap. The
# X11 backend's parts (connection, window mirrors, pixels, cursors, input, modal sessions) lean on each
# other one way only.
CIRCLE_FREE = (
    ["gui/types", "gui/window", "gui/widgets", "gui/settings", "gui/skin", "gui/editor"]
    + GENERATION_GUI
    + ["platform/x11"]
)

CLASS = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::(?!:)\s*([^{;]*))?\{")


def read_boundaries(path):
    declared = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            folder, _, deps = line.partition("|")
            declared.setdefault(folder, set()).update(d for d in deps.split(",") if d)
    return declared


def closure(declared):
    allowed = {}
    for folder in declared:
        seen, stack = {folder}, [folder]
        while stack:
            for dep in declared.get(stack.pop(), ()):
                if dep not in seen:
                    seen.add(dep)
                    stack.append(dep)
        allowed[folder] = seen
    return allowed


def owner(path, folders):
    """The deepest declared folder containing `path` (a root-relative path)."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def library_folder(folder):
    """The folder whose detail/ a folder may use: its own, or for tests/ the tested one."""
    parts = folder.split("/")
    while parts and parts[-1] in ("tests",):
        parts.pop()
    return "/".join(parts)


def within(folder, prefix):
    return folder == prefix or folder.startswith(prefix + "/")


def is_test_support(folder):
    """Support that only tests use may itself use what only tests may."""
    return any(within(folder, only) for only in TESTS_ONLY)


def is_test_user(folder):
    return "tests" in folder.split("/") or any(within(folder, user) for user in TEST_USERS)


def layering_problem(mine, theirs):
    """Why folder `mine` must not use folder `theirs`, or None."""
    if library_folder(mine) in GUI_FREE and any(within(theirs, gui) for gui in ["gui"] + GENERATION_GUI):
        return f"{mine}/ must not use {theirs}/ (the generation profiles link no GUI)"
    for lower, upper, why in FORBIDDEN:
        if within(mine, lower) and within(theirs, upper):
            return f"{mine}/ must not use {theirs}/ ({why})"
    for only in TESTS_ONLY:
        if within(theirs, only) and not is_test_support(mine) and not is_test_user(mine):
            return f"{mine}/ must not use {theirs}/ (only tests and tools do)"
    return None


def walk_sources(root):
    """Every source file below `root` as a root-relative path, outside build trees and the checker's fixtures."""
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        # The checker's own fixture trees break the rules on purpose.
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build", "fixture")))
        if rel_top == ".":
            rel_top = ""
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield f"{rel_top}/{name}" if rel_top else name


def read_includes(root, rel):
    """The quoted includes of a file that name a file of the tree: (line number, root-relative path)."""
    rel_top = os.path.dirname(rel)
    found = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) != '"':
                continue
            target = m.group(2)
            local = os.path.normpath(os.path.join(rel_top, target))
            if os.path.exists(os.path.join(root, local)):
                found.append((number, local))
            elif os.path.exists(os.path.join(root, target)):
                found.append((number, target))
    return found


def check_declared(declared):
    """The layering rules against the dependencies the build files declare."""
    problems = []
    allowed = closure(declared)
    for folder in sorted(declared):
        for dep in sorted(allowed[folder] - {folder}):
            why = layering_problem(folder, dep)
            if why:
                problems.append(f"build file of {folder}/: depends on {dep}/, but {why}")
    return problems


def unit_of(rel):
    """A header and its source are one unit: the path without its ending."""
    return os.path.splitext(rel)[0]


def find_cycle(graph, members):
    """One circle through the strongly connected `members`, as a list of units ending where it starts."""
    start = min(members)
    path, seen = [start], {start}
    node = start
    while True:
        nxt = sorted(n for n in graph.get(node, ()) if n in members)
        back = [n for n in nxt if n == start]
        if back and len(path) > 1:
            return path + [start]
        fresh = [n for n in nxt if n not in seen]
        if not fresh:
            # Every member reaches the start: follow any edge into the path to close a circle there.
            target = nxt[0]
            return path[path.index(target) :] + [target]
        node = fresh[0]
        seen.add(node)
        path.append(node)


def strongly_connected(graph):
    """Tarjan's algorithm; components with more than one unit."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = set()
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.add(top)
                if top == node:
                    break
            if len(component) > 1:
                result.append(component)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def check_circles(includes, folders):
    """Include circles among the units of each circle-free folder (its tests left out)."""
    problems = []
    for circle_free in CIRCLE_FREE:
        graph = {}
        for rel, found in includes.items():
            mine = owner(rel, folders)
            if mine is None or not within(mine, circle_free) or "tests" in rel.split("/"):
                continue
            for _, target in found:
                if owner(target, folders) == mine and unit_of(target) != unit_of(rel):
                    graph.setdefault(unit_of(rel), set()).add(unit_of(target))
        for component in strongly_connected(graph):
            cycle = find_cycle(graph, component)
            names = " -> ".join(os.path.relpath(unit, circle_free) for unit in cycle)
            members = ", ".join(sorted(os.path.relpath(unit, circle_free) for unit in component))
            problems.append(f"{circle_free}/: include circle {names} (among {members})")
    return problems


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def base_names(bases):
    """The class names of a base list, template arguments and access words left out."""
    names, depth, current = [], 0, ""
    for ch in bases + ",":
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif ch == "," and depth == 0:
            words = [w for w in re.split(r"\s+", current.strip()) if w not in ("public", "protected", "private", "virtual")]
            if words:
                names.append(words[-1].split("::")[-1])
            current = ""
            continue
        if depth == 0 and ch not in "<>":
            current += ch
    return names


def check_subclass_includes(root, includes, folders):
    """Files of a class (its header and source) that include a header defining one of its subclasses."""
    defined, bases = {}, {}
    for rel in includes:
        if not rel.endswith(HEADER_ENDINGS) or owner(rel, folders) is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = strip_comments(f.read())
        for m in CLASS.finditer(text):
            name = m.group(1)
            defined.setdefault(rel, set()).add(name)
            bases.setdefault(name, set()).update(base_names(m.group(2) or ""))

    def ancestors(name, seen=None):
        seen = set() if seen is None else seen
        for base in bases.get(name, ()):
            if base not in seen:
                seen.add(base)
                ancestors(base, seen)
        return seen

    problems = []
    for rel, found in includes.items():
        if owner(rel, folders) is None or "tests" in rel.split("/"):
            continue
        own = set(defined.get(rel, ()))
        for ending in HEADER_ENDINGS:
            own |= defined.get(unit_of(rel) + ending, set())
        if not own:
            continue
        for number, target in found:
            for sub in sorted(defined.get(target, ())):
                above = sorted(ancestors(sub) & own)
                if above and sub not in own:
                    problems.append(
                        f"{rel}:{number}: \"{target}\" defines {sub}, a subclass of {above[0]}; "
                        "a class never includes its own subclass"
                    )
    return problems


def check(boundaries, root):
    declared = read_boundaries(boundaries)
    allowed = closure(declared)
    folders = list(declared)
    problems = check_declared(declared)
    includes = {}
    for rel in walk_sources(root):
        mine = owner(rel, folders)
        if mine is None:
            continue
        includes[rel] = read_includes(root, rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                where = f"{rel}:{number}"
                if kind == "<":
                    for prefix, folder in ADAPTERS:
                        own = library_folder(mine)
                        if target.startswith(prefix) and own != folder and not own.startswith(folder + "/"):
                            problems.append(f"{where}: <{target}> is included only by {folder}/")
                    continue
                local = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                if os.path.exists(os.path.join(root, local)):
                    target = local
                elif not os.path.exists(os.path.join(root, target)):
                    continue
                theirs = owner(target, folders)
                if theirs is None:
                    continue
                if "/detail/" in "/" + target:
                    detail_of = ("/" + target).split("/detail/")[0].lstrip("/")
                    inside = rel.startswith(detail_of + "/")
                    if not inside and detail_of != library_folder(mine):
                        problems.append(f"{where}: \"{target}\" is private to {detail_of}/")
                        continue
                if theirs != mine:
                    why = layering_problem(mine, theirs)
                    if why:
                        problems.append(f"{where}: \"{target}\": {why}")
                    elif theirs not in allowed.get(mine, ()):
                        problems.append(f"{where}: \"{target}\" is in {theirs}/, which {mine}/ does not depend on")
    problems += check_circles(includes, folders)
    problems += check_subclass_includes(root, includes, folders)
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(sys.argv[1], sys.argv[2])
    for p in sorted(problems):
        print(p)
    if problems:
        print(f"{len(problems)} include or dependency problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
