#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit, from the line their
signature starts on to their closing brace:

    scripts/long-functions.py [--limit 80] [--except FILE]... PATH...

PATH is a file or a folder searched for .cpp and .h files. Prints
FILE:LINE: NAME is N lines for each, and exits 1 when there is any.
A function's lambdas and local classes count as part of it. It reads
braces, not C++: a brace in a macro or an initializer list that opens
like a function would confuse it, and none is written so here.
"""
import argparse
import os
import re
import sys

SCOPES = re.compile(r"^(?:template\s*<[^{]*>\s*)?(namespace|class|struct|union|enum|extern)\b")


def blank_out(text):
    """The text with comments and literals turned to spaces, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            k = text.find("(", i)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and j - i > 3:
                out.append(c)
                i += 1
                continue
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(text):
    """(name, first line, last line) of each function body at namespace or class scope."""
    code = blank_out(text)
    found = []
    stack = []  # per open brace: 'scope', 'function' (name, start) or 'other'
    head_start = 0
    line_of = lambda pos: code.count("\n", 0, pos) + 1
    for pos, c in enumerate(code):
        if c == "{":
            in_scope = all(kind == "scope" for kind, _ in stack)
            head = code[head_start:pos].strip()
            # Skip preprocessor lines inside the head.
            head = "\n".join(l for l in head.splitlines() if not l.strip().startswith("#")).strip()
            if not in_scope:
                stack.append(("other", None))
            elif SCOPES.match(head):
                stack.append(("scope", None))
            elif "(" in head and "=" not in head.split("(")[0].replace("operator=", "").replace("==", ""):
                name = re.findall(r"([~\w:]+(?:operator\s*\S+?)?)\s*\(", head)
                start = head_start + (len(code[head_start:pos]) - len(code[head_start:pos].lstrip()))
                stack.append(("function", (name[0] if name else "?", line_of(start))))
            else:
                stack.append(("other", None))
            head_start = pos + 1
        elif c == "}":
            if stack:
                kind, info = stack.pop()
                if kind == "function":
                    found.append((info[0], info[1], line_of(pos)))
            head_start = pos + 1
        elif c == ";":
            head_start = pos + 1
        elif c == ":" and all(kind == "scope" for kind, _ in stack):
            # public:, private: and protected: end a head in a class.
            if re.search(r"\b(public|private|protected)\s*$", code[head_start:pos]):
                head_start = pos + 1
    return found


def sources(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, _, names in sorted(os.walk(path)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


def main():
    parser = argparse.ArgumentParser(description="C++ functions over a length")
    parser.add_argument("--limit", type=int, default=80)
    parser.add_argument("--except", dest="exempt", action="append", default=[],
                        help="a file left out (its split is under way elsewhere)")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    exempt = {os.path.normpath(p) for p in args.exempt}
    long_ones = 0
    for path in sources(args.paths):
        if os.path.normpath(path) in exempt:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, first, last in functions(text):
            length = last - first + 1
            if length > args.limit:
                print(f"{path}:{first}: {name} is {length} lines")
                long_ones += 1
    return 1 if long_ones else 0


if __name__ == "__main__":
    sys.exit(main())
