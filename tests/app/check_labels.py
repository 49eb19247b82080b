#!/usr/bin/env python3
"""Checks that every label of src/ is a platform::Label and that no label guesses its format.

A QLabel guesses: text that looks like markup is drawn as markup, so a name from the service
could restyle a screen. Labels are made as platform::Label (plain text); markup reaches one only
through platform::setRichText, which takes what the Html builder made. Exits 1 and names each
offending line (file:line: what) otherwise:
  - a QLabel constructed (new QLabel, a QLabel object, make_unique<QLabel>, a QLabel(...) base
    initialiser) or derived from, outside src/platform/Label.*
  - setTextFormat with anything but Qt::PlainText (rich text, Markdown, which draws links and
    pictures, a format held in a variable or cast from a number) or Qt::AutoText, outside
    src/platform/Label.*
  - setToolTip with anything but the program's own words (string literals, U(...),
    QString::fromUtf8(...), QStringLiteral(...), tr(...), a choice between them): a tool tip
    reads text that looks like markup as markup, so a value goes through
    platform::setPlainToolTip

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


# Calls whose argument is checked whole (it may run over several lines).
FORMAT_CALL = re.compile(r"\bsetTextFormat\s*\(")
TOOLTIP_CALL = re.compile(r"\bsetToolTip\s*\(")
# The program's own words: a literal (blanked to ""), or one passed through a maker of texts.
OWN_WORDS = re.compile(r'\s*(?:""|(?:U|tr|QStringLiteral|QString::fromUtf8|QLatin1String)\s*\((?:[^()]|\([^()]*\))*\))\s*')


def argument(code, open_paren):
    """The text between the parenthesis at open_paren and its match."""
    depth = 0
    for i in range(open_paren, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return code[open_paren + 1:i]
    return code[open_paren + 1:]


def own_words(arg):
    """Whether a tool tip's text is the program's own: its words, or a choice between them."""
    if "?" in arg:
        arg = arg.split("?", 1)[1]
        return all(OWN_WORDS.fullmatch(part) for part in re.split(r"(?<!:):(?!:)", arg))
    return OWN_WORDS.fullmatch(arg) is not None


def call_problems(code):
    """(line, what) for format and tool-tip calls whose argument lets markup in."""
    out = []
    for m in FORMAT_CALL.finditer(code):
        arg = argument(code, m.end() - 1)
        if arg.strip() != "Qt::PlainText":
            start = m.end() + len(arg) - len(arg.lstrip())
            out.append((code.count("\n", 0, start) + 1,
                        f"setTextFormat({' '.join(arg.split())}) (use platform::Label / setRichText)"))
    for m in TOOLTIP_CALL.finditer(code):
        arg = argument(code, m.end() - 1)
        if not own_words(arg):
            out.append((code.count("\n", 0, m.start()) + 1,
                        "setToolTip with a value (use platform::setPlainToolTip)"))
    return out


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
            lines = list(code_lines(text))
            named = set()
            for number, line in lines:
                for rule, what in RULES:
                    if rule.search(line):
                        problems.append(f"src/{rel}:{number}: {what} (use platform::Label / setRichText)")
                        named.add(number)
                        break
            for number, what in call_problems("\n".join(line for _, line in lines)):
                if number not in named:
                    problems.append(f"src/{rel}:{number}: {what}")
                    named.add(number)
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
