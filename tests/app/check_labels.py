#!/usr/bin/env python3
"""Checks that every label of src/ is a platform::Label, that no label guesses its format, and
that a button is given a value only as button text.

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
  - setText on a button with anything but the program's own words (as above, or QString()) or
    platform::buttonText(...): a button takes an "&" of its text for a shortcut mark. A button is
    told by its name (btn..., ...Btn, ...Button, ...Buttons, with or without a trailing _) or by
    a declaration of the name with a button type (Q...Button, QCheckBox, a class of src/ derived
    from one) in the file, its header or source of the same name, or a header of src/ it
    includes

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


def own_words(arg, allowed=lambda part: OWN_WORDS.fullmatch(part) is not None):
    """Whether a text is the program's own: its words, or a choice between them."""
    if "?" in arg:
        arg = arg.split("?", 1)[1]
        return all(allowed(part) for part in re.split(r"(?<!:):(?!:)", arg))
    return allowed(arg)


BUTTON_TEXT_CALL = re.compile(r"\s*(?:platform::)?buttonText\s*\(")


def button_words(part):
    """Whether a button's text is the program's own words or a value made into button text."""
    if OWN_WORDS.fullmatch(part) or re.fullmatch(r"\s*QString\s*\(\s*\)\s*", part):
        return True
    m = BUTTON_TEXT_CALL.match(part)
    return bool(m) and not part[m.end() + len(argument(part, m.end() - 1)) + 1:].strip()


# Button types: Qt's, and the classes derived from them (found across src/).
QT_BUTTONS = {"QAbstractButton", "QPushButton", "QToolButton", "QRadioButton", "QCheckBox",
              "QCommandLinkButton"}
DERIVED = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*(?:(?:public|protected|private)\s+)?(?:\w+::)*(\w+)")
BUTTON_NAME = re.compile(r"(?i:^i?(?:btn|button)|(?:btn|button)s?_?$)")
SET_TEXT = re.compile(r"(?:->|\.)\s*setText\s*\(")
# The name a call is made on: "name->", "name()->", "name[i]->".
RECEIVER = re.compile(r"(\w+)\s*(?:\(\s*\)|\[[^\]]*\])?\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def button_types(codes):
    """Qt's button types and every class of the code derived from one, however deep."""
    types = set(QT_BUTTONS)
    grown = True
    while grown:
        grown = False
        for code in codes:
            for m in DERIVED.finditer(code):
                if m.group(2) in types and m.group(1) not in types:
                    types.add(m.group(1))
                    grown = True
    return types


def declared_buttons(code, types):
    """The names the code declares with a button type: "QPushButton* a = x, *b;",
    "QPointer<QPushButton> c", "QList<QPushButton*> d", "e = new QPushButton(...)"."""
    alt = "|".join(sorted(types))
    names = set(m.group(1) for m in re.finditer(rf"(\w+)\s*=\s*new\s+(?:{alt})\b", code))
    for m in re.finditer(rf"\b(?:{alt})\s*[*&]*\s*>?\s*(?:const\s*)?[*&]*\s*(\w+)", code):
        names.add(m.group(1))
        # The further names of a declaration list, up to its end.
        depth, i = 0, m.end()
        while i < len(code) and depth >= 0:
            c = code[i]
            if c in "([{<":
                depth += 1
            elif c in ")]}" or (c == ">" and code[i - 1] != "-"):
                depth -= 1
            elif c in ";{" and depth == 0:
                break
            elif c == "," and depth == 0:
                more = re.match(r"\s*[*&]*\s*(\w+)", code[i + 1:])
                if more:
                    names.add(more.group(1))
            i += 1
    return names


def button_problems(code, buttons):
    """(line, what) for a button's setText given a value not made into button text."""
    out = []
    for m in SET_TEXT.finditer(code):
        receiver = RECEIVER.search(code, max(0, m.start() - 200), m.start())
        if not receiver:
            continue
        name = receiver.group(1)
        if not (BUTTON_NAME.search(name) or name in buttons):
            continue
        if not own_words(argument(code, m.end() - 1), button_words):
            out.append((code.count("\n", 0, receiver.start()) + 1,
                        f"{name}->setText with a value (use platform::buttonText)"))
    return out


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
    texts, lines, codes, stems = {}, {}, {}, {}
    for dirpath, dirs, files in os.walk(src_root):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src_root)
            with open(path, encoding="utf-8", errors="replace") as f:
                texts[rel] = f.read()
            lines[rel] = list(code_lines(texts[rel]))
            codes[rel] = "\n".join(line for _, line in lines[rel])
            stems.setdefault(os.path.splitext(rel)[0], set()).add(rel)
    types = button_types(codes.values())
    declared = {rel: declared_buttons(code, types) for rel, code in codes.items()}

    def buttons_seen_in(rel):
        near = stems[os.path.splitext(rel)[0]] | {
            os.path.normpath(inc) for inc in INCLUDE.findall(texts[rel])}
        return set().union(*(declared.get(other, set()) for other in near))

    problems = []
    for rel in sorted(codes):
        if rel in OWN:
            continue
        named = set()
        for number, line in lines[rel]:
            for rule, what in RULES:
                if rule.search(line):
                    problems.append(f"src/{rel}:{number}: {what} (use platform::Label / setRichText)")
                    named.add(number)
                    break
        found = call_problems(codes[rel]) + button_problems(codes[rel], buttons_seen_in(rel))
        for number, what in sorted(found):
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
        print(f"{len(problems)} label or button line(s) showing text the unsafe way")
        return 1
    print("labels: every label is a platform::Label, every button's value is button text")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
