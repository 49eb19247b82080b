#pragma once

#include <QSizeF>

class QLabel;

struct UILabelStringFrame {
  // The size the label's text needs in its font within size: several lines, the font's leading,
  // the last fitting line cut.
  static QSizeF boundingRectWithSize(const QLabel* label, const QSizeF& size);
};
