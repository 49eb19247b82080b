#pragma once

#include <QLabel>

#include "platform/Html.h"

namespace platform {

// The program's label: its text is shown as the characters it is made of, whatever they look
// like (a nickname "<b>x</b>" is shown as typed). A label shows markup only through
// setRichText, which takes markup the Html builder made.
class Label : public QLabel {
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QString& text, QWidget* parent = nullptr);
};

// Shows built markup in the label (its format becomes rich text).
void setRichText(QLabel* label, const Html& html);

}  // namespace platform
