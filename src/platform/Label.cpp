#include "platform/Label.h"

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void setRichText(QLabel* label, const Html& html) {
  label->setTextFormat(Qt::RichText);
  label->setText(html.markup());
}

}  // namespace platform
