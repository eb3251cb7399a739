#!/usr/bin/env python3
"""Checks that every source file includes only what its folder's build file declares.

The build writes one line per folder: "<folder>|<dependency folder>,<...>" (see
cmake/ProjectHelpers.cmake). A file belongs to the deepest listed folder that
contains it. It may include headers of its own folder and of every folder its
folder depends on, directly or through others; never another folder's detail/;
and third-party headers only from the one folder that adapts them.

    check_includes.py <boundaries file> <source root>

Prints one line per violation and exits 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")

# Third-party headers and the one folder allowed to include each.
ADAPTERS = [
    ("tinyxml.h", "core"),
    ("xercesc/", "lang"),
    ("ft2build.h", "platform/wm"),
    ("fontconfig/", "platform/wm"),
    ("png.h", "platform/headless"),
    ("X11/", "platform"),
]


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


def check(boundaries, root):
    declared = read_boundaries(boundaries)
    allowed = closure(declared)
    folders = list(declared)
    problems = []
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root)
        # The checker's own fixture tree breaks the rules on purpose.
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "fixture"]
        if rel_top == ".":
            rel_top = ""
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            rel = f"{rel_top}/{name}" if rel_top else name
            mine = owner(rel, folders)
            if mine is None:
                continue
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
                    local = os.path.normpath(os.path.join(rel_top, target))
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
                    if theirs != mine and theirs not in allowed.get(mine, ()):
                        problems.append(f"{where}: \"{target}\" is in {theirs}/, which {mine}/ does not depend on")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(sys.argv[1], sys.argv[2])
    for p in sorted(problems):
        print(p)
    if problems:
        print(f"{len(problems)} include(s) outside the declared boundaries")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
