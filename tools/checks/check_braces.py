#!/usr/bin/env python3
"""Checks that every if, else, for, while and do body in the given folders is a braced block.

The installed clang-format predates its InsertBraces option, so this check keeps what the formatter
cannot: a body without braces is one line per problem, "<file>:<line>: <keyword> body without braces".
Comments, string and character literals and preprocessor lines are left out; a while that ends a
do-while (or an empty loop, "while (...);") needs no block.

    check_braces.py <folder or file>...

Exits 1 when there is any problem.
"""
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
KEYWORD = re.compile(r"\b(if|else|for|while|do)\b")


def blank_out(text):
    """The text with comments, literals and preprocessor lines turned into spaces (newlines kept)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'R"([^ ()\\\t\n]*)\(', text[i:i + 20])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = text.find(")" + raw.group(1) + '"', i)
            end = n if close < 0 else close + len(raw.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                # A digit separator (1'000) is no literal.
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j + 1, n) - i))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def skip_space(text, i):
    while i < len(text) and text[i].isspace():
        i += 1
    return i


def matching(text, i):
    """The index after the parenthesis that closes the one at `i`."""
    depth = 0
    while i < len(text):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def problems_of(text):
    """(line, keyword) of each body without braces in C++ source `text`."""
    code = blank_out(text)
    found = []
    for m in KEYWORD.finditer(code):
        keyword, at = m.group(1), m.end()
        if keyword == "else":
            after = skip_space(code, at)
            if code.startswith("if", after) and not (code[after + 2 : after + 3].isalnum()):
                continue
            body = after
        elif keyword == "do":
            body = skip_space(code, at)
        else:
            after = skip_space(code, at)
            if keyword == "if" and code.startswith("constexpr", after):
                after = skip_space(code, after + len("constexpr"))
            if not code.startswith("(", after):
                continue
            body = skip_space(code, matching(code, after))
            if keyword == "while" and code.startswith(";", body):
                continue
        if not code.startswith("{", body):
            found.append((code.count("\n", 0, m.start()) + 1, keyword))
    return found


def sources(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.join(folder, name)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    count = 0
    for path in sources(argv[1:]):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line, keyword in problems_of(f.read()):
                print(f"{path}:{line}: {keyword} body without braces")
                count += 1
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
