#include "platform/Label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void Label::setOneLineText(const QString& text) {
  oneLine_ = true;
  full_ = text;
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  refit();
}

void Label::refit() {
  const int width = contentsRect().width() - 2 * margin() - (indent() > 0 ? indent() : 0);
  shown_ = elidedLine(full_, font(), width);
  if (text() != shown_) QLabel::setText(shown_);
}

QSize Label::sizeHint() const {
  QSize size = QLabel::sizeHint();
  if (!inOneLineMode()) return size;
  // The whole line's advance rounded up (and a point to spare): a width rounded down would
  // cut a text that fits into an ellipsis.
  const qreal whole = QFontMetricsF(font()).horizontalAdvance(oneLine(full_));
  size.rwidth() += qCeil(whole) + 1 - QFontMetrics(font()).horizontalAdvance(shown_);
  return size;
}

QSize Label::minimumSizeHint() const {
  if (!inOneLineMode()) return QLabel::minimumSizeHint();
  const QSize whole = sizeHint();
  const QFontMetrics fm(font());
  const int least = whole.width() - fm.horizontalAdvance(oneLine(full_)) +
                    fm.horizontalAdvance(QString(QChar(0x2026)));
  return QSize(qMin(whole.width(), least), whole.height());
}

void Label::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // A text set since by setText ends the one-line mode.
  if (oneLine_ && text() != shown_) oneLine_ = false;
  if (oneLine_) refit();
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
  if (oneLine_ && text() != shown_) oneLine_ = false;
  if (oneLine_) refit();
}

void setRichText(QLabel* label, const Html& html) {
  label->setTextFormat(Qt::RichText);
  label->setText(html.markup());
}

QString oneLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case u'\r':
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // CRLF is one break
        out += u' ';
        break;
      case u'\n':
      case u'\v':
      case u'\f':
      case 0x85:
      case 0x2028:
      case 0x2029:
        out += u' ';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

void setOneLineText(QLabel* label, const QString& text) {
  if (auto* own = dynamic_cast<Label*>(label)) {
    own->setOneLineText(text);
    return;
  }
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setText(elidedLine(text, label->font(), label->contentsRect().width()));
}

QString elidedLine(const QString& text, const QFont& font, int width) {
  // Without a width yet, the whole line: the place is cut when it has one.
  if (width <= 0) return oneLine(text);
  return QFontMetrics(font).elidedText(oneLine(text), Qt::ElideRight, width);
}

QString buttonText(const QString& value) {
  QString out = value;
  return out.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void setPlainToolTip(QWidget* widget, const QString& value) {
  // As built markup the tip is read as markup whatever the value looks like; the value in it is
  // escaped, its spaces and breaks kept.
  widget->setToolTip(
      value.isEmpty() ? QString()
                      : Html::build(R"(<p style="white-space:pre-wrap">%1</p>)", value).markup());
}

}  // namespace platform
