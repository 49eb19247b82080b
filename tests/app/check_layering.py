#!/usr/bin/env python3
"""Checks that every #include between src folders follows the layering table.

Dependencies run one way: platform <- core <- subsystems <- shell <- app, with the engines
(rtmp, swf, media) below the subsystems. A subsystem uses another only where the table says.
Exits 1 and names each offending include (file:line: "folder/header.h") otherwise.

    check_layering.py <source root>
"""
import os
import re
import sys

ENGINES = {"rtmp", "swf", "media"}
SUBSYSTEM_BASE = {"core", "platform"} | ENGINES

# Which src folder may include which (besides itself).
ALLOWED = {
    "platform": set(),
    "rtmp": set(),
    "swf": set(),
    "media": {"platform"},
    "core": {"platform"},
    "room": SUBSYSTEM_BASE,
    "gifts": SUBSYSTEM_BASE | {"room"},
    "account": SUBSYSTEM_BASE,
    "hall": SUBSYSTEM_BASE | {"account", "room"},
    "recharge": SUBSYSTEM_BASE | {"account"},
    "profile": SUBSYSTEM_BASE | {"account"},
    "family": SUBSYSTEM_BASE | {"account", "profile", "room"},
    "ranking": SUBSYSTEM_BASE | {"room", "profile"},
    "fruit": SUBSYSTEM_BASE | {"room", "gifts"},
}
SUBSYSTEMS = {name for name in ALLOWED if name not in SUBSYSTEM_BASE}
ALLOWED["shell"] = SUBSYSTEM_BASE | SUBSYSTEMS
ALLOWED["app"] = ALLOWED["shell"] | {"shell"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+"')


def check(src_root):
    problems = []
    folders = sorted(d for d in os.listdir(src_root) if os.path.isdir(os.path.join(src_root, d)))
    for folder in folders:
        if folder not in ALLOWED:
            problems.append(f"src/{folder}: a folder the layering table does not know")
            continue
        for dirpath, _, files in os.walk(os.path.join(src_root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".c", ".hpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target == folder or target not in ALLOWED:
                            continue  # its own headers, or a path relative to the file
                        if target not in ALLOWED[folder]:
                            rel = os.path.relpath(path, os.path.dirname(src_root))
                            include = line.strip().split('"')[1]
                            problems.append(f'{rel}:{number}: src/{folder} may not include "{include}"')
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering")
        return 1
    print("layering: every include follows the table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
