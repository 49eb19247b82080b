#pragma once

#include <QLabel>

#include "platform/Html.h"

class QAbstractButton;

namespace platform {

// The program's label: its text is shown as the characters it is made of, whatever they look
// like (a nickname "<b>x</b>" is shown as typed). A label shows markup only through
// setRichText, which takes markup the Html builder made.
//
// A label of a one-line place (a name in a list, on a card, in a bar) is given its text by
// setOneLineText: line breaks show as spaces and a text wider than the label ends in "…",
// again each time the label's width or font changes.
class Label : public QLabel {
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);

  void setOneLineText(const QString& text);
  // The text given to setOneLineText (with its breaks), while the label shows it.
  QString fullText() const { return inOneLineMode() ? full_ : text(); }

  // In one-line mode: as wide as the whole line, and willing to shrink to its ellipsis.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refit();
  bool inOneLineMode() const { return oneLine_ && text() == shown_; }

  bool oneLine_ = false;
  QString full_;
  QString shown_;
};

// Shows built markup in the label (its format becomes rich text).
void setRichText(QLabel* label, const Html& html);

// A text in one line: each line break (LF, CR, CRLF, U+2028, U+2029, ...) becomes a space.
QString oneLine(const QString& text);

// The label shows the text as a one-line place does (see Label::setOneLineText).
void setOneLineText(QLabel* label, const QString& text);

// A text in one line cut to width with "…" in the font; the whole line while the place has no
// width yet (being laid out).
QString elidedLine(const QString& text, const QFont& font, int width);

// The text a button, tab or menu item shows a value with: each "&" doubled, so that no
// character of the value becomes a shortcut mark (and no Alt+key presses the button).
QString buttonText(const QString& value);

// A tool tip that shows the value as typed (a tool tip reads text that looks like markup as
// markup).
void setPlainToolTip(QWidget* widget, const QString& value);

}  // namespace platform
