"""The layering check: it passes on the tree and names an include that breaks the table."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "..", "..", "src")
CHECK = os.path.join(HERE, "check_layering.py")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class Layering(unittest.TestCase):
    def test_the_source_tree_follows_the_table(self):
        result = run(SRC)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_offending_includes_are_named(self):
        cases = [
            ("core/a.cpp", '#include "shell/AppDelegate.h"\n', "src/core may not include"),
            ("room/b.h", '#include "gifts/GiftInfo.h"\n', "src/room may not include"),
            ("platform/c.cpp", '#include "core/model/GlobalData.h"\n', "src/platform may not"),
            ("swf/d.cpp", '#  include "platform/Value.h"\n', "src/swf may not include"),
            ("hall/e.cpp", '#include "shell/ShellLinks.h"\n', "src/hall may not include"),
        ]
        for path, text, message in cases:
            with self.subTest(path=path):
                result = run(tree({path: text}))
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stdout)
                self.assertIn(path.split("/")[0] + "/" + path.split("/")[1] + ":1", result.stdout)

    def test_allowed_includes_pass(self):
        files = {
            "gifts/a.cpp": '#include "room/ChatroomInfo.h"\n#include "swf/SPlayer.h"\n',
            "shell/b.cpp": '#include "hall/LiveHallViewController.h"\n',
            "app/main.cpp": '#include "shell/AppDelegate.h"\n',
            "media/c.cpp": '#include "platform/ImageView.h"\n#include <QImage>\n',
        }
        result = run(tree(files))
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_an_unknown_folder_is_reported(self):
        result = run(tree({"newthing/a.cpp": "int x;\n"}))
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/newthing", result.stdout)


if __name__ == "__main__":
    unittest.main()
