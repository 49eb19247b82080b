// Values among the program's own words: a value cannot turn the direction of the words around
// it (checked on Qt's own text layout), one-line places show one line ending in "…", and a
// button or tool tip shows a value as typed.
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "platform/Html.h"
#include "platform/Label.h"

namespace {

using platform::Html;
using platform::isolated;

QString S(const char16_t* s) { return QString::fromUtf16(s); }

TEST(Isolated, ValuesThatCanTurnTheDirectionAreIsolatedTheRestStay) {
  struct Case {
    const char* what;
    QString value;
    QString expected;
  };
  const Case cases[] = {
      {"Chinese", S(u"阿紫"), S(u"阿紫")},
      {"Latin, digits, spaces, markup", S(u"Tom 12 <b>&"), S(u"Tom 12 <b>&")},
      {"line breaks alone", S(u"a\nb\u2028c"), S(u"a\nb\u2028c")},
      {"a terminated override", S(u"\u202eabc\u202c"), S(u"\u2068\u202eabc\u202c\u2069")},
      {"an override left open", S(u"\u202eabc"), S(u"\u2068\u202eabc\u2069")},
      {"Hebrew letters", S(u"שלום"), S(u"\u2068שלום\u2069")},
      {"Arabic digits", S(u"x١٢"), S(u"\u2068x١٢\u2069")},
      {"an isolate left open is closed before ours", S(u"\u2067abc"),
       S(u"\u2068\u2067abc\u2069\u2069")},
      {"a stray pop would close ours: dropped", S(u"\u2069\u202eabc"), S(u"\u2068\u202eabc\u2069")},
      {"its own isolates balanced stay", S(u"\u2066a\u2069b\u202e"),
       S(u"\u2068\u2066a\u2069b\u202e\u2069")},
      {"each paragraph on its own", S(u"a\u2029\u202eb\r\n\u202bc"),
       S(u"a\u2029\u2068\u202eb\u2069\r\n\u2068\u202bc\u2069")},
      {"empty", QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isolated(c.value), c.expected);
  }
}

// The x of each cursor position of a one-line layout, left to right for left-to-right text.
QList<qreal> cursorXs(const QString& text, qsizetype from, qsizetype to) {
  QTextLayout layout(text, QFont());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  QList<qreal> xs;
  for (qsizetype i = from; i <= to; ++i) xs << line.cursorToX(int(i));
  return xs;
}

bool leftToRight(const QList<qreal>& xs) {
  for (qsizetype i = 1; i < xs.size(); ++i)
    if (!(xs[i] > xs[i - 1])) return false;
  return true;
}

TEST(Isolated, TheProgramsWordsAfterAValueKeepTheirOrderInQtsLayout) {
  const QString before = S(u"恭喜");
  const QString after = S(u"中了800金豆进入房间");
  const QString values[] = {
      S(u"\u202eabc"),        // override left open
      S(u"\u202babc"),        // right-to-left embedding left open
      S(u"\u2067abc"),        // right-to-left isolate left open
      S(u"\u2069\u202eabc"),  // a stray pop, then an override
      S(u"שלום"),             // right-to-left letters pull the digits after them
      S(u"\u202e\u2029x"),    // an override before a paragraph break of the value
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    const QString line = before + isolated(value) + after;
    const qsizetype start = line.size() - after.size();
    EXPECT_TRUE(leftToRight(cursorXs(line, 0, before.size())));
    EXPECT_TRUE(leftToRight(cursorXs(line, start, line.size())));
    // The words after the value stand to the right of the words before it.
    EXPECT_GT(cursorXs(line, start, start).first(),
              cursorXs(line, before.size(), before.size()).first());
  }
  // What the isolate prevents: the same words after an override left open run backwards.
  const QString bare = before + S(u"\u202eabc") + after;
  EXPECT_FALSE(leftToRight(cursorXs(bare, bare.size() - after.size(), bare.size())));
}

TEST(Isolated, TheBuildersTextPlacesIsolateValuesAndNothingElse) {
  const QString rlo = S(u"\u202eabc");
  EXPECT_EQ(Html::build("<p>%1说</p>", rlo), S(u"<p>\u2068\u202eabc\u2069说</p>"));
  EXPECT_EQ(Html::text(rlo + S(u"<")), S(u"\u2068\u202eabc&lt;\u2069"));
  EXPECT_EQ(Html::text(S(u"进入房间")), S(u"进入房间"));
  // An attribute is no text of the line; a fragment was isolated when it was built.
  EXPECT_EQ(Html::build(R"(<a title="%1">%2</a>)", rlo, Html::build("<b>%1</b>", rlo)),
            S(u"<a title=\"\u202eabc\"><b>\u2068\u202eabc\u2069</b></a>"));
  EXPECT_EQ(Html::build("<p>%1</p>", S(u"阿紫")) + S(u"说：") + rlo,
            S(u"<p>阿紫</p>说：\u2068\u202eabc\u2069"));
}

TEST(OneLine, BreaksBecomeSpaces) {
  EXPECT_EQ(platform::oneLine(S(u"a\nb\r\nc\rd\u2028e\u2029f\u0085g\vh\fi")),
            S(u"a b c d e f g h i"));
  EXPECT_EQ(platform::oneLine(S(u"\r\n\r\n")), S(u"  "));
  EXPECT_EQ(platform::oneLine(S(u"a\tb")), S(u"a\tb"));
}

TEST(OneLine, ALabelShowsOneLineEndingInAnEllipsisAtEveryWidth) {
  platform::Label label;
  label.setWordWrap(true);
  label.setGeometry(0, 0, 60, 20);
  label.show();
  const QString name = S(u"第一行\r\n第二行\u2028第三行") + QString(200, QChar('w'));
  label.setOneLineText(name);
  const QChar ellipsis(0x2026);
  const auto fits = [&] {
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
  };
  EXPECT_FALSE(label.wordWrap());
  EXPECT_EQ(label.fullText(), name);
  EXPECT_TRUE(label.text().startsWith(S(u"第一行")));
  EXPECT_TRUE(label.text().endsWith(ellipsis)) << label.text().toStdString();
  EXPECT_TRUE(fits());

  // Wider, it shows more; wide enough, all of it on one line; then a bigger font cuts it again.
  const QString narrow = label.text();
  label.resize(200, 20);
  EXPECT_GT(label.text().size(), narrow.size());
  EXPECT_TRUE(fits());
  label.resize(label.sizeHint().width(), 20);
  EXPECT_EQ(label.text(), platform::oneLine(name));
  QFont big = label.font();
  big.setPixelSize(30);
  label.setFont(big);
  EXPECT_TRUE(label.text().endsWith(ellipsis));
  EXPECT_TRUE(fits());
  EXPECT_LT(label.minimumSizeHint().width(), label.sizeHint().width());

  // Another text set afterwards is the label's own again: a resize leaves it.
  label.setText(S(u"x\ny"));
  EXPECT_EQ(label.fullText(), S(u"x\ny"));
  label.resize(10, 20);
  EXPECT_EQ(label.text(), S(u"x\ny"));
}

TEST(ButtonText, AValueOnAButtonIsDrawnLiterallyAndMakesNoShortcut) {
  // A button takes the key its text marks for Alt+key (QKeySequence::mnemonic) and draws that
  // letter underlined without the "&".
  for (const QString& value : {S(u"&lt;"), S(u"a&b"), S(u"&"), S(u"x&&y&")}) {
    SCOPED_TRACE(value.toStdString());
    QPushButton button(platform::buttonText(value));
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    EXPECT_EQ(QString(button.text()).replace(S(u"&&"), S(u"&")), value);
  }
  // What a value put there as it is does.
  EXPECT_EQ(QKeySequence::mnemonic(S(u"&lt;")), QKeySequence(Qt::ALT | Qt::Key_L));
}

TEST(PlainToolTip, ShowsTheValueAsTyped) {
  QWidget w;
  for (const QString& value :
       {S(u"<b>x</b>"), S(u"<img src=x>"), S(u"&lt; a  b"), S(u"阿紫\n小鱼儿")}) {
    platform::setPlainToolTip(&w, value);
    ASSERT_TRUE(Qt::mightBeRichText(w.toolTip())) << w.toolTip().toStdString();
    QTextDocument doc;
    doc.setHtml(w.toolTip());
    EXPECT_EQ(doc.toPlainText(), value);
  }
  platform::setPlainToolTip(&w, QString());
  EXPECT_TRUE(w.toolTip().isEmpty());
}

}  // namespace

// A row that gives a name its preferred width shows it whole, in any font size (a preferred
// width rounded down would cut it into an ellipsis).
TEST(OneLine, ARowGivingANameItsWidthShowsItWhole) {
  for (int px = 9; px <= 20; ++px) {
    for (const QString& name : {S(u"a&b"), S(u"阿紫"), S(u"Tom"), S(u"il1|:")}) {
      SCOPED_TRACE(QString("%1px %2").arg(px).arg(name).toStdString());
      QWidget row;
      row.resize(375, 60);
      auto* layout = new QHBoxLayout(&row);
      auto* label = new platform::Label(&row);
      label->setStyleSheet(QString("font-size: %1px;").arg(px));
      layout->addWidget(label);
      layout->addStretch();
      label->setOneLineText(name);
      row.show();
      QCoreApplication::processEvents();
      EXPECT_EQ(label->text(), name);
    }
  }
}
