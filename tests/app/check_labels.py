#!/usr/bin/env python3
"""Checks that every label of src/ is a platform::Label and that no label guesses its format.

A QLabel guesses: text that looks like markup is drawn as markup, so a name from the service
could restyle a screen. Labels are made as platform::Label (plain text); markup reaches one only
through platform::setRichText, which takes what the Html builder made. Exits 1 and names each
offending line (file:line: what) otherwise:
  - a QLabel constructed (new QLabel, a QLabel object, make_unique<QLabel>, a QLabel(...) base
    initialiser) or derived from, outside src/platform/Label.*
  - setTextFormat(Qt::RichText) or Qt::AutoText outside src/platform/Label.*

    check_labels.py <source root>
"""
import os
import re
import sys

# The one place allowed to make a QLabel and to set its format to rich text.
OWN = {os.path.join("platform", "Label.h"), os.path.join("platform", "Label.cpp")}

RULES = [
    (re.compile(r"\bnew\s+QLabel\b"), "a QLabel made with new"),
    (re.compile(r"\b(?:public|protected|private)\s+QLabel\b"), "a class derived from QLabel"),
    (re.compile(r"\bclass\s+\w+\s*(?:final\s*)?:\s*QLabel\b"), "a class derived from QLabel"),
    (re.compile(r"(?:^|[^\w:<*&])QLabel\s+\w+\s*(?:[;({=\[,)])"), "a QLabel object"),
    (re.compile(r"make_(?:unique|shared)\s*<\s*QLabel\s*>"), "a QLabel made with make_unique"),
    (re.compile(r"(?:^|[:,])\s*QLabel\s*[({]"), "a QLabel base initialiser"),
    (re.compile(r"\bsetTextFormat\s*\(\s*Qt::RichText\b"), "setTextFormat(Qt::RichText)"),
    (re.compile(r"\bQt::AutoText\b"), "Qt::AutoText"),
]

def code_lines(text):
    """The lines with comments and string literals blanked (style sheets name QLabel); line
    breaks inside them are kept so numbers stay right."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return enumerate("".join(out).split("\n"), 1)


def check(src_root):
    problems = []
    for dirpath, dirs, files in os.walk(src_root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src_root)
            if rel in OWN:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for number, line in code_lines(text):
                for rule, what in RULES:
                    if rule.search(line):
                        problems.append(f"src/{rel}:{number}: {what} (use platform::Label / setRichText)")
                        break
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} label line(s) outside platform::Label")
        return 1
    print("labels: every label is a platform::Label")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
