// What the hostile-text screen tests share: the texts the stand-in's "hostile" control puts into
// the shown fields of its replies and room seeds, what a screen should show for each, and the
// checks on a screen's labels (the text as typed, nothing read as markup, never "(null)", no
// label pushed wider than the window, no line break in a one-line label, buttons drawing the
// text without a shortcut mark).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QVariant>
#include <functional>

#include "CompositionFixture.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "support/core/ScreenState.h"

namespace hostiletest {

using coretest::U;

struct Hostile {
  const char* what;
  QVariant value;  // as the service sends it
  QString shown;   // what a screen shows (a line break read as a space)
};

// In the order of the stand-in's list: the control's index is the position here.
inline QList<Hostile> texts() {
  const QString long10k(10000, QChar('w'));
  return {
      {"bold markup", U("<b>x</b>"), U("<b>x</b>")},
      {"a picture", U("<img src=x>"), U("<img src=x>")},
      {"a script link", U("<a href=javascript:1>t</a>"), U("<a href=javascript:1>t</a>")},
      {"an entity", U("&lt;"), U("&lt;")},
      {"quotes", U("\"'"), U("\"'")},
      {"a script end", U("</script>"), U("</script>")},
      {"direction marks", QString::fromUtf16(u"\u202eabc\u202c"),
       QString::fromUtf16(u"\u202eabc\u202c")},
      {"10,000 characters", long10k, long10k},
      {"empty", U(""), U("")},
      {"null", Value::null(), U("")},
      {"a number", qint64(12345), U("12345")},
      {"an array", QVariantList{U("a")}, U("")},
      {"an override left open", QString::fromUtf16(u"\u202eabc"), QString::fromUtf16(u"\u202eabc")},
      {"an ampersand", U("a&b"), U("a&b")},
      {"line breaks", QString::fromUtf16(u"a\nb\r\nc\u2028d\u2029e"), U("a b c d e")},
      {"separators", U("a:b|c"), U("a:b|c")},
  };
}

inline bool hasLineBreak(const QString& text) { return platform::oneLine(text) != text; }

// Whether a label's text shows the text: as a whole or among other words, or cut to the
// label's width with an ellipsis. Line breaks count as spaces (a page reads CRLF as LF).
inline bool shows(const QString& text, const QString& shown) {
  if (shown.isEmpty()) return false;
  const QString labelText = platform::oneLine(text);
  if (labelText.contains(shown)) return true;
  const QChar ellipsis(0x2026);
  if (labelText.size() < 2 || !labelText.endsWith(ellipsis)) return false;
  // What stands before the cut ends with a start of the text (after the label's own words).
  const QString cut = labelText.chopped(1);
  const qsizetype least = qMin<qsizetype>(3, shown.size());
  for (qsizetype n = qMin(cut.size(), shown.size()); n >= least; --n)
    if (cut.endsWith(shown.left(n))) return true;
  return false;
}

inline bool hasMarkup(const QString& text) { return text.contains('<') || text.contains('&'); }

// The characters a label shows: its text, or what its rich text reads as.
inline QString shownText(const QLabel* label) {
  if (label->textFormat() == Qt::PlainText) return label->text();
  QTextDocument doc;
  doc.setHtml(label->text());
  return doc.toPlainText();
}

using widgettest::drawnText;

// Every button under root that carries the text draws it as typed: no "&" of it taken for a
// shortcut mark.
inline void expectButtonsDrawItAsTyped(QWidget* root, const Hostile& h) {
  if (!h.shown.contains('&')) return;
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().left(60).toStdString());
    const QString unmarked = QString(button->text()).replace(U("&&"), U("&"));
    if (shows(unmarked, h.shown)) {
      EXPECT_TRUE(shows(drawnText(button), h.shown));
    }
  }
}

// Every label under root: never "(null)" or "<null>"; a label showing the text shows it as plain
// text (a rich label of our own carries none of it raw, so no bold, no picture, no link); one
// that shows it is no wider than the window, and one that does not wrap shows it in one line.
// The buttons draw it as typed.
inline void expectLabelsShowItAsTyped(QWidget* root, const Hostile& h) {
  expectButtonsDrawItAsTyped(root, h);
  QWidget* window = root->window();
  for (QLabel* label : root->findChildren<QLabel*>()) {
    const QString text = label->text();
    SCOPED_TRACE(label->objectName().toStdString() + " in " +
                 label->parentWidget()->metaObject()->className() + " " +
                 text.left(60).toStdString());
    EXPECT_FALSE(text.contains(U("(null)")));
    EXPECT_FALSE(text.contains(U("<null>")));
    if (label->textFormat() != Qt::PlainText) {
      EXPECT_EQ(label->textFormat(), Qt::RichText);
      if (hasMarkup(h.shown)) {
        EXPECT_FALSE(text.contains(h.shown));
      }
    }
    if (!label->wordWrap() && label->textFormat() == Qt::PlainText && shows(text, h.shown)) {
      EXPECT_FALSE(hasLineBreak(text)) << "a one-line label runs over several lines";
    }
    if (shows(shownText(label), h.shown) && label->isVisibleTo(window) && window->width() > 0) {
      EXPECT_LE(label->width(), window->width());
      // What of it its parents show (a row of tabs scrolls some out of its bar) stays within
      // the window.
      QRect shown(label->mapTo(window, QPoint(0, 0)), label->size());
      for (QWidget* w = label->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
      if (!shown.isEmpty()) {
        EXPECT_LE(shown.right(), window->width()) << "from x " << shown.left();
      }
    }
  }
}

// The labels under root that show the text.
inline QList<QLabel*> labelsShowing(QWidget* root, const QString& shown) {
  QList<QLabel*> out;
  for (QLabel* label : root->findChildren<QLabel*>())
    if (shows(shownText(label), shown)) out.append(label);
  return out;
}

// Whether some button under root (a tab, say) shows the text; buttons never read markup.
inline bool buttonShows(QWidget* root, const QString& shown) {
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
    if (shows(drawnText(button), shown)) return true;
  return false;
}

// Checks the labels and, for a text a screen shows, that some label (or button) shows it as
// typed: in plain text, or in a rich label of our own that reads as the same characters. A number
// where a name belongs shows as its digits, or as nothing where the screen takes names only as
// texts.
inline void expectScreenShowsItAsTyped(QWidget* root, const Hostile& h, const char* where) {
  SCOPED_TRACE(where);
  expectLabelsShowItAsTyped(root, h);
  if (h.shown.isEmpty()) return;
  if (Value::isNumber(h.value)) return;
  EXPECT_TRUE(!labelsShowing(root, h.shown).isEmpty() || buttonShows(root, h.shown))
      << "nothing shows it";
}

// A public chat line of its own that follows the hostile seeds: once the pane shows it, the
// seeds before it have been shown (the pane keeps its last lines only, so counting would not do).
inline QString markerSeed(int k) {
  return QString::fromUtf8(Value::toJson(QVariantMap{{"code", 0},
                                                     {"type", 2},
                                                     {"act", 0},
                                                     {"msg", QString("mark%1").arg(k)},
                                                     {"fi", 30009},
                                                     {"fn", U("mark")},
                                                     {"ti", -1},
                                                     {"tn", U("所有人")}}));
}

// A stand-in suite on the manual clock with the hostile control turned off again at the end.
class HostileSuite : public apptest::ClockedSuite {
 protected:
  void TearDown() override {
    standin->control("hostile", {{"off", true}});
    testsupport::processEvents();
  }
  void useText(int k) { standin->control("hostile", {{"index", k}}); }
};

}  // namespace hostiletest
