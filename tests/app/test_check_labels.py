"""The label check: it passes on the tree and names a label made or formatted outside
platform::Label, and a button given a value not made into button text."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "..", "..", "src")
CHECK = os.path.join(HERE, "check_labels.py")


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


class Labels(unittest.TestCase):
    def test_the_source_tree_makes_every_label_a_platform_label(self):
        result = run(SRC)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_offending_lines_are_named(self):
        cases = [
            ("room/a.cpp", "void f(QWidget* p) {\n  auto* l = new QLabel(p);\n}\n", 2, "new"),
            ("hall/b.cpp", "  x_ = new QLabel;\n", 1, "new"),
            ("hall/c.h", "class Tag : public QLabel {\n};\n", 1, "derived"),
            ("hall/d.h", "struct Tag\n    : QLabel {\n};\n", 2, "base initialiser"),
            ("gifts/e.cpp", "Tag::Tag(QWidget* p) : QLabel(p) {}\n", 1, "base initialiser"),
            ("gifts/f.h", "class V {\n  QLabel caption_;\n};\n", 2, "QLabel object"),
            ("gifts/g.cpp", "void f() { QLabel local(QString(\"x\")); }\n", 1, "QLabel object"),
            ("core/h.cpp", "auto l = std::make_unique<QLabel>();\n", 1, "make_unique"),
            ("profile/i.cpp", "  l->setTextFormat(Qt::RichText);\n", 1, "RichText"),
            ("profile/j.cpp", "  l->setTextFormat(Qt::AutoText);\n", 1, "AutoText"),
            ("profile/k.cpp", "  l->setTextFormat(\n      Qt::AutoText);\n", 2, "AutoText"),
            ("profile/l.cpp", "  l->setTextFormat(Qt::MarkdownText);\n", 1, "MarkdownText"),
            ("profile/m.cpp", "  l->setTextFormat(format_);\n", 1, "setTextFormat(format_)"),
            ("profile/n.cpp", "  l->setTextFormat(\n      Qt::TextFormat(1));\n", 2, "Qt::TextFormat(1)"),
            ("hall/o.cpp", "  nameLab_->setToolTip(name);\n", 1, "setToolTip"),
            ("hall/p.cpp", "  b->setToolTip(U(\"主播：\") +\n               name);\n", 1, "setToolTip"),
            ("hall/q.cpp", "  b->setToolTip(on ? U(\"开\") : name);\n", 1, "setToolTip"),
            ("room/r.cpp", "  facePanel_->btnChat()->setText(user.nickName);\n", 1, "btnChat->setText"),
            ("room/s.cpp", "  tabButtons_[2]->setText(\n      U(\"观众(%1)\").arg(n));\n", 1, "buttonText"),
            ("hall/t.cpp", "  receiveButton_->setText(on ? U(\"领取\") : title);\n", 1, "buttonText"),
            ("hall/u.cpp", "  ibtnSend\n      ->setText(platform::buttonText(a) + name);\n", 1, "buttonText"),
            ("gifts/v.cpp", "void f() {\n  QPushButton *a = nullptr, *tag = new QPushButton;\n"
                            "  tag->setText(name);\n}\n", 3, "tag->setText"),
            ("gifts/w.cpp", "void f(QPointer<QToolButton> more) { more->setText(name); }\n", 1, "more->setText"),
        ]
        for path, text, line, message in cases:
            with self.subTest(path=path):
                result = run(tree({path: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"src/{path}:{line}:", result.stdout)
                self.assertIn(message, result.stdout)

    def test_a_button_known_by_its_declaration_elsewhere_is_named(self):
        files = {
            # A class of our own derived from a button, declared in a header the file includes.
            "core/Pill.h": "class Pill : public QPushButton {};\nclass BigPill final : Pill {};\n",
            "room/Bar.h": '#include "core/Pill.h"\nclass Bar {\n public:\n  BigPill* more() const;\n};\n',
            "room/Bar.cpp": "void Bar::f() { tag_->setText(name); }\n",
            "room/Panel.cpp": '#include "room/Bar.h"\nvoid f(Bar* bar) { bar->more()->setText(name); }\n',
        }
        files["room/Bar.h"] = files["room/Bar.h"].replace("};", " private:\n  QCheckBox* tag_;\n};")
        result = run(tree(files))
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("src/room/Bar.cpp:1: tag_->setText", result.stdout)
        self.assertIn("src/room/Panel.cpp:2: more->setText", result.stdout)

    def test_labels_made_the_one_way_and_mentions_in_text_pass(self):
        files = {
            "room/a.cpp": (
                '#include "platform/Label.h"\n'
                "QLabel* f(QWidget* p) {\n"
                "  auto* l = new platform::Label(p);\n"
                '  l->setStyleSheet("QLabel { color: red; } QLabel x;");\n'
                "  l->setStyleSheet(R\"(QLabel { color: red; }\n  new QLabel(p);)\");\n"
                "  // new QLabel(p) was here; setTextFormat(Qt::RichText) too\n"
                "  /* new QLabel(p);\n     class X : public QLabel */\n"
                "  QPointer<QLabel> guard(l);\n"
                "  for (QLabel* x : findChildren<QLabel*>()) x->setTextFormat(Qt::PlainText);\n"
                "  l->setTextFormat( Qt::PlainText );\n"
                '  l->setToolTip(U("更多 (F2)"));\n'
                '  l->setToolTip(off ? U("已屏蔽") : QString::fromUtf8("已开启"));\n'
                "  l->setToolTip(U(kNames[i]));\n"
                '  l->setToolTip(tr("x"));\n'
                "  platform::setPlainToolTip(l, name);\n"
                "  btnChat_->setText(platform::buttonText(\n"
                "      platform::elidedLine(name, btnChat_->font(), btnChat_->width() - 8)));\n"
                '  btnPrivateBox_->setText(on ? U("☑") : QStringLiteral("☐"));\n'
                '  closeButton_->setText(QString::fromUtf8("关闭"));\n'
                "  cancelBtn->setText(QString());\n"
                "  button->setText(buttonText(name));\n"
                "  nameLabel_->setText(name);\n"
                "  tag->setText(name);  // a label here; a button in a file this one does not include\n"
                "  return qobject_cast<QLabel*>(l);\n"
                "}\n"
            ),
            "hall/c.cpp": "void f() { auto* tag = new QPushButton; }\n",
            "hall/b.h": "class QLabel;\nclass B : public platform::Label {\n  QLabel* label_ = nullptr;\n};\n",
            "platform/Label.cpp": "Label::Label(QWidget* p) : QLabel(p) {}\n"
                                  "void f(QLabel* l) { l->setTextFormat(Qt::RichText); }\n",
        }
        result = run(tree(files))
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
